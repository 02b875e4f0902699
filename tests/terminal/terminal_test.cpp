// MAGSHELL in a real terminal: tmux runs it in a pane, as a reader would in their terminal. The
// screen, its colours and the terminal's modes are read back from tmux; the terminal must come
// back exactly as it was after every way the program can end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437/cp437.h"
#include "tests/rig/rig.h"
#include "tests/support/audio_analysis.h"

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  pclose(pipe);
  return output;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    socket = "vmq-test-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    directory = rig.Directory();
    // A thread sanitizer build's magazine writes what it finds into the folder, where TearDown
    // looks; other builds ignore the setting.
    Tmux("-f /dev/null new-session -d -s main -x 100 -y 30 'env -i PATH=/usr/bin:/bin TERM=tmux-256color "
         "COLORTERM=truecolor LANG=C.UTF-8 HOME=/tmp TSAN_OPTIONS=log_path=" + directory + "/thread-report "
         "bash --norc --noprofile'");
    Tmux("set -g escape-time 10");
    Tmux("set -g mouse on");
    WaitFor([&] { return Capture().find("$") != std::string::npos || Capture().find("#") != std::string::npos; });
  }
  void TearDown() override {
    if (!socket.empty()) Shell("tmux -L " + socket + " kill-server");
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
      std::string name = entry.path().filename().string();
      // The crash signals sent on purpose are reported too, as errors rather than warnings.
      if (name.rfind("thread-report", 0) == 0 && ReadFile(name).find("WARNING: ThreadSanitizer") != std::string::npos)
        ADD_FAILURE() << "the thread sanitizer reports:\n" << ReadFile(name);
    }
  }

  std::string Tmux(const std::string& arguments) { return Shell("tmux -L " + socket + " " + arguments); }
  void Type(const std::string& line) {
    Tmux("send-keys -t main -l " + Quote(line));
    Tmux("send-keys -t main Enter");
  }
  std::string Capture(bool colours = false) { return Tmux(std::string("capture-pane -p -t main") + (colours ? " -e" : "")); }
  // The pane's lines with its history, the lines that wrapped joined again.
  std::vector<std::string> History() {
    std::vector<std::string> lines;
    std::stringstream text(Tmux("capture-pane -p -J -S - -t main"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  // The text on the row whose cells stand on the list's highlight, cyan (0, 170, 170), read from
  // the pane's colours; empty when no row has it.
  std::string Highlighted() {
    std::string best;
    std::string screen = Capture(true);
    size_t start = 0;
    while (start < screen.size()) {
      size_t end = screen.find('\n', start);
      if (end == std::string::npos) end = screen.size();
      std::string line = screen.substr(start, end - start), text;
      bool cyan = false;
      for (size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
          size_t final = line.find_first_of("m", i + 2);
          if (final == std::string::npos) break;
          std::vector<int> codes;
          std::stringstream parameters(line.substr(i + 2, final - i - 2));
          for (std::string code; std::getline(parameters, code, ';');) codes.push_back(code.empty() ? 0 : std::stoi(code));
          if (codes.empty()) codes.push_back(0);
          for (size_t k = 0; k < codes.size(); ++k) {
            if (codes[k] == 0 || codes[k] == 49) cyan = false;
            if ((codes[k] == 38 || codes[k] == 48) && k + 1 < codes.size()) {
              bool rgb = codes[k + 1] == 2 && k + 4 < codes.size();
              if (codes[k] == 48) cyan = rgb && codes[k + 2] == 0 && codes[k + 3] == 170 && codes[k + 4] == 170;
              k += rgb ? 4 : 2;
            }
          }
          i = final + 1;
          continue;
        }
        if (cyan) text += line[i];
        ++i;
      }
      if (text.size() > best.size()) best = text;
      start = end + 1;
    }
    return best;
  }
  // Sends the key until the fact holds: a key that comes while the program is between two
  // screens is thrown away with the keyboard's flush, so it is sent again after a while.
  template <typename Fact>
  bool PressUntil(const std::string& key, Fact fact) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      Tmux("send-keys -t main " + key);
      if (WaitFor(fact, std::chrono::seconds(2))) return true;
    }
    return false;
  }
  std::string Modes() {
    return Tmux("display -p -t main '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} "
                "#{wrap_flag} #{mouse_all_flag}'");
  }
  template <typename Condition>
  bool WaitFor(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream file(directory + "/" + name);
    return std::string((std::istreambuf_iterator<char>(file)), {});
  }

  // Starts a program (with settings before it) from the pane's shell, noting the terminal's modes
  // before and after.
  void StartProgram(const std::string& command) {
    Type("cd " + Quote(directory) + " && stty -a > before.txt; " + command + "; echo \"exit=$?\" > exit.txt; stty -a > after.txt");
  }
  // Without host audio unless the test asks for it.
  void StartMagazine(const std::string& audio = "none", const std::string& settings = "") {
    StartProgram(settings + "VMQ_AUDIO=" + Quote(audio) + " ./MAGSHELL");
    ASSERT_TRUE(WaitFor([&] { return Capture().find("Press any key to contin") != std::string::npos; }));
  }
  // The magazine's process, a child of the pane's shell.
  std::string MagazinePid() {
    std::string pane = Tmux("display -p -t main '#{pane_pid}'");
    while (!pane.empty() && pane.back() == '\n') pane.pop_back();
    std::string pid = Shell("pgrep -P " + pane + " -x MAGSHELL");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }
  // The picture above the prompt row.
  std::string Picture() {
    std::string screen = Capture();
    size_t prompt = screen.find("Press any key");
    return prompt == std::string::npos ? "" : screen.substr(0, screen.rfind('\n', prompt));
  }
  // A key for each title screen, each once the screen and its prompt are shown: the keyboard is
  // flushed before the next screen is drawn, never after. Then the sound output is asked for.
  void PassTitleScreens(const char* soundScreen = "Output Device") {
    std::string first = Picture();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(PressUntil("x", [&] {
      std::string now = Picture();
      return !now.empty() && now != first;
    })) << "the second title screen";
    ASSERT_TRUE(PressUntil("x", [&] { return Capture().find(soundScreen) != std::string::npos; }))
        << "the sound output";
  }
  // Through the title screens and No Sound in the output-device chooser (the pane has no host
  // audio) to the menus. The chooser keeps its keys, so they go once; the install screen takes
  // about four seconds.
  void ReachMenus() {
    PassTitleScreens();
    Tmux("send-keys -t main 5 Enter");
    ASSERT_TRUE(WaitFor([&] { return Highlighted().find("Table of Contents") != std::string::npos; })) << "the menus";
  }
  void ExpectTerminalRestored(const std::string& exitLine) {
    ASSERT_TRUE(WaitFor([&] { return ReadFile("exit.txt").find(exitLine) != std::string::npos; })) << ReadFile("exit.txt");
    ASSERT_TRUE(WaitFor([&] { return !ReadFile("after.txt").empty(); }));
    EXPECT_EQ(ReadFile("before.txt"), ReadFile("after.txt")) << "the terminal's line settings";
    EXPECT_EQ(Modes(), "0 1 0 0 1 0\n") << "alternate screen off, cursor on, no mouse, wrap on";
    // With its history: a sanitizer's report after a crash may have scrolled the line away.
    EXPECT_NE(Tmux("capture-pane -p -J -S - -t main").find("stty -a > before.txt"), std::string::npos)
        << "the shell's own screen is back";
  }

  Rig rig;  // only for its fresh copy of the issue folder
  std::string socket;
  std::string directory;
};

