// A card for the slot at 220h made of the parts a test asks for, counting what the probe does
// with it; its ports lie at the offsets of the emulated card's.
#pragma once

#include <cstdint>

#include "platform/ports/pc_hardware.h"
#include "platform/ports/sound_blaster.h"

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

  static FakeCard Made(uint8_t fill, bool dsp, bool fm, bool echo) {
    FakeCard card;
    card.Fill = fill;
    card.Dsp = dsp;
    card.Fm = fm;
    card.Echo = echo;
    return card;
  }

  uint8_t In(uint16_t offset) override {
    switch (offset) {
      case SoundBlasterCard::FmStatusPort:
        ++FmStatusReads;
        if (Fm) return Timer1Expired ? 0xC0 : 0x00;
        return Fill;
      case SoundBlasterCard::DspReadDataPort:
        if (Echo) return LastResetByte;
        if (Dsp && Waiting) {
          Waiting = false;
          return Answer;
        }
        return Fill;
      case SoundBlasterCard::DspWritePort:
        return Dsp ? 0x7F : Fill;
      case SoundBlasterCard::DspReadStatusPort:
        ++DspStatusReads;
        if (Dsp) return Waiting ? 0xFF : 0x7F;
        return Fill;
      default:
        return Fill;
    }
  }
  void Out(uint16_t offset, uint8_t value) override {
    if (offset == SoundBlasterCard::DspResetPort) {
      if (Dsp && (LastResetByte & 1) != 0 && (value & 1) == 0) Give(0xAA);
      LastResetByte = value;
    } else if (offset == SoundBlasterCard::FmStatusPort) {
      FmIndex = value;
    } else if (offset == SoundBlasterCard::FmDataPort) {
      ++FmRegisterWrites;
      if (FmIndex == 0x04) Timer1Expired = value == 0x21;
    } else if (offset == SoundBlasterCard::DspWritePort && Dsp) {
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
