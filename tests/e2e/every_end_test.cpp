// Every way a run of the magazine ends, in one table: MAGSHELL as host on a terminal of its own
// (a pseudo-terminal, on the turbo clock), driven through the terminal as a reader would, and
// ended as each case says. For each: the exit code, the terminal given back, the names on disk,
// and how long the end took.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/rig/rig.h"
#include "tests/support/host_watcher.h"
#include "tests/support/pty_program.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> DeliveredNames = {"TOLPEX1.DAT", "TOLPEX4.DAT", "TOLPEX7.DAT", "TOLPEX12.DAT"};
const std::vector<std::string> ProgramNames = {"VUNO.EXE", "NEWKRV.EXE", "VUNO6.EXE", "KRVVIEW.EXE"};

// The magazine on its terminal and the test's view of its machine.
class MagazineRun {
 public:
  MagazineRun(Rig& rig, const std::vector<std::string>& settings)
      : Program(rig.Directory(), "MAGSHELL", "", settings), Watcher(Program.Pid()) {}

  // Types the bytes and waits until the program has taken them and waits for input again.
  bool Press(const std::string& bytes) {
    uint32_t generation = Watcher.InputGeneration();
    Program.Type(bytes);
    if (!HostWatcher::WaitUntil([&] {
          Program.Drain();
          return Watcher.InputGeneration() != generation;
        }))
      return false;
    return Waiting();
  }
  bool Waiting() {
    return HostWatcher::WaitUntil([&] {
      Program.Drain();
      return Watcher.WaitsForInput();
    });
  }
  // Types the bytes that end the run: nothing waits for input after them.
  bool Last(const std::string& bytes) {
    Program.Type(bytes);
    return true;
  }
  bool ToTheMenus() {
    // The title screens, then the output-device chooser (no host sound here): No Sound.
    return Watcher.Mapped() && Waiting() && Press("x") && Press("x") &&
           Watcher.Screen().find("Output Device") != std::string::npos && Press("5") && Press("\r") &&
           Watcher.Row(3).find("Information") != std::string::npos;
  }
  // Into a review, a child program of the shell that waits in its viewer.
  bool IntoAReview() {
    return Press("\x1b[C") && Press("\r") && HostWatcher::WaitUntil([&] { return Watcher.Child() != 0; }) && Waiting();
  }

  PtyProgram Program;
  HostWatcher Watcher;
};

bool AllPresent(Rig& rig, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (!rig.FileExists(name)) return false;
  return true;
}

struct Case {
  const char* Name;
  // Brings the run to the moment of its end and ends it; false when a step did not come.
  std::function<bool(Rig&, MagazineRun&)> End;
  int ExitCode;
  bool NamesDelivered;  // the names on disk afterwards: delivered, or the program names
  std::chrono::milliseconds Within;
  std::chrono::milliseconds NotBefore = 0ms;
  bool TerminalReads = true;
  bool SlowRenames = false;  // each rename takes 200 ms; the run is ended before the menus
};

bool SignalShell(MagazineRun& run, int signal) { return kill(run.Program.Pid(), signal) == 0; }

// A child ended by a signal: the shell goes on, and the reader quits as usual.
bool SignalChildThenQuit(MagazineRun& run, int signal) {
  pid_t child = run.Watcher.Child();
  if (child == 0 || kill(child, signal) != 0) return false;
  if (!HostWatcher::WaitUntil([&] { return run.Watcher.Child() == 0; }) || !run.Waiting()) return false;
  return run.Press("\x1b") && run.Last("x");
}

