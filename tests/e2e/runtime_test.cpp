// The run-time of every program, watched through the probe program under the rig: the machine
// handed over, the run-time error report, Ctrl-Break, and a power-off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/bios/keyboard_bios.h"
#include "platform/machine/machine.h"
#include "tests/rig/rig.h"

namespace {

class Runtime : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("PROBE.EXE")); }
  Rig rig;
};

TEST_F(Runtime, AGuestDrawsOnTheMachineItWasHanded) {
  rig.Start("PROBE.EXE", "draw");
  EXPECT_EQ(rig.WaitForExit(), 7);
  EXPECT_EQ(rig.Cell(1, 1).Character, 'P');
  EXPECT_EQ(rig.Attribute(1, 1), 0x4E);
}

TEST_F(Runtime, RunTimeErrorReportAndExitCode) {
  rig.Start("PROBE.EXE", "error");
  EXPECT_EQ(rig.WaitForExit(), 100);
  EXPECT_TRUE(std::regex_search(rig.ScreenText(), std::regex("Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << rig.ScreenText();
}

TEST_F(Runtime, CtrlBreakEndsAConsoleProgramWith255) {
  rig.Start("PROBE.EXE", "key");
  ASSERT_TRUE(rig.WaitForText("waiting"));
  ASSERT_TRUE(rig.WaitForInputWait());
  rig.CtrlBreak();
  EXPECT_EQ(rig.WaitForExit(), 255);
  EXPECT_NE(rig.ScreenText().find("waiting^C"), std::string::npos);
  EXPECT_TRUE(rig.KeyboardEmpty());
}

TEST_F(Runtime, PowerOffEndsAWaitingGuest) {
  rig.Start("PROBE.EXE", "key");
  ASSERT_TRUE(rig.WaitForText("waiting"));
  RequestPowerOff(15);
  EXPECT_EQ(rig.WaitForExit(), 128 + 15);
}

TEST_F(Runtime, CommandTailAndArguments) {
  rig.Start("PROBE.EXE", "args");
  ASSERT_EQ(rig.WaitForExit(), 0);
  std::ifstream file(rig.PathOf("PROBE.OUT"));
  std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(text, "[args] 1");
}

}  // namespace

namespace {

// A program handed a block that is not a machine of its version says so and ends, before it
// reads anything else of the block.
TEST(HandedOverMachine, OfAnotherVersionIsRefused) {
  struct Case {
    uint32_t Magic, Version, Size;
    const char* Says;
  };
  const Case cases[] = {
      {MachineMagic, MachineVersion + 1, static_cast<uint32_t>(sizeof(MachineBlock)), "version"},
      {0x12345678, MachineVersion, static_cast<uint32_t>(sizeof(MachineBlock)), "not a vmq machine"},
      {MachineMagic, MachineVersion, 64, "size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    Rig rig;
    std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("PROBE.EXE"));
    // Put the false header into the rig's own machine block, which the probe is handed.
    MachineBlock& machine = Machine();
    uint32_t saved[3] = {machine.Magic, machine.Version, machine.Size};
    machine.Magic = c.Magic;
    machine.Version = c.Version;
    machine.Size = c.Size;
    rig.Start("PROBE.EXE", "draw");
    EXPECT_EQ(rig.WaitForExit(), 1);
    EXPECT_NE(rig.ErrorOutput().find(c.Says), std::string::npos) << rig.ErrorOutput();
    EXPECT_NE(rig.Cell(1, 1).Character, 'P') << "nothing was drawn";
    machine.Magic = saved[0];
    machine.Version = saved[1];
    machine.Size = saved[2];
  }
}

}  // namespace

namespace {

// The probe started by hand, with no machine to attach to and no terminal: what it said on its
// standard error, and its exit code.
struct Refusal {
  int ExitCode = -1;
  std::string Said;
};

Refusal StartAlone(const std::vector<std::string>& settings) {
  Rig rig;  // for its fresh folder
  std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("PROBE.EXE"));
  std::string errors = rig.PathOf("errors.txt");
  pid_t child = fork();
  if (child == 0) {
    setsid();  // no controlling terminal
    if (chdir(rig.Directory().c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_RDWR);
    int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 0);
    dup2(null, 1);
    dup2(error, 2);
    unsetenv("VMQ_MACHINE_FD");
    setenv("VMQ_DISPLAY", "headless", 1);
    // A UTF-8 locale whatever the test runs under: in another one a terminal start says so in a
    // line of its own before its refusal.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "C.UTF-8", 1);
    for (const std::string& setting : settings) putenv(const_cast<char*>(setting.c_str()));
    execl("./PROBE.EXE", "PROBE.EXE", "draw", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::ifstream file(errors);
  Refusal refusal;
  refusal.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  refusal.Said.assign(std::istreambuf_iterator<char>(file), {});
  return refusal;
}

TEST(StartOfAProgram, ASettingItDoesNotKnowIsRefusedByName) {
  struct Case {
    const char* Setting;
    const char* Names;
  };
  const Case cases[] = {
      {"VMQ_CLOCK=TURBO", "VMQ_CLOCK=TURBO"},
      {"VMQ_ANSI_BPS=-5", "VMQ_ANSI_BPS=-5"},
      {"VMQ_ANSI_BPS=abc", "VMQ_ANSI_BPS=abc"},
      {"VMQ_ANSI_BPS=99999999999999999999", "VMQ_ANSI_BPS=99999999999999999999"},
      {"VMQ_DISPLAY=window", "VMQ_DISPLAY=window"},
      {"VMQ_MOUSE=yes", "VMQ_MOUSE=yes is not a value it takes: on or off"},
      {"VMQ_MACHINE_FD=4294967296", "VMQ_MACHINE_FD=4294967296"},
      {"VMQ_DISPLAY=terminal", "no terminal to show the screen on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Setting);
    Refusal refusal = StartAlone({c.Setting});
    EXPECT_EQ(refusal.ExitCode, 1);
    EXPECT_NE(refusal.Said.find(c.Names), std::string::npos) << refusal.Said;
    EXPECT_EQ(std::count(refusal.Said.begin(), refusal.Said.end(), '\n'), 1) << "one line";
  }
  EXPECT_EQ(StartAlone({"VMQ_CLOCK=turbo", "VMQ_ANSI_BPS=0", "VMQ_MOUSE=off"}).ExitCode, 7) << "values it knows";
}

}  // namespace

namespace {

TEST(StartOfAProgram, AWorkingDirectoryThatIsGoneIsAPathNotFound) {
  Rig rig;
  std::string gone = rig.PathOf("GONE");
  std::string errors = rig.PathOf("errors.txt");
  std::filesystem::create_directory(gone);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(error, 2);
    if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) _exit(126);
    unsetenv("VMQ_MACHINE_FD");
    setenv("VMQ_DISPLAY", "headless", 1);
    execl(VMQ_PROBE_PROGRAM, "PROBE.EXE", "draw", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream file(errors);
  std::string said((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(said, "vmq: the working directory is gone\n");
}

}  // namespace

namespace {

TEST_F(Runtime, AChildCannotTakeTheMachinesMemoryAway) {
  rig.Start("PROBE.EXE", "truncate");
  EXPECT_EQ(rig.WaitForExit(), 0) << "the block is sealed against shrinking";
  EXPECT_EQ(rig.Cell(1, 1).Character, 'C') << "and still there: the prompt line";
}

TEST_F(Runtime, ADisplayNoticeDescriptorThatIsNotOneIsNeverWrittenTo) {
  // A block whose notice descriptor names the child's standard output: the notices do not go there.
  Machine().DisplayNoticeFd = 1;
  rig.Start("PROBE.EXE", "draw", "OUT.TXT");
  EXPECT_EQ(rig.WaitForExit(), 7);
  EXPECT_EQ(std::filesystem::file_size(rig.PathOf("OUT.TXT")), 0u);
  EXPECT_EQ(rig.Cell(1, 1).Character, 'P') << "the child drew as ever";
}

}  // namespace
