// The console device on the machine: its pacing against the machine clock, and a stream played
// through it.
#include <gtest/gtest.h>

#include <string>

#include "anim/animation_stream.h"
#include "content/animation_streams.h"
#include "platform/dos/dos.h"
#include "tests/support/test_machine.h"

namespace {

// Measures the console device's pacing as the difference of two MachineNanos readings around a
// write or a played stream. BytesPerSecond sets the speed, with 0 for no pacing, and PaceDeadline
// carries the pace from one write to the next.
constexpr uint64_t NanosPerSecond = 1000000000ull;

class ConsoleDevicePacing : public ::testing::Test {
 protected:
  void SetUp() override { IOResult(); }
  // Walks the stream by its length bytes: a line of 5 characters counts 7 bytes on the device, but
  // the pointer moves on 6, over the length byte and the text.
  static uint64_t StreamBytes(const AnimationStream& stream) {
    uint64_t bytes = 0;
    const uint8_t* line = stream.Lines;
    for (int n = 0; n < stream.LineCount; ++n) {
      bytes += *line + 2u;  // and its CR LF
      line += *line + 1;
    }
    return bytes;
  }
  TestMachine machine;
};

TEST_F(ConsoleDevicePacing, AStreamTakesItsBytesOverTheSpeed) {
  // 7 does not divide a second evenly, so it brings in the rounding that the tolerance of one
  // byte's time allows for.
  for (uint32_t speed : {3600u, 9600u, 7u}) {
    SCOPED_TRACE(speed);
    Machine().ConsoleDevice.BytesPerSecond = speed;
    uint64_t start = MachineNanos();
    PlayAnimation(Vuno4Anim7, StreamTarget::ConsoleDevice);
    uint64_t taken = MachineNanos() - start;
    uint64_t wanted = StreamBytes(Vuno4Anim7) * NanosPerSecond / speed;
    uint64_t oneByte = NanosPerSecond / speed;
    EXPECT_LE(taken, wanted + oneByte);
    // The tolerance is added on the left because wanted - oneByte could wrap below zero in
    // unsigned arithmetic.
    EXPECT_GE(taken + oneByte, wanted);
  }
}

TEST_F(ConsoleDevicePacing, AsFastAsPossibleTakesNoTime) {
  Machine().ConsoleDevice.BytesPerSecond = 0;
  uint64_t start = MachineNanos();
  PlayAnimation(Vuno6Anim1, StreamTarget::ConsoleDevice);
  EXPECT_EQ(MachineNanos(), start);
}

TEST_F(ConsoleDevicePacing, TheDeadlineRunsOnAndAnIdleDeviceStartsAfresh) {
  Machine().ConsoleDevice.BytesPerSecond = 1000;
  std::string bytes(100, 'x');
  uint64_t start = MachineNanos();
  for (int i = 0; i < 10; ++i) ConsoleDeviceWrite(bytes.data(), bytes.size());
  EXPECT_EQ(MachineNanos() - start, NanosPerSecond) << "1000 bytes at 1000 a second";
  EXPECT_EQ(Machine().ConsoleDevice.PaceDeadline, MachineNanos());
  // A second of nothing: the device does not owe the time it stood idle.
  MachineSleepFor(NanosPerSecond);
  start = MachineNanos();
  ConsoleDeviceWrite(bytes.data(), bytes.size());
  EXPECT_EQ(MachineNanos() - start, NanosPerSecond / 10);
}

}  // namespace
