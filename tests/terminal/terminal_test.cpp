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
#include <string>
#include <thread>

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
    Tmux("-f /dev/null new-session -d -s main -x 100 -y 30 'env -i PATH=/usr/bin:/bin TERM=tmux-256color "
         "COLORTERM=truecolor HOME=/tmp bash --norc --noprofile'");
    Tmux("set -g escape-time 10");
    Tmux("set -g mouse on");
    WaitFor([&] { return Capture().find("$") != std::string::npos || Capture().find("#") != std::string::npos; });
  }
  void TearDown() override {
    if (!socket.empty()) Shell("tmux -L " + socket + " kill-server");
  }

  std::string Tmux(const std::string& arguments) { return Shell("tmux -L " + socket + " " + arguments); }
  void Type(const std::string& line) {
    Tmux("send-keys -t main -l " + Quote(line));
    Tmux("send-keys -t main Enter");
  }
  std::string Capture(bool colours = false) { return Tmux(std::string("capture-pane -p -t main") + (colours ? " -e" : "")); }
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

  // Starts the magazine from the pane's shell, noting the terminal's modes before and after.
  // Without host audio unless the test asks for it.
  void StartMagazine(const std::string& audio = "none") {
    Type("cd " + Quote(directory) + " && stty -a > before.txt; VMQ_AUDIO=" + Quote(audio) +
         " ./MAGSHELL; echo \"exit=$?\" > exit.txt; stty -a > after.txt");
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
  // A key for each title screen, then No Sound in the output-device chooser (the pane has no
  // host audio). The prompt notices a key within one of its 60 ms steps and the next screen
  // follows at once, so a pause between the keys keeps the second from being flushed.
  void PassTitleScreens() {
    for (int screen = 0; screen < 2; ++screen) {
      Tmux("send-keys -t main x");
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ASSERT_TRUE(WaitFor([&] { return Capture().find("Output Device") != std::string::npos; }));
    Tmux("send-keys -t main 5 Enter");
    ASSERT_TRUE(WaitFor([&] { return Capture().find("Korvale Game Reviews") != std::string::npos; }));
  }
  void ExpectTerminalRestored(const std::string& exitLine) {
    ASSERT_TRUE(WaitFor([&] { return ReadFile("exit.txt").find(exitLine) != std::string::npos; })) << ReadFile("exit.txt");
    ASSERT_TRUE(WaitFor([&] { return !ReadFile("after.txt").empty(); }));
    EXPECT_EQ(ReadFile("before.txt"), ReadFile("after.txt")) << "the terminal's line settings";
    EXPECT_EQ(Modes(), "0 1 0 0 1 0\n") << "alternate screen off, cursor on, no mouse, wrap on";
    EXPECT_NE(Capture().find("stty -a > before.txt"), std::string::npos) << "the shell's own screen is back";
  }

  Rig rig;  // only for its fresh copy of the issue folder
  std::string socket;
  std::string directory;
};

TEST_F(Terminal, ShowsTheMenusInColourAndGivesTheTerminalBackAfterCtrlC) {
  StartMagazine();
  EXPECT_EQ(Modes(), "1 0 1 1 0 1\n") << "alternate screen, cursor hidden, mouse reports, no wrap";
  PassTitleScreens();
  // The highlighted title in light cyan on blue, as the DAC gives them.
  ASSERT_TRUE(WaitFor([&] { return Capture(true).find("38;2;85;255;255") != std::string::npos; }));
  EXPECT_NE(Capture(true).find("48;2;0;0;170"), std::string::npos);
  Tmux("send-keys -t main Down");
  Tmux("send-keys -t main C-c");
  ExpectTerminalRestored("exit=255");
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

TEST_F(Terminal, GivesTheTerminalBackAfterEscape) {
  StartMagazine();
  PassTitleScreens();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Tmux("send-keys -t main Escape");
  // The closing screen waits for a key of its own.
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Press any key to contin") != std::string::npos; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Tmux("send-keys -t main x");
  ExpectTerminalRestored("exit=0");
}

TEST_F(Terminal, TheWholePathThroughTheMagazine) {
  // VMQ_ANSI_BPS=0 in the pane: the animation plays at once, so that the test need not wait.
  Type("export VMQ_ANSI_BPS=0");
  StartMagazine();
  PassTitleScreens();
  auto press = [&](const char* key) {
    Tmux(std::string("send-keys -t main ") + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  // Back in the menus once the slide is over (up to 25 rows of 50 ms); keys typed during the
  // slide are thrown away after it.
  auto backInTheMenus = [&] {
    bool back = WaitFor([&] { return Capture().find("Korvale Game Reviews") != std::string::npos; });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return back;
  };
  // An information screen and the slide back.
  for (int i = 0; i < 4; ++i) press("Down");
  press("Enter");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Korvale Game Reviews") == std::string::npos; }));
  press("x");
  ASSERT_TRUE(backInTheMenus());
  // A review in its own program, on the same terminal.
  press("Right");
  press("Enter");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("korvale game reviews") != std::string::npos; }));
  press("PageDown");
  press("Escape");
  ASSERT_TRUE(backInTheMenus());
  // An animation from the gallery.
  press("Right");
  press("Right");
  press("Enter");
  for (int i = 0; i < 22; ++i) press("Down");  // entry 23: VUNO "1"
  press("Enter");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Press any key to contin") != std::string::npos; }));
  press("x");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  press("Escape");
  ASSERT_TRUE(backInTheMenus());
  press("Escape");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Press any key to contin") != std::string::npos; }));
  press("x");
  ExpectTerminalRestored("exit=0");
  for (const char* name : {"TOLPEX1.DAT", "TOLPEX4.DAT", "TOLPEX12.DAT"}) EXPECT_TRUE(fs::exists(directory + "/" + name));
}

TEST_F(Terminal, TheSongChosenAtTheStartIsRecordedFromTheInstallScreenOn) {
  // Only song 3 is left in the folder: music is heard only when the song chooser's choice is the
  // song that plays.
  for (const char* other : {"VMQ#1.DAT", "VMQ#2.DAT", "VMQ#4.DAT", "VMQ#5.DAT"}) fs::remove(directory + "/" + other);
  std::string recording = directory + "/recording.wav";
  StartMagazine("wav:" + recording);
  for (int screen = 0; screen < 2; ++screen) {
    Tmux("send-keys -t main x");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  // The recording reaches the host: the emulated PC carries a Sound Blaster, and the shell asks.
  ASSERT_TRUE(WaitFor([&] { return Capture().find("A Soundblaster Was Detected") != std::string::npos; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Tmux("send-keys -t main Enter");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("listen to the highlighted song") != std::string::npos; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (const char* key : {"Down", "Down", "Enter"}) {
    Tmux(std::string("send-keys -t main ") + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Korvale Game Reviews") != std::string::npos; }));
  auto menus = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Tmux("send-keys -t main Escape");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("Press any key to contin") != std::string::npos; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Tmux("send-keys -t main x");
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
