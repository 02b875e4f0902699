// The port bus of one program: the VGA's ports reach the video BIOS, an empty slot reads FFh,
// the timer's ticks reach a handler even in a loop that only reads memory, and the interrupt
// flag, the mask and the line in service hold a tick back until they let it through.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/bios/video_bios.h"
#include "platform/ports/pc_hardware.h"
#include "platform/ports/ports.h"
#include "tests/support/test_machine.h"

namespace {

volatile uint32_t Ticks = 0;
void CountTickAndEnd() {
  Ticks = Ticks + 1;
  PortOut(InterruptCommandPort, EndOfInterrupt);
}
void CountTickWithoutEnding() { Ticks = Ticks + 1; }

class PortBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPortLayer();
    Ticks = 0;
  }
  void TearDown() override { ResetPortLayer(); }

  // A thousand ticks a second into the handler.
  static void RunTimerInto(InterruptHandler handler) {
    PortOut(TimerModePort, 0x36);
    PortOut(TimerChannel0Port, 1193 & 0xFF);
    PortOut(TimerChannel0Port, 1193 >> 8);
    WriteInterruptVector(TimerInterrupt, InterruptHandlerAddress(handler));
  }
  // Spins on memory only, as a program's loop would, until the condition holds or a generous
  // limit passes (the limit only keeps a broken timer from hanging the test).
  template <typename Condition>
  static bool SpinUntil(Condition condition) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
      if (std::chrono::steady_clock::now() > limit) return false;
    return true;
  }
  // Polls the controller's request register until the timer's line is requested.
  static bool TickRequested() {
    return SpinUntil([] { return (PortIn(InterruptCommandPort) & 1) != 0; });
  }

  TestMachine machine;
};

TEST_F(PortBus, TheVgaAnswersThroughTheBusAndAnEmptySlotReadsFF) {
  PlugCard(nullptr);
  PortOut(DacWriteIndexPort, 5);
  for (uint8_t value : {10, 20, 30}) PortOut(DacDataPort, value);
  PortOut(DacReadIndexPort, 5);
  EXPECT_EQ(PortIn(DacDataPort), 10);
  EXPECT_EQ(PortIn(DacDataPort), 20);
  EXPECT_EQ(PortIn(DacDataPort), 30);
  for (uint16_t port = 0x220; port < 0x230; ++port) EXPECT_EQ(PortIn(port), 0xFF) << std::hex << port;
  PortOut(0x226, 1);
  EXPECT_EQ(PortIn(0x22E), 0xFF);
  EXPECT_EQ(PortIn(0x300), 0xFF) << "a port with nothing behind it";
}

TEST_F(PortBus, TheTimerTicksIntoALoopThatOnlyReadsMemory) {
  EXPECT_EQ(TimerChannel0Divisor(), 65536u) << "as the BIOS leaves it";
  RunTimerInto(CountTickAndEnd);
  EXPECT_EQ(TimerChannel0Divisor(), 1193u);
  EXPECT_TRUE(SpinUntil([] { return Ticks >= 3; }));
}

TEST_F(PortBus, ATickWaitsForTheFlagTheMaskAndTheEndOfTheOneInService) {
  uint8_t mask = PortIn(InterruptMaskPort);
  EXPECT_EQ(mask & 1, 0) << "the timer's line is unmasked at the start";

  RunTimerInto(CountTickAndEnd);
  DisableInterrupts();
  ASSERT_TRUE(TickRequested());
  EXPECT_EQ(Ticks, 0u);
  EnableInterrupts();
  EXPECT_GE(Ticks, 1u) << "taken as the flag is set";

  PortOut(InterruptMaskPort, static_cast<uint8_t>(mask | 1));
  uint32_t before = Ticks;
  ASSERT_TRUE(TickRequested());
  EXPECT_EQ(Ticks, before);
  PortOut(InterruptMaskPort, mask);
  EXPECT_GT(Ticks, before) << "taken as the line is unmasked";

  // A handler that never ends its interrupt gets one tick, and then no more until the end.
  DisableInterrupts();
  WriteInterruptVector(TimerInterrupt, InterruptHandlerAddress(CountTickWithoutEnding));
  uint32_t switched = Ticks;
  EnableInterrupts();
  ASSERT_TRUE(SpinUntil([switched] { return Ticks == switched + 1; }));
  ASSERT_TRUE(TickRequested());
  EXPECT_EQ(Ticks, switched + 1) << "the line is still in service";
  PortOut(InterruptCommandPort, EndOfInterrupt);
  EXPECT_EQ(Ticks, switched + 2) << "taken as the interrupt in service ends";
}

TEST_F(PortBus, TheTableKeepsWhatTheProgramPutsThere) {
  FarPointer bios = ReadInterruptVector(TimerInterrupt);
  FarPointer handler = InterruptHandlerAddress(CountTickAndEnd);
  EXPECT_NE(bios, handler);
  EXPECT_EQ(InterruptHandlerAddress(CountTickAndEnd), handler) << "one address per handler";
  WriteInterruptVector(TimerInterrupt, handler);
  EXPECT_EQ(ReadInterruptVector(TimerInterrupt), handler);
  WriteInterruptVector(TimerInterrupt, bios);
  EXPECT_EQ(ReadInterruptVector(TimerInterrupt), bios);
}

}  // namespace
