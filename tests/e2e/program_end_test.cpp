// Every way a program can end, as host of its machine on a terminal of its own: the terminal comes
// back as it was (its modes, the alternate screen left), the exit code is the one of that end, the
// error report follows on the restored terminal, and the exit procedures ran.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "tests/rig/rig.h"
#include "tests/support/pty_program.h"

namespace {

#ifdef VMQ_SANITIZED
constexpr bool Sanitized = true;  // the sanitizer takes crash signals over with its own exit codes
#else
constexpr bool Sanitized = false;
#endif

const std::string EnterSequence = "\x1b[?1049h";
const std::string LeaveSequence = "\x1b[?1049l";

TEST(ProgramEnd, EveryEndGivesTheTerminalBack) {
  struct Case {
    const char* Argument;
    const char* Input;    // typed once the program waits, or nothing
    int Signal;           // sent once the program waits, or 0
    int ExitCode;         // -1: whatever a crash gives
    const char* Report;   // on the restored terminal, or nothing
    bool LastExitProcedureRan;
    bool PictureKept;     // the last screen left in the terminal's own screen
    std::chrono::milliseconds NotBefore = std::chrono::milliseconds(0);
  };
  const Case cases[] = {
      {"draw", "", 0, 7, "", false, true},
      {"error", "", 0, 100, "Runtime error 100 at ", false, false},
      {"exit-error", "", 0, 5, "Runtime error 5 at ", true, false},
      {"exit-throw", "", 0, 217, "Runtime error 217 at ", true, false},
      {"throw", "", 0, 217, "Runtime error 217 at ", false, false},
      {"out-of-memory", "", 0, 203, "Runtime error 203 at ", false, false},
      {"key", "\x03", 0, 255, "", false, false},
      {"key", "", SIGTERM, 128 + SIGTERM, "", false, false},
      {"key", "", SIGHUP, 128 + SIGHUP, "", false, false},
      {"terminate", "", 0, Sanitized ? -1 : 128 + SIGABRT, "", false, false},
      {"crash", "", 0, Sanitized ? -1 : 128 + SIGSEGV, "", false, false},
      // A child that does not end at the power-off is ended after the grace; its parent then ends.
      {"hung-child", "", SIGTERM, 128 + SIGTERM, "", false, false, std::chrono::seconds(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Argument) + " " + std::to_string(c.Signal) + (*c.Input != '\0' ? " Ctrl-C" : ""));
    Rig rig;  // for its fresh folder only
    std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("PROBE.EXE"));
    PtyProgram program(rig.Directory(), "PROBE.EXE", c.Argument);
    if (*c.Input != '\0' || c.Signal != 0) {
      ASSERT_TRUE(program.WaitForOutput("waiting")) << program.Received();
      if (*c.Input != '\0') program.Type(c.Input);
      if (c.Signal != 0) kill(program.Pid(), c.Signal);
    }
    auto start = std::chrono::steady_clock::now();
    std::optional<int> exitCode = program.WaitForExit();
    EXPECT_GE(std::chrono::steady_clock::now() - start, c.NotBefore);
    ASSERT_TRUE(exitCode.has_value()) << "it ended";
    if (c.ExitCode >= 0) {
      EXPECT_EQ(*exitCode, c.ExitCode);
    }
    const std::string& received = program.Received();
    size_t entered = received.find(EnterSequence);
    ASSERT_NE(entered, std::string::npos) << "the terminal was taken";
    size_t left = received.rfind(LeaveSequence);
    EXPECT_TRUE(left != std::string::npos && left > entered) << "the alternate screen was left";
    EXPECT_TRUE(program.ModesAsBefore()) << "the line modes are back";
    if (*c.Report != '\0') {
      EXPECT_NE(received.find(c.Report, left), std::string::npos) << "after the terminal is back";
    }
    EXPECT_EQ(rig.FileExists("LAST.OUT"), c.LastExitProcedureRan);
    // The probe's yellow P on red in the top left corner, after the way out.
    EXPECT_EQ(left != std::string::npos && received.find("mP", left) != std::string::npos, c.PictureKept);
  }
}

TEST(ProgramEnd, ALocaleThatIsNotUtf8IsSaidBeforeTheScreenIsTaken) {
  for (const char* language : {"LANG=C", "LANG=C.UTF-8"}) {
    SCOPED_TRACE(language);
    Rig rig;
    std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("PROBE.EXE"));
    PtyProgram program(rig.Directory(), "PROBE.EXE", "draw", {"LC_ALL=", "LC_CTYPE=", language});
    ASSERT_EQ(program.WaitForExit(), 7) << "it runs all the same";
    const std::string& received = program.Received();
    size_t line = received.find("vmq: the locale's character set is ANSI_X3.4-1968, not UTF-8");
    bool utf8 = std::string(language) == "LANG=C.UTF-8";
    EXPECT_EQ(line == std::string::npos, utf8) << received.substr(0, 200);
    if (!utf8) {
      EXPECT_LT(line, received.find(EnterSequence));
    }
  }
}

}  // namespace
