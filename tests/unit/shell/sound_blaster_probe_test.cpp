// The Sound Blaster probe against cards in the slot at 220h: fakes that answer as an empty bus,
// a bus of zeros, an FM chip alone, a card with both, and ports that echo, each with and without
// an FM chip; then the emulated card. And the waits the calibration's count gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/ports/pc_hardware.h"
#include "platform/ports/ports.h"
#include "platform/ports/sound_blaster.h"
#include "shell/sound_blaster_probe.h"
#include "tests/support/fake_card.h"
#include "tests/support/test_machine.h"

namespace {

class SoundBlasterProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPortLayer();
    InitSoundBlasterProbe();
    FmIndexDelay = 0;
    FmDataDelay = 0;
  }
  void TearDown() override { ResetPortLayer(); }
  TestMachine machine;
};

struct ProbeCase {
  const char* Name;
  FakeCard Card;
  uint16_t Result;
  bool Calibrated;
  int FmRegisterWrites;
  int DspStatusReads;
  int FmStatusReads;
};

TEST_F(SoundBlasterProbe, ResultsCalibrationAndFmWritesOfEachKindOfCard) {
  ProbeCase cases[] = {
      // Reset: 32 tries, each seeing a byte at once that is not AAh; FM: 64 reads of E0h.
      {"every port FFh", FakeCard::Made(0xFF, false, false, false), 0, false, 3, 32, 64},
      // Reset: 32 tries of 512 status reads each; FM: the first wait passes, the second fails.
      {"every port 00h", FakeCard::Made(0x00, false, false, false), 0, false, 5, 32 * 512, 1 + 64},
      {"an FM chip alone", FakeCard::Made(0xFF, false, true, false), ProbeFmFound, false, 7, 32, 2},
      {"a DSP and an FM chip", FakeCard::Made(0xFF, true, true, false), ProbeDspFound | ProbeFmFound, true, 7, 2, 2},
      {"ports that echo", FakeCard::Made(0xFF, false, false, true), ProbePortEcho, false, 3, 0, 64},
      {"ports that echo and an FM chip", FakeCard::Made(0xFF, false, true, true), ProbePortEcho | ProbeFmFound, false, 7, 0, 2},
  };
  for (ProbeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetPortLayer();
    FmIndexDelay = 0;
    FmDataDelay = 0;
    PlugCard(&c.Card);
    uint8_t mask = PortIn(InterruptMaskPort);
    FarPointer vector = ReadInterruptVector(TimerInterrupt);

    EXPECT_EQ(ProbeSoundBlaster(), c.Result);
    EXPECT_EQ(c.Card.FmRegisterWrites, c.FmRegisterWrites);
    EXPECT_EQ(c.Card.DspStatusReads, c.DspStatusReads);
    EXPECT_EQ(c.Card.FmStatusReads, c.FmStatusReads);
    // A calibration gives the timer back at 65535; without one the timer is the BIOS's.
    EXPECT_EQ(TimerChannel0Divisor(), c.Calibrated ? 65535u : 65536u);
    EXPECT_EQ(PortIn(InterruptMaskPort), mask);
    EXPECT_EQ(ReadInterruptVector(TimerInterrupt), vector);
    if (c.Calibrated) {
      EXPECT_EQ(FmDataDelay, static_cast<uint16_t>(FmIndexDelay * 7));
    } else {
      EXPECT_EQ(FmIndexDelay, 0) << "the waits stay at 65536 passes";
      EXPECT_EQ(FmDataDelay, 0);
    }
  }
  EXPECT_EQ(cases[4].Card.LastResetByte, 0x39) << "after the echo, the reset port keeps 39h";
}

TEST_F(SoundBlasterProbe, TheEmulatedCardIsFoundAndTimed) {
  SoundBlasterCard card;
  PlugCard(&card);
  EXPECT_EQ(ProbeSoundBlaster(), ProbeDspFound | ProbeFmFound);
  EXPECT_EQ(TimerChannel0Divisor(), 65535u);
  EXPECT_EQ(FmDataDelay, static_cast<uint16_t>(FmIndexDelay * 7));
  EXPECT_LE(FmIndexDelay, 63);
}

TEST_F(SoundBlasterProbe, TheCountGivesTheWaitsIn16Bits) {
  struct Delays {
    uint16_t Count, Index, Data;
  };
  // 0 stands for 65536 passes; from 7282 on, count x 9 wraps.
  for (Delays d : {Delays{113, 0, 0}, Delays{114, 1, 7}, Delays{1000, 8, 56}, Delays{7281, 63, 441},
                   Delays{7282, 0, 0}, Delays{10000, 23, 161}}) {
    SetFmDelays(d.Count);
    EXPECT_EQ(FmIndexDelay, d.Index) << d.Count;
    EXPECT_EQ(FmDataDelay, d.Data) << d.Count;
  }
}

}  // namespace
