// The emulated Sound Blaster: the DSP's reset, identify and version answers through the
// read-buffer status, and the FM chip's timer 1 with its status flags, masked and cleared
// through register 04h.
#include <gtest/gtest.h>

#include "platform/ports/sound_blaster.h"
#include "tests/support/test_machine.h"

namespace {

class SoundBlaster : public ::testing::Test {
 protected:
  void Fm(uint8_t fmRegister, uint8_t value) {
    card.Out(SoundBlasterCard::FmStatusPort, fmRegister);
    card.Out(SoundBlasterCard::FmDataPort, value);
  }
  uint8_t Status() { return card.In(SoundBlasterCard::FmStatusPort); }
  bool ByteWaiting() { return (card.In(SoundBlasterCard::DspReadStatusPort) & 0x80) != 0; }
  // The status reads it takes until the status shows C0h, up to a limit.
  int ReadsUntilTimer1(int limit) {
    for (int read = 1; read <= limit; ++read)
      if (Status() == 0xC0) return read;
    return 0;
  }

  TestMachine machine;  // the card keeps the machine's time
  SoundBlasterCard card;
};

TEST_F(SoundBlaster, TheDspAnswersItsResetIdentifyAndVersion) {
  EXPECT_FALSE(ByteWaiting());
  card.Out(SoundBlasterCard::DspResetPort, 1);
  EXPECT_FALSE(ByteWaiting()) << "nothing while the reset is held";
  card.Out(SoundBlasterCard::DspResetPort, 0);
  ASSERT_TRUE(ByteWaiting());
  EXPECT_EQ(card.In(SoundBlasterCard::DspReadDataPort), 0xAA);
  EXPECT_FALSE(ByteWaiting());

  EXPECT_EQ(card.In(SoundBlasterCard::DspWritePort) & 0x80, 0) << "ready for a command";
  for (uint8_t data : {0xC6, 0x00, 0x5A}) {
    card.Out(SoundBlasterCard::DspWritePort, 0xE0);
    card.Out(SoundBlasterCard::DspWritePort, data);
    ASSERT_TRUE(ByteWaiting());
    EXPECT_EQ(card.In(SoundBlasterCard::DspReadDataPort), static_cast<uint8_t>(~data));
  }
  card.Out(SoundBlasterCard::DspWritePort, 0xE1);
  EXPECT_EQ(card.In(SoundBlasterCard::DspReadDataPort), 2);
  EXPECT_EQ(card.In(SoundBlasterCard::DspReadDataPort), 1);
  EXPECT_FALSE(ByteWaiting());
  EXPECT_EQ(card.In(SoundBlasterCard::DspReadDataPort), 1) << "with nothing waiting, the byte read last";
}

TEST_F(SoundBlaster, ThePortsOfTheResetEchoNothing) {
  card.Out(SoundBlasterCard::DspResetPort, 0xC6);
  card.Out(SoundBlasterCard::DspReadDataPort, 0x00);
  EXPECT_NE(card.In(SoundBlasterCard::DspReadDataPort), 0xC6);
  EXPECT_EQ(card.In(0x0), 0xFF) << "a port of the card without a meaning";
}

TEST_F(SoundBlaster, Timer1SetsItsFlagsWithinTheProbesPollsAndRegister4MasksAndClearsThem) {
  Fm(0x04, 0x60);
  Fm(0x04, 0x80);
  EXPECT_EQ(Status(), 0x00);
  Fm(0x02, 0xFF);
  Fm(0x04, 0x21);
  int reads = ReadsUntilTimer1(64);
  ASSERT_GT(reads, 0) << "within the 64 reads the probe makes";
  EXPECT_GT(reads, 1) << "but one step of 80 microseconds is not over at once";
  EXPECT_EQ(Status(), 0xC0) << "the flags stay until they are cleared";
  Fm(0x04, 0x80);
  EXPECT_EQ(Status() & 0xE0, 0x00) << "cleared";
  EXPECT_GT(ReadsUntilTimer1(64), 0) << "and set again by the next overflow";

  // Masked, the timer runs on and sets nothing.
  Fm(0x04, 0x80);
  Fm(0x04, 0x60);
  Fm(0x04, 0x61);
  EXPECT_EQ(ReadsUntilTimer1(200), 0);
  EXPECT_EQ(Status(), 0x00);
  // Timer 2, at 320 microseconds a step, sets its own flag.
  Fm(0x03, 0xFF);
  Fm(0x04, 0x42);
  int timer2Reads = 0;
  for (int read = 1; read <= 400 && timer2Reads == 0; ++read)
    if (Status() == 0xA0) timer2Reads = read;
  EXPECT_GT(timer2Reads, 0);
}

}  // namespace
