#include "platform/ports/sound_blaster.h"

#include "platform/machine/machine.h"

namespace {

constexpr uint8_t DspResetAnswer = 0xAA;
constexpr uint8_t DspIdentify = 0xE0;  // answers the complement of its data byte
constexpr uint8_t DspVersion = 0xE1;   // answers the major, then the minor version
constexpr uint8_t DspMajorVersion = 2;
constexpr uint8_t DspMinorVersion = 1;

constexpr uint8_t FmTimer1CountRegister = 0x02;
constexpr uint8_t FmTimer2CountRegister = 0x03;
constexpr uint8_t FmTimerControlRegister = 0x04;
constexpr uint8_t FmResetFlags = 0x80;  // in the control register: the other bits do nothing then
constexpr uint8_t FmMaskTimer1 = 0x40;
constexpr uint8_t FmMaskTimer2 = 0x20;
constexpr uint8_t FmStartTimer2 = 0x02;
constexpr uint8_t FmStartTimer1 = 0x01;

constexpr uint64_t Timer1StepNanos = 80000;
constexpr uint64_t Timer2StepNanos = 320000;

constexpr uint8_t NoByte = 0xFF;  // what a port of the card without a meaning reads

}  // namespace

uint64_t SoundBlasterCard::Now() { return MachineNanos() + ++Accesses * AccessNanos; }

uint8_t SoundBlasterCard::In(uint16_t offset) {
  uint64_t now = Now();
  switch (offset) {
    case FmStatusPort:
      return FmStatus(now);
    case DspReadDataPort:
      if (AnswerCount > 0) {
        LastAnswer = Answers[0];
        for (int i = 1; i < AnswerCount; ++i) Answers[i - 1] = Answers[i];
        --AnswerCount;
      }
      return LastAnswer;  // with nothing waiting, the byte read last
    case DspWritePort:
      return 0x7F;  // bit 7 clear: ready for a command or data byte
    case DspReadStatusPort:
      return AnswerCount > 0 && !ResetHeld ? 0xFF : 0x7F;  // bit 7: a byte is waiting
    default:
      return NoByte;
  }
}

void SoundBlasterCard::Out(uint16_t offset, uint8_t value) {
  uint64_t now = Now();
  switch (offset) {
    case DspResetPort:
      if ((value & 1) != 0) {
        ResetHeld = true;
        AnswerCount = 0;
        CommandWaitingForData = 0;
      } else if (ResetHeld) {
        ResetHeld = false;
        DspAnswer(DspResetAnswer);
      }
      break;
    case FmStatusPort:
      FmIndex = value;
      break;
    case FmDataPort:
      WriteFmRegister(value, now);
      break;
    case DspWritePort:
      if (!ResetHeld) DspCommand(value);
      break;
    default:
      break;
  }
}

void SoundBlasterCard::DspAnswer(uint8_t value) {
  if (AnswerCount < static_cast<int>(sizeof Answers)) Answers[AnswerCount++] = value;
}

// Identify and version are the commands a program looks for a card with; every other command
// is taken and does nothing.
void SoundBlasterCard::DspCommand(uint8_t value) {
  if (CommandWaitingForData == DspIdentify) {
    CommandWaitingForData = 0;
    DspAnswer(static_cast<uint8_t>(~value));
    return;
  }
  if (value == DspIdentify) {
    CommandWaitingForData = DspIdentify;
  } else if (value == DspVersion) {
    DspAnswer(DspMajorVersion);
    DspAnswer(DspMinorVersion);
  }
}

void SoundBlasterCard::RunTimer(FmTimer& timer, uint64_t stepNanos, uint64_t now) {
  if (!timer.Running || now < timer.NextOverflow) return;
  uint64_t period = (256u - timer.Count) * stepNanos;
  uint64_t overflows = (now - timer.NextOverflow) / period + 1;
  timer.NextOverflow += overflows * period;
  if (!timer.Masked) timer.Expired = true;
}

void SoundBlasterCard::RunTimers(uint64_t now) {
  RunTimer(Timer1, Timer1StepNanos, now);
  RunTimer(Timer2, Timer2StepNanos, now);
}

void SoundBlasterCard::WriteFmRegister(uint8_t value, uint64_t now) {
  RunTimers(now);
  switch (FmIndex) {
    case FmTimer1CountRegister:
      Timer1.Count = value;
      break;
    case FmTimer2CountRegister:
      Timer2.Count = value;
      break;
    case FmTimerControlRegister: {
      if ((value & FmResetFlags) != 0) {
        Timer1.Expired = false;
        Timer2.Expired = false;
        break;
      }
      auto control = [now](FmTimer& timer, bool start, bool mask, uint64_t stepNanos) {
        timer.Masked = mask;
        if (start && !timer.Running) timer.NextOverflow = now + (256u - timer.Count) * stepNanos;
        timer.Running = start;
      };
      control(Timer1, (value & FmStartTimer1) != 0, (value & FmMaskTimer1) != 0, Timer1StepNanos);
      control(Timer2, (value & FmStartTimer2) != 0, (value & FmMaskTimer2) != 0, Timer2StepNanos);
      break;
    }
    default:
      break;  // the sound registers: nothing is heard from this chip
  }
}

uint8_t SoundBlasterCard::FmStatus(uint64_t now) {
  RunTimers(now);
  uint8_t status = 0;
  if (Timer1.Expired) status |= 0x40;
  if (Timer2.Expired) status |= 0x20;
  if (status != 0) status |= 0x80;
  return status;
}
