/*
 * Runs a guest program against a machine that lives in the test process, and reads the results
 * straight out of that machine's shared state. The constructor fills a scratch directory and
 * powers the machine on; Start then forks the guest and hands it the machine's descriptor number
 * through the environment. Input methods change the keyboard or mouse state, and most of them poll
 * until the guest is blocked for input again. Running is where an ended guest is collected, so the
 * waits that call it also end when the guest dies.
 */
#include "tests/rig/rig.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/mouse_driver.h"
#include "platform/machine/machine.h"
#include "tests/support/input_wait.h"
#include "tools/screen_png/screen_png.h"

namespace fs = std::filesystem;

namespace {

// US keyboard scan codes of the printable characters, as the BIOS pairs them.
uint8_t ScanCodeOf(char c) {
  static const std::string rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  // Each string runs parallel to the one above it, so a shifted character gets the code of its
  // key: 'c' and 'C' both stand at index 3 of the last row, 0x2B + 3 = 0x2E. A character in
  // neither table gives 0.
  static const std::string shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const uint8_t firsts[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == ' ') return 0x39;
  for (int r = 0; r < 4; ++r) {
    size_t at = rows[r].find(c);
    if (at == std::string::npos) at = shifted[r].find(c);
    if (at != std::string::npos) return static_cast<uint8_t>(firsts[r] + at);
  }
  return 0;
}

}  // namespace

std::string IssueDirectory() {
  const char* fromEnvironment = std::getenv("VMQ_ISSUE_DIR");
  if (fromEnvironment != nullptr) return fromEnvironment;
  return VMQ_DEFAULT_ISSUE_DIR;
}