TEST_F(Terminal, ShowsTheMenusInColourAndGivesTheTerminalBackAfterCtrlC) {
  StartMagazine();
  EXPECT_EQ(Modes(), "1 0 1 1 0 1\n") << "alternate screen, cursor hidden, mouse reports, no wrap";
  ReachMenus();
  // The highlighted title in light cyan on blue, as the DAC gives them.
  ASSERT_TRUE(WaitFor([&] { return Capture(true).find("38;2;85;255;255") != std::string::npos; }));
  EXPECT_NE(Capture(true).find("48;2;0;0;170"), std::string::npos);
  ASSERT_TRUE(PressUntil("Down", [&] { return Highlighted().find("A Word from the Editor") != std::string::npos; }));
  Tmux("send-keys -t main C-c");
  ExpectTerminalRestored("exit=255");
  for (const std::string& line : History()) EXPECT_EQ(line.find("Table of Contents"), std::string::npos) << "no picture left";
}

TEST_F(Terminal, At80x24OnlyTheNoticeShowsAndWhatIsTypedThereIsNotTheMagazines) {
  Tmux("resize-window -t main -x 80 -y 24");  // tmux's status line in an 80 x 25 window
  StartProgram("VMQ_AUDIO=none ./MAGSHELL");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("vmq needs a terminal of at least 80 x 25; this one is 80 x 24.") != std::string::npos; }))
      << Capture();
  std::string notice = Capture();
  EXPECT_NE(notice.find("Make the window one row taller."), std::string::npos) << notice;
  EXPECT_NE(notice.find("In tmux: set -g status off (the status line takes a row), or a taller window."), std::string::npos);
  // Spaces over the time the first title screen takes to come up and wait at its prompt.
  for (int space = 0; space < 8; ++space) {
    Tmux("send-keys -t main Space");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  EXPECT_EQ(Capture(), notice) << "nothing but the notice";
  Tmux("resize-window -t main -x 80 -y 25");
  ASSERT_TRUE(WaitFor([&] { return !Picture().empty(); })) << Capture();
  // Two keys from the first title screen to the sound output: none of the spaces was taken.
  PassTitleScreens();
  // Under the notice again, Ctrl-C is still the way out.
  Tmux("resize-window -t main -x 80 -y 24");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Make the window one row taller.") != std::string::npos; }));
  Tmux("send-keys -t main C-c");
  ExpectTerminalRestored("exit=255");
}