TEST(EveryEnd, OfTheMagazine) {
  const Case cases[] = {
      {"quit", [](Rig&, MagazineRun& run) { return run.Press("\x1b") && run.Last("x"); }, 0, true, 3s},
      {"reboot",
       [](Rig&, MagazineRun& run) {
         for (int i = 0; i < 4; ++i)
           if (!run.Press("\x1b[C")) return false;
         return run.Press("\x1b[B") && run.Press("\r") && run.Last("x");
       },
       0, true, 3s},
      {"run-time error: no articles file",
       [](Rig& rig, MagazineRun& run) {
         rig.RemoveFile("VMQART.DAT");
         run.Program.Type("\r");
         return true;
       },
       2, false, 3s},
      {"run-time error: no overlay",
       [](Rig& rig, MagazineRun& run) {
         rig.RemoveFile("Vmq#1.OVR");
         for (int i = 0; i < 3; ++i)
           if (!run.Press("\x1b[C")) return false;
         if (!run.Press("\r")) return false;
         run.Program.Type("\r");
         return true;
       },
       208, false, 3s},
      {"Ctrl-Break in the menu", [](Rig&, MagazineRun& run) { run.Program.Type("\x03"); return true; }, 255, false, 3s},
      {"Ctrl-Break in a child",
       [](Rig&, MagazineRun& run) {
         if (!run.IntoAReview()) return false;
         run.Program.Type("\x03");
         if (!HostWatcher::WaitUntil([&] { return run.Watcher.Child() == 0; }) || !run.Waiting()) return false;
         return run.Press("\x1b") && run.Last("x");
       },
       0, true, 3s},
      {"SIGTERM to the shell", [](Rig&, MagazineRun& run) { return SignalShell(run, SIGTERM); }, 128 + SIGTERM, true, 2s},
      {"SIGHUP to the shell", [](Rig&, MagazineRun& run) { return SignalShell(run, SIGHUP); }, 128 + SIGHUP, true, 2s},
      {"SIGINT to the shell", [](Rig&, MagazineRun& run) { return SignalShell(run, SIGINT); }, 128 + SIGINT, true, 2s},
      {"SIGTERM to a child",
       [](Rig&, MagazineRun& run) { return run.IntoAReview() && SignalChildThenQuit(run, SIGTERM); }, 0, true, 3s},
      {"SIGHUP to a child",
       [](Rig&, MagazineRun& run) { return run.IntoAReview() && SignalChildThenQuit(run, SIGHUP); }, 0, true, 3s},
      {"SIGINT to a child",
       [](Rig&, MagazineRun& run) { return run.IntoAReview() && SignalChildThenQuit(run, SIGINT); }, 0, true, 3s},
      {"a crashing child",
       [](Rig&, MagazineRun& run) { return run.IntoAReview() && SignalChildThenQuit(run, SIGSEGV); }, 0, true, 3s},
      {"a stopped child and SIGTERM to the shell",
       [](Rig&, MagazineRun& run) {
         if (!run.IntoAReview() || kill(run.Watcher.Child(), SIGSTOP) != 0) return false;
         return SignalShell(run, SIGTERM);
       },
       128 + SIGTERM, true, 5s},
      {"a terminal never read and SIGTERM to the shell",
       [](Rig&, MagazineRun& run) {
         // Forty keys and the window resized (each size a whole repaint) on a terminal that
         // takes no more output: frames wait, the keys still work.
         for (int i = 0; i < 20; ++i) {
           run.Program.Type("\x1b[B\x1b[A");
           run.Program.Resize(100 + i % 2, 30);
           usleep(10000);
         }
         usleep(200000);
         if (run.Program.Unread() < 4000) return false;  // the terminal holds about 4 KB: it is full
         return SignalShell(run, SIGTERM);
       },
       128 + SIGTERM, true, 2s, 0ms, false},
      {"a run-time error on a terminal never read",
       [](Rig& rig, MagazineRun& run) {
         rig.RemoveFile("VMQART.DAT");
         for (int i = 0; i < 20; ++i) {
           run.Program.Resize(100 + i % 2, 30);
           usleep(10000);
         }
         usleep(200000);
         if (run.Program.Unread() < 4000) return false;
         run.Program.Type("\r");
         return true;
       },
       2, false, 2s, 0ms, false},
      {"SIGTERM to the shell while it installs, the renames slow",
       [](Rig& rig, MagazineRun& run) {
         if (!run.Waiting() || !run.Press("x") || !run.Press("x") || !run.Press("5") || !run.Last("\r")) return false;
         if (!HostWatcher::WaitUntil([&] { return rig.FileExists("VUNO.EXE"); })) return false;
         return SignalShell(run, SIGTERM);
       },
       // The twelve renames go on and all twelve come back, longer than the grace of the
       // power-off: nothing cuts them.
       128 + SIGTERM, true, 10s, 4s, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig;  // its fresh copy of the issue folder
    std::vector<std::string> settings{"VMQ_CLOCK=turbo", "VMQ_ANSI_BPS=0", "VMQ_AUDIO=none"};
    if (c.SlowRenames) {
      settings.push_back(std::string("LD_PRELOAD=") + VMQ_SLOW_RENAME_LIBRARY);
      settings.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    }
    MagazineRun run(rig, settings);
    ASSERT_TRUE(run.Watcher.Mapped());
    if (!c.SlowRenames) {
      ASSERT_TRUE(run.ToTheMenus()) << run.Watcher.Screen();
      ASSERT_TRUE(AllPresent(rig, ProgramNames)) << "installed";
    }
    auto start = Clock::now();
    ASSERT_TRUE(c.End(rig, run)) << run.Watcher.Screen();
    std::optional<int> exitCode = run.Program.WaitForExit(20s, c.TerminalReads);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    ASSERT_TRUE(exitCode.has_value()) << "it ended";
    EXPECT_EQ(*exitCode, c.ExitCode);
    EXPECT_LT(took, c.Within) << "the end took " << took.count() << " ms";
    EXPECT_GE(took, c.NotBefore);
    EXPECT_TRUE(run.Program.ModesAsBefore()) << "the terminal's modes are back";
    if (c.TerminalReads) {
      const std::string& received = run.Program.Received();
      EXPECT_GT(received.rfind("\x1b[?1049l"), received.rfind("\x1b[?1049h")) << "the alternate screen was left";
    }
    EXPECT_TRUE(AllPresent(rig, c.NamesDelivered ? DeliveredNames : ProgramNames)) << "the names on disk";
    EXPECT_FALSE(AllPresent(rig, c.NamesDelivered ? ProgramNames : DeliveredNames)) << "and only those";
    std::printf("[ end      ] %-48s exit %3d in %5lld ms\n", c.Name, *exitCode, static_cast<long long>(took.count()));
  }
}

}  // namespace
