// The emulated Sound Blaster 2.0 in the card slot at 220h: its digital sound processor (reset,
// identify, version) and the FM chip's two timers with their status. No sound comes from it:
// the music kit plays through the host's audio on its own.
#pragma once

#include <cstdint>

#include "platform/ports/pc_hardware.h"

class SoundBlasterCard : public PortDevice {
 public:
  uint8_t In(uint16_t offset) override;
  void Out(uint16_t offset, uint8_t value) override;

  // The card's ports, by offset from the base.
  static constexpr uint16_t DspResetPort = 0x6;
  static constexpr uint16_t FmStatusPort = 0x8;  // written: the FM register index
  static constexpr uint16_t FmDataPort = 0x9;
  static constexpr uint16_t DspReadDataPort = 0xA;
  static constexpr uint16_t DspWritePort = 0xC;  // read: the write status
  static constexpr uint16_t DspReadStatusPort = 0xE;

  // Every access to the card takes it this long on its own clock, on top of machine time: an
  // access and the instructions around it on the 12 MHz AT the issue asks for. A host reads a
  // port in nanoseconds, and a program polling the FM status a fixed number of times must see
  // the chip's timers run as it would there.
  static constexpr uint64_t AccessNanos = 2000;

 private:
  // The FM chip's timer: 80 microseconds a step for timer 1, 320 for timer 2, running from its
  // count up to 256, then again from its count; an overflow while it is not masked sets its flag.
  struct FmTimer {
    uint8_t Count = 0;
    bool Running = false;
    bool Masked = false;
    bool Expired = false;
    uint64_t NextOverflow = 0;
  };
  void RunTimer(FmTimer& timer, uint64_t stepNanos, uint64_t now);
  void RunTimers(uint64_t now);
  void WriteFmRegister(uint8_t value, uint64_t now);
  uint8_t FmStatus(uint64_t now);

  void DspCommand(uint8_t value);
  void DspAnswer(uint8_t value);

  uint64_t Now();
  uint64_t Accesses = 0;

  // The DSP.
  bool ResetHeld = false;
  uint8_t Answers[4] = {};
  int AnswerCount = 0;
  uint8_t LastAnswer = 0;
  uint8_t CommandWaitingForData = 0;

  // The FM chip.
  uint8_t FmIndex = 0;
  FmTimer Timer1;
  FmTimer Timer2;
};