Rig::Rig() {
  fs::path base = fs::path(VMQ_TEST_SCRATCH_DIR);
  fs::create_directories(base);
  std::string pattern = (base / "rig-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  // mkdtemp has replaced the X's in place, so the pattern now holds the real name.
  WorkDirectory = pattern;
  for (const fs::directory_entry& entry : fs::directory_iterator(IssueDirectory())) {
    if (!entry.is_regular_file()) continue;
    fs::path target = fs::path(WorkDirectory) / entry.path().filename();
    std::error_code error;
    fs::create_hard_link(entry.path(), target, error);
    // A link cannot cross file systems, for one; then the file is copied. Renaming or removing a
    // link leaves the issue folder's own entry alone.
    if (error) fs::copy_file(entry.path(), target);
  }
  // Lies beside the work directory, not in it, so Files() does not list it and the destructor
  // removes it separately.
  ErrorFile = WorkDirectory + ".stderr";
  MachineSettings settings;
  settings.TurboClock = true;
  settings.AnsiBytesPerSecond = 0;
  settings.PromptLine = "C:\\ISSUE>";
  PowerOnMachine(settings);
  MouseHardwarePresent(true);
}

Rig::~Rig() {
  // A set ExitCode means the child was already collected, and its process number may by then
  // belong to another process, so it must not be signalled.
  if (Child > 0 && !ExitCode) {
    kill(Child, SIGKILL);
    int status = 0;
    waitpid(Child, &status, 0);
  }
  DetachMachine();
  // The overloads with an error code do not throw on a failed removal, which would end the test
  // process from a destructor.
  std::error_code error;
  fs::remove_all(WorkDirectory, error);
  fs::remove(ErrorFile, error);
}

bool Rig::FileExists(const std::string& name) const { return fs::exists(PathOf(name)); }

std::vector<std::string> Rig::Files() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(WorkDirectory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void Rig::RemoveFile(const std::string& name) const { fs::remove(PathOf(name)); }

void Rig::Start(const std::string& program, const std::string& argument, const std::string& standardOutput) {
  std::string descriptor = std::to_string(MachineDescriptor());
  std::string path = "./" + program;
  std::string output = standardOutput.empty()      ? "/dev/null"
                       : standardOutput[0] == '/' ? standardOutput
                                                  : PathOf(standardOutput);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Must come before execv, whose path "./program" is relative. A failure here shows up as exit
    // code 126, a failed execv as 127; _exit skips the exit handlers and stream buffers inherited
    // from the test.
    if (chdir(WorkDirectory.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv(MachineEnvironmentVariable, descriptor.c_str(), 1);
    setenv("VMQ_DISPLAY", "headless", 1);
    std::vector<char*> arguments{const_cast<char*>(program.c_str())};
    if (!argument.empty()) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(path.c_str(), arguments.data());
    _exit(127);
  }
  Child = child;
  // Forgets the previous program's code, else Running would report the new child as ended.
  ExitCode.reset();
}

bool Rig::Running() {
  if (Child <= 0 || ExitCode) return false;
  int status = 0;
  pid_t done = waitpid(Child, &status, WNOHANG);
  if (done == Child) {
    // waitpid yields a child's status only once, so it is kept here. Death by SIGKILL (9) is
    // stored as 137.
    ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> Rig::WaitForExit(std::chrono::milliseconds timeout) {
  // The condition collects the child as a side effect; after a timeout ExitCode is still empty and
  // the child runs on.
  WaitUntil([this] { return !Running(); }, timeout);
  return ExitCode;
}

std::string Rig::ErrorOutput() const {
  std::ifstream file(ErrorFile);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Rig::QueueKey(uint16_t keyWord) { KeyboardPressKey(keyWord); }

void Rig::PressKey(uint16_t keyWord) {
  // The first wait lets the program finish its earlier work, the second lets it act on this key.
  // Neither result is checked, so a timeout does not stop the key from being sent.
  WaitForInputWait();
  KeyboardPressKey(keyWord);
  WaitForInputWait();
}

void Rig::Type(const std::string& characters) {
  // The scan code goes in the high byte: 'a' gives 0x1E61. Without the cast to uint8_t a negative
  // char would be sign-extended over the scan code.
  for (char c : characters) PressKey(static_cast<uint16_t>((ScanCodeOf(c) << 8) | static_cast<uint8_t>(c)));
}

// F1 gives 0x3B00 and F10 0x4400; the character byte is 0.
void Rig::PressF(int number) { PressKey(static_cast<uint16_t>((0x3A + number) << 8)); }

void Rig::CtrlBreak() { KeyboardBreak(); }

void Rig::MoveMouse(int columns, int rows) {
  WaitForInputWait();
  MouseHardwareMove(columns, rows);
  WaitForInputWait();
}

void Rig::HoldMouseButtons(uint16_t buttons) { MouseHardwareButtons(buttons); }

void Rig::ClickMouse(uint16_t button) {
  WaitForInputWait();
  MouseHardwareButtons(button);
  MouseHardwareButtons(0);
  // The reader has taken the press when the driver's counter of it is back at 0.
  WaitUntil([button] {
    // Looks only at the buttons in the mask: 3 waits for both counters, 1 for the first alone.
    for (int index = 0; index < MouseButtonCount; ++index)
      if ((button & (1u << index)) != 0 && Machine().Mouse.PressCount[index] != 0) return false;
    return true;
  });
  WaitForInputWait();
}

bool Rig::KeyboardEmpty() const {
  // Keeps head and tail from changing between the two reads.
  InputLockGuard lock;
  return Machine().Keyboard.Head == Machine().Keyboard.Tail;
}

int Rig::KeysWaiting() const {
  const KeyboardState& keyboard = Machine().Keyboard;
  // Adding the slot count keeps the difference from going negative once the tail has wrapped: with
  // 16 slots, head 14 and tail 2 give 4.
  return (keyboard.Tail - keyboard.Head + KeyBufferSlots) % KeyBufferSlots;
}

bool Rig::WaitForInputWait(std::chrono::milliseconds timeout) {
  // Also true when the program has ended, so a key that quits it does not cost the whole timeout.
  // A caller that needs to tell the two apart must ask Running.
  return WaitUntil([this] { return DoneWithInput(Machine(), KeyboardEmpty()) || !Running(); }, timeout);
}

bool Rig::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return PollUntil(condition, timeout);
}

bool Rig::WaitForText(const std::string& text, int row, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        if (row > 0) return Row(row).find(text) != std::string::npos;
        return ScreenText().find(text) != std::string::npos;
      },
      timeout);
}

std::string Rig::Row(int row) const {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column) text += static_cast<char>(Cell(column, row).Character);
  return text;
}

std::string Rig::ScreenText() const {
  std::string text;
  for (int row = 1; row <= ScreenTextRows; ++row) text += Row(row) + "\n";
  return text;
}

VideoCell Rig::Cell(int column, int row) const {
  // Positions count from 1 and are not checked against the screen. With 80 columns, column 5 of
  // row 2 is cell 84.
  return Machine().Display.Cells[(row - 1) * ScreenColumns + (column - 1)];
}

int Rig::CursorColumn() const { return Machine().Display.CursorColumn + 1; }
int Rig::CursorRow() const { return Machine().Display.CursorRow + 1; }

bool Rig::CursorVisible() const {
  const DisplayState& display = Machine().Display;
  return (display.CursorStartLine & 0x20) == 0 && (display.CursorStartLine & 0x1F) <= (display.CursorEndLine & 0x1F);
}

const DisplayState& Rig::Display() const { return Machine().Display; }

std::string Rig::Dump() const {
  std::string dump;
  for (int row = 1; row <= ScreenTextRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      uint8_t c = Cell(column, row).Character;
      // Every cell stays one printable character, so a control code such as 10 cannot break a row
      // in two.
      dump += (c >= 32 && c < 127) ? static_cast<char>(c) : '.';
    }
    dump += '\n';
  }
  char hex[4];
  for (int row = 1; row <= ScreenTextRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      std::snprintf(hex, sizeof hex, "%02X", Attribute(column, row));
      dump += hex;
    }
    dump += '\n';
  }
  return dump;
}

bool Rig::SnapshotPng(const std::string& path, std::string& error) const {
  return WriteScreenPng(path, Machine().Display, error);
}

std::string CompareWithKeptDump(const Rig& rig, const std::string& name) {
  std::string path = std::string(VMQ_KEPT_DUMPS_DIR) + "/" + name + ".txt";
  std::string dump = rig.Dump();
  const char* update = std::getenv("VMQ_UPDATE_DUMPS");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::trunc) << dump;
    return "";
  }
  std::ifstream file(path);
  if (!file) return path + " is missing (run the test with VMQ_UPDATE_DUMPS=1 to make it)";
  std::string kept((std::istreambuf_iterator<char>(file)), {});
  if (kept == dump) return "";
  std::istringstream keptLines(kept), dumpLines(dump);
  std::string keptLine, dumpLine;
  for (int line = 1; std::getline(keptLines, keptLine) && std::getline(dumpLines, dumpLine); ++line)
    if (keptLine != dumpLine) return path + ": line " + std::to_string(line) + " differs:\n kept: " + keptLine + "\n now:  " + dumpLine;
  // Reached when all lines the two share agree, so one has more text at its end.
  return path + ": the lengths differ";
}
