// The shell's program start: the child gets exactly the argument, the machine and the screen;
// nothing comes back, and a missing program changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/bios/keyboard_bios.h"
#include "platform/runtime/runtime.h"
#include "shell/child_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

class ChildProgram : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy_file(VMQ_PROBE_PROGRAM, "PROBE.EXE"); }
  static std::string Output() {
    std::ifstream file("PROBE.OUT");
    return std::string((std::istreambuf_iterator<char>(file)), {});
  }
  TestMachine machine;
  ScratchDirectory scratch{"child"};
};

TEST_F(ChildProgram, TheChildGetsTheArgumentAndTheScreen) {
  RunChildProgram("PROBE.EXE", ChildArgument{"args"});
  EXPECT_EQ(Output(), "[args] 1");
  RunChildProgram("PROBE.EXE", ChildArgument{"draw"});
  EXPECT_EQ(TestMachine::Cell(1, 1).Character, 'P') << "the child drew on the shell's machine";
  EXPECT_TRUE(RuntimeVectorsInstalled());
}

TEST_F(ChildProgram, TheHostHearsOfTheScreenPutBackAfterAChild) {
  // The child draws; the parent then puts back what it had shown before the child. The host must
  // be told, though the parent's screen is again what the parent itself last made known.
  PublishDisplay();
  VideoCell before = TestMachine::Cell(1, 1);
  RunChildProgram("PROBE.EXE", ChildArgument{"draw"});
  uint32_t sequence = Machine().Published.Sequence.load();
  Machine().Display.Cells[0] = before;
  PublishDisplay();
  EXPECT_EQ(Machine().Published.Sequence.load(), sequence + 2) << "one frame more";
}

TEST_F(ChildProgram, AMissingProgramDoesNothing) {
  VideoCell before = TestMachine::Cell(1, 1);
  RunChildProgram("LOAD1.EXE", NoArgument);
  EXPECT_EQ(TestMachine::Cell(1, 1).Character, before.Character);
  EXPECT_TRUE(RuntimeVectorsInstalled());
}

TEST_F(ChildProgram, ABreakDuringTheChildIsTheChilds) {
  // The child waits for a key; the break ends it with 255, and the shell, whose handlers were
  // handed back meanwhile, sees no break afterwards.
  KeyboardBreak();
  RunChildProgram("PROBE.EXE", ChildArgument{"key"});
  EXPECT_FALSE(BiosTakeBreak());
}

}  // namespace
