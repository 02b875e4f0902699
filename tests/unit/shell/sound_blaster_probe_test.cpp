// The Sound Blaster probe against cards in the slot at 220h: fakes that answer as an empty bus,
// a bus of zeros, an FM chip alone, a card with both, and ports that echo, each with and without
// an FM chip; then the emulated card. And the waits the calibration's count gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/ports/pc_hardware.h"
#include "platform/ports/ports.h"
#include "platform/ports/sound_blaster.h"
#include "shell/sound_blaster_probe.h"
#include "tests/support/test_machine.h"

namespace {

// A card made of the parts a row asks for; it counts what the probe does with it.
class FakeCard : public PortDevice {
 public:
  uint8_t Fill = 0xFF;  // what a port without an answer reads
  bool Dsp = false;     // answers a reset with AAh and the identify command with the complement
  bool Fm = false;      // an FM chip whose timer 1 runs out at once
  bool Echo = false;    // the read-data port gives back what the reset port was given

  int FmRegisterWrites = 0;
  int FmStatusReads = 0;
  int DspStatusReads = 0;
  uint8_t LastResetByte = 0;

  uint8_t In(uint16_t offset) override {
    switch (offset) {
      case 0x8:
        ++FmStatusReads;
        if (Fm) return Timer1Expired ? 0xC0 : 0x00;
        return Fill;
      case 0xA:
        if (Echo) return LastResetByte;
        if (Dsp && Waiting) {
          Waiting = false;
          return Answer;
        }
        return Fill;
      case 0xC:
        return Dsp ? 0x7F : Fill;
      case 0xE:
        ++DspStatusReads;
        if (Dsp) return Waiting ? 0xFF : 0x7F;
        return Fill;
      default:
        return Fill;
    }
  }
  void Out(uint16_t offset, uint8_t value) override {
    if (offset == 0x6) {
      if (Dsp && (LastResetByte & 1) != 0 && (value & 1) == 0) Give(0xAA);
      LastResetByte = value;
    } else if (offset == 0x8) {
      FmIndex = value;
    } else if (offset == 0x9) {
      ++FmRegisterWrites;
      if (FmIndex == 0x04) Timer1Expired = value == 0x21;
    } else if (offset == 0xC && Dsp) {
      if (Identifying) Give(static_cast<uint8_t>(~value));
      Identifying = value == 0xE0;
    }
  }

 private:
  void Give(uint8_t value) {
    Answer = value;
    Waiting = true;
  }
  uint8_t Answer = 0;
  bool Waiting = false;
  bool Identifying = false;
  uint8_t FmIndex = 0;
  bool Timer1Expired = false;
};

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

FakeCard Card(uint8_t fill, bool dsp, bool fm, bool echo) {
  FakeCard card;
  card.Fill = fill;
  card.Dsp = dsp;
  card.Fm = fm;
  card.Echo = echo;
  return card;
}

TEST_F(SoundBlasterProbe, ResultsCalibrationAndFmWritesOfEachKindOfCard) {
  ProbeCase cases[] = {
      // Reset: 32 tries, each seeing a byte at once that is not AAh; FM: 64 reads of E0h.
      {"every port FFh", Card(0xFF, false, false, false), 0, false, 3, 32, 64},
      // Reset: 32 tries of 512 status reads each; FM: the first wait passes, the second fails.
      {"every port 00h", Card(0x00, false, false, false), 0, false, 5, 32 * 512, 1 + 64},
      {"an FM chip alone", Card(0xFF, false, true, false), ProbeFmFound, false, 7, 32, 2},
      {"a DSP and an FM chip", Card(0xFF, true, true, false), ProbeDspFound | ProbeFmFound, true, 7, 2, 2},
      {"ports that echo", Card(0xFF, false, false, true), ProbePortEcho, false, 3, 0, 64},
      {"ports that echo and an FM chip", Card(0xFF, false, true, true), ProbePortEcho | ProbeFmFound, false, 7, 0, 2},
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