TEST_F(Terminal, UnderGnuScreenNoMouseModeIsOnUnlessAsked) {
  // GNU screen holds a lone Esc back while any mouse mode is on; STY is how it shows itself.
  struct Case {
    const char* Settings;
    const char* Modes;
  };
  for (const Case& c : {Case{"STY=4242.pts-1.host ", "1 0 0 0 0 0\n"}, Case{"STY=4242.pts-1.host VMQ_MOUSE=on ", "1 0 1 1 0 1\n"}}) {
    SCOPED_TRACE(c.Settings);
    Shell("rm -f " + Quote(directory + "/exit.txt") + " " + Quote(directory + "/after.txt"));
    StartMagazine("none", c.Settings);
    EXPECT_EQ(Modes(), c.Modes) << "alternate screen, cursor hidden, mouse modes, no wrap";
    Tmux("send-keys -t main C-c");
    ExpectTerminalRestored("exit=255");
    Type("clear");
  }
}

TEST_F(Terminal, AProgramThatEndsByItselfLeavesItsLastPictureBelowTheCommand) {
  // The animation's last picture as the rig's machine sees it, row by row.
  rig.Start("TOLPEX3.DAT", "1");
  ASSERT_EQ(rig.WaitForExit(), 0);
  std::vector<std::string> expected;
  for (int row = 1; row <= 25; ++row) {
    std::string text;
    for (char c : rig.Row(row)) {
      auto code = static_cast<uint8_t>(c);
      text += code == 0 || code == 255 ? std::string(" ") : std::string(Cp437ToUtf8(code));
    }
    expected.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  while (!expected.empty() && expected.back().empty()) expected.pop_back();
  ASSERT_GT(expected.size(), 20u);

  StartProgram("VMQ_CLOCK=turbo ./TOLPEX3.DAT 1");
  ExpectTerminalRestored("exit=0");
  std::vector<std::string> lines = History();
  size_t command = 0;
  while (command < lines.size() && lines[command].find("./TOLPEX3.DAT 1") == std::string::npos) ++command;
  ASSERT_LT(command + expected.size(), lines.size()) << "the picture below the command";
  for (size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(lines[command + 1 + row], expected[row]) << "row " << row + 1;
  // Then the shell's own prompt, on the line after the picture.
  EXPECT_NE(lines[command + 1 + expected.size()].find("#"), std::string::npos) << lines[command + 1 + expected.size()];
  EXPECT_NE(Capture(true).find("38;2;"), std::string::npos) << "in its colours";
}

TEST_F(Terminal, GivesTheTerminalBackAfterSignalsFromOutside) {
  // Each signal that ends a run, with the exit code the pane's shell reports for it: the
  // power-offs end with 128 + the signal through the exit procedures, a crash signal by the
  // signal itself after the terminal was given back (in a sanitizer build the sanitizer's own
  // handler, which ours passes the crash on to, ends it with its own code).
#ifdef VMQ_SANITIZED
  const char* crashExit = "exit=";
#else
  const char* crashExit = "exit=139";
#endif
  struct Case {
    const char* Signal;
    const char* Exit;
  };
  for (const Case& c : {Case{"TERM", "exit=143"}, Case{"INT", "exit=130"}, Case{"SEGV", crashExit}}) {
    SCOPED_TRACE(c.Signal);
    Shell("rm -f " + Quote(directory + "/exit.txt") + " " + Quote(directory + "/after.txt"));
    StartMagazine();
    Shell(std::string("kill -") + c.Signal + " " + MagazinePid());
    ExpectTerminalRestored(c.Exit);
    Type("clear");
  }
}

TEST_F(Terminal, GivesTheTerminalBackWhileStoppedAndTakesItAgain) {
  // Stopped from outside, the magazine hands the terminal back to the shell; brought back with
  // fg, it takes it again and repaints.
  Type("cd " + Quote(directory) + " && stty -a > before.txt && ./MAGSHELL");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Press any key to contin") != std::string::npos; }));
  std::string magazine = MagazinePid();
  ASSERT_FALSE(magazine.empty());
  Shell("kill -TSTP " + magazine);
  EXPECT_TRUE(WaitFor([&] { return Modes() == "0 1 0 0 1 0\n"; })) << Modes();
  Type("stty -a > stopped.txt; fg");
  EXPECT_TRUE(WaitFor([&] { return Modes() == "1 0 1 1 0 1\n"; })) << Modes();
  EXPECT_TRUE(WaitFor([&] { return Capture().find("Press any key to contin") != std::string::npos; }));
  EXPECT_EQ(ReadFile("before.txt"), ReadFile("stopped.txt"));
  Shell("kill -TERM " + magazine);
  EXPECT_TRUE(WaitFor([&] { return Modes() == "0 1 0 0 1 0\n"; })) << Modes();
}


TEST_F(Terminal, AReviewOnTheSameTerminalAndTheQuit) {
  // A child program draws on the same terminal and hands it back; Esc then quits through the
  // closing screen. What each menu entry does is the rig's to test.
  StartMagazine();
  ReachMenus();
  ASSERT_TRUE(PressUntil("Right", [&] { return Highlighted().find("Brasswing Squadron") != std::string::npos; }));
  ASSERT_TRUE(PressUntil("Enter", [&] { return Capture().find("korvale game reviews") != std::string::npos; }));
  ASSERT_TRUE(PressUntil("Escape", [&] { return Highlighted().find("Brasswing Squadron") != std::string::npos; }))
      << "back in the menus";
  // Esc quits: the closing screen waits for a key of its own.
  ASSERT_TRUE(PressUntil("Escape", [&] { return Capture().find("Korvale Game Reviews") == std::string::npos && !Picture().empty(); }));
  ASSERT_TRUE(PressUntil("x", [&] { return !ReadFile("exit.txt").empty(); }));
  ExpectTerminalRestored("exit=0");
  for (const char* name : {"TOLPEX1.DAT", "TOLPEX4.DAT", "TOLPEX12.DAT"}) EXPECT_TRUE(fs::exists(directory + "/" + name));
}

TEST_F(Terminal, TheSongChosenAtTheStartIsRecordedFromTheInstallScreenOn) {
  // Only song 3 is left in the folder: music is heard only when the song chooser's choice is the
  // song that plays.
  for (const char* other : {"VMQ#1.DAT", "VMQ#2.DAT", "VMQ#4.DAT", "VMQ#5.DAT"}) fs::remove(directory + "/" + other);
  std::string recording = directory + "/recording.wav";
  StartMagazine("wav:" + recording);
  // The recording reaches the host: the emulated PC carries a Sound Blaster, and the shell asks.
  PassTitleScreens("A Soundblaster Was Detected");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The question and the song chooser keep their keys, so each goes once.
  Tmux("send-keys -t main Enter");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("listen to the highlighted song") != std::string::npos; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Tmux("send-keys -t main Down Down Enter");
  ASSERT_TRUE(WaitFor([&] { return Highlighted().find("Table of Contents") != std::string::npos; })) << "the menus";
  auto menus = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(PressUntil("Escape", [&] { return Capture().find("Korvale Game Reviews") == std::string::npos && !Picture().empty(); }));
  ASSERT_TRUE(PressUntil("x", [&] { return !ReadFile("exit.txt").empty(); }));
  ExpectTerminalRestored("exit=0");
  double menusToEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - menus).count();

  audio_analysis::WavFile wav = audio_analysis::ReadWav(recording);
  ASSERT_TRUE(wav.Whole) << "the recording is closed properly";
  ASSERT_EQ(wav.Rate, 44100u);
  size_t first = wav.Samples.size(), last = 0;
  for (size_t i = 0; i < wav.Samples.size(); ++i) {
    if (std::abs(wav.Samples[i]) > 256) {
      first = std::min(first, i);
      last = i;
    }
  }
  ASSERT_LT(first, last) << "the song was heard";
  EXPECT_GT(static_cast<double>(first) / wav.Rate, 0.4) << "nothing before the song was chosen";
  // The install screen lasts about four seconds before the menus; the song plays through it.
  EXPECT_GT(static_cast<double>(last - first) / wav.Rate, menusToEnd + 3.0);
  EXPECT_GT(audio_analysis::Rms(wav.Samples, first, last), 1000.0);
}

TEST_F(Terminal, EndsWhenTheTerminalCloses) {
  StartMagazine();
  std::string magazine = MagazinePid();
  ASSERT_FALSE(magazine.empty());
  Tmux("kill-pane -t main");  // the pane's terminal goes away: a hang-up
  EXPECT_TRUE(WaitFor([&] { return Shell("kill -0 " + magazine + " && echo alive").empty(); }));
}

}  // namespace
