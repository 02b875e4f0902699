// The test rig: a headless machine in the test process that starts a program of the issue as
// its guest, types keys and moves the mouse, waits for the screen, and reads video memory, the
// DAC, the cursor, the files on disk and the exit code. Each rig works in a fresh copy of the
// issue folder, so that the shell's renames of one test never meet another's.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/machine_block.h"

class Rig {
 public:
  // The issue folder the build laid out (VMQ_ISSUE_DIR), copied into a temporary directory.
  Rig();
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  const std::string& Directory() const { return WorkDirectory; }
  std::string PathOf(const std::string& name) const { return WorkDirectory + "/" + name; }
  bool FileExists(const std::string& name) const;
  std::vector<std::string> Files() const;  // the names in the work directory, sorted
  void RemoveFile(const std::string& name) const;

  // Starts ./program with the argument (none when empty) in the work directory, on the machine.
  // Standard output goes to the null device (the console, as for a program on a terminal)
  // unless a file name is given, relative to the work directory (or an absolute path).
  void Start(const std::string& program, const std::string& argument = "", const std::string& standardOutput = "");
  bool Running();
  // Waits for the end; the exit code, or nothing after the timeout. A signal counts as 128 + n.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::string ErrorOutput() const;  // what the program wrote on its standard error

  // Keys as the keyboard gives them: a BIOS key word, a character (with its scan code), or
  // named keys. Each waits until the program has taken the key and looks for the next.
  void PressKey(uint16_t keyWord);
  void Type(const std::string& characters);
  void PressEnter() { PressKey(0x1C0D); }
  void PressEscape() { PressKey(0x011B); }
  void PressUp() { PressKey(0x4800); }
  void PressDown() { PressKey(0x5000); }
  void PressLeft() { PressKey(0x4B00); }
  void PressRight() { PressKey(0x4D00); }
  void PressHome() { PressKey(0x4700); }
  void PressEnd() { PressKey(0x4F00); }
  void PressPageUp() { PressKey(0x4900); }
  void PressPageDown() { PressKey(0x5100); }
  void PressF(int number);  // F1..F10
  void CtrlBreak();
  // Puts a key into the buffer without waiting for the program.
  void QueueKey(uint16_t keyWord);

  // The pointer moved by so many text cells; the buttons now held (bit 0 left, bit 1 right).
  void MoveMouse(int columns, int rows);
  void HoldMouseButtons(uint16_t buttons);
  void ClickMouse(uint16_t button);

  // Waits until the program has taken every key and waits for input again: a guest is blocked in
  // the input wait with the buffer empty.
  bool WaitForInputWait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Waits for a text on a row (1-based), or anywhere when row is 0.
  bool WaitForText(const std::string& text, int row = 0, std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // The screen as it stands (1-based positions). Texts are CP437 bytes.
  std::string Row(int row) const;
  std::string ScreenText() const;
  VideoCell Cell(int column, int row) const;
  uint8_t Attribute(int column, int row) const { return Cell(column, row).Attribute; }
  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const;
  const DisplayState& Display() const;
  bool KeyboardEmpty() const;
  int KeysWaiting() const;

  // The screen as text, a row a line, each cell as its character; then the attributes as hex.
  std::string Dump() const;
  // The screen as a PNG to look at (the 8x16 console font of the system); false with a reason.
  bool SnapshotPng(const std::string& path, std::string& error) const;

 private:
  std::string WorkDirectory;
  pid_t Child = -1;
  std::optional<int> ExitCode;
  std::string ErrorFile;
};

// Compares the screen with a kept dump, tests/e2e/dumps/<name>.txt; with VMQ_UPDATE_DUMPS=1 in
// the environment it writes the dump instead (how the kept dumps are made again after a change
// of the content). Returns what differs, empty when they agree.
std::string CompareWithKeptDump(const Rig& rig, const std::string& name);

// The issue folder the build laid out.
std::string IssueDirectory();
