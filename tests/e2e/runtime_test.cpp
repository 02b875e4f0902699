// The run-time of every program, watched through the probe program under the rig: the machine
// handed over, the run-time error report, Ctrl-Break, and a power-off.
#include <gtest/gtest.h>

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
