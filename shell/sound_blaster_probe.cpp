#include "shell/sound_blaster_probe.h"

uint16_t ProbeBasePort = 0;
uint16_t ProbeIrq = 0;
uint16_t FmIndexDelay = 0;
uint16_t FmDataDelay = 0;
volatile uint16_t TickWord = 0;

namespace {

// The tick's word as the loops read it, afresh on every pass. The thread sanitizer holds a signal
// back until the thread passes one of its own hooks, of which an atomic load is one: in that
// build the tick is read so, or the loops would never see it.
inline uint16_t TickWordNow() {
#if defined(__SANITIZE_THREAD__)
  return __atomic_load_n(&TickWord, __ATOMIC_RELAXED);
#else
  return TickWord;
#endif
}

// The card's ports, from its base.
constexpr uint16_t DspResetPort = 0x6;
constexpr uint16_t FmStatusPort = 0x8;  // written: the FM register index
constexpr uint16_t FmValuePort = 0x9;
constexpr uint16_t DspReadDataPort = 0xA;
constexpr uint16_t DspWritePort = 0xC;  // read: bit 7 set while the DSP is busy
constexpr uint16_t DspReadStatusPort = 0xE;  // bit 7 set when a byte is waiting

constexpr uint8_t DspIdentify = 0xE0;
constexpr uint8_t IdentifyByte = 0xC6;
constexpr uint8_t IdentifyAnswer = 0x39;  // the complement of IdentifyByte
constexpr uint8_t DspResetAnswer = 0xAA;

constexpr int DspStatusReads = 512;
constexpr int DspResetReads = 32;
constexpr int FmStatusReads = 64;
constexpr uint16_t CalibrationDivisor = 7000;

uint8_t CardIn(uint16_t offset) { return PortIn(static_cast<uint16_t>(ProbeBasePort + offset)); }
void CardOut(uint16_t offset, uint8_t value) { PortOut(static_cast<uint16_t>(ProbeBasePort + offset), value); }

// The calibration rests on one equality: a pass of this wait and a pass of the counting loop
// below take the same time. Each is a no-operation, one step of a 16-bit counter, one test and
// one branch back, written out so that no optimiser can drop or shorten either.
void WaitPasses(uint16_t passes) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile(
      "1:\n\t"
      "nop\n\t"
      "decw %w0\n\t"
      "testw %w0, %w0\n\t"
      "jnz 1b"
      : "+r"(passes)
      :
      : "cc");
#else
  do {
    asm volatile("nop" : "+r"(passes));
    --passes;
  } while (passes != 0);
#endif
}

// Counts passes until TickWord is no longer 0, reading it from memory on every pass.
uint16_t CountPassesUntilTick() {
  uint16_t count = 0;
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__SANITIZE_THREAD__)
  asm volatile(
      "1:\n\t"
      "nop\n\t"
      "incw %w0\n\t"
      "cmpw $0, %1\n\t"
      "je 1b"
      : "+r"(count)
      : "m"(TickWord)
      : "cc", "memory");
#else
  do {
    asm volatile("nop" : "+r"(count));
    ++count;
  } while (TickWordNow() == 0);
#endif
  return count;
}

// The pause that holds the DSP in reset: an 8-bit counter from 0 down to 0 again.
void ResetPause() {
  uint8_t counter = 0;
  do {
    asm volatile("" : "+r"(counter));
    --counter;
  } while (counter != 0);
}

}  // namespace

void InitSoundBlasterProbe() {
  ProbeBasePort = 0x220;
  ProbeIrq = 7;
}

uint16_t ProbeSoundBlaster() {
  uint16_t result = 0;
  // The echo test: a read-data port that gives back what the reset port was given is no DSP.
  bool echoes = false;
  CardOut(DspResetPort, 0xC6);
  CardOut(DspReadDataPort, 0x00);
  if (CardIn(DspReadDataPort) == 0xC6) {
    CardOut(DspResetPort, 0x39);
    CardOut(DspReadDataPort, 0x00);
    echoes = CardIn(DspReadDataPort) == 0x39;
  }
  if (echoes) {
    result = ProbePortEcho;
  } else if (ResetDsp() == 0 && !WriteDspTimed(DspIdentify) && !WriteDspTimed(IdentifyByte)) {
    DspByte answer = ReadDspTimed();
    if (!answer.Failed && answer.Value == IdentifyAnswer) {
      result = ProbeDspFound;
      CalibrateFmDelay();
    }
  }

  // The FM timer test, with whatever waits are set: reset both timers, see the status clear,
  // run timer 1 from FFh and see its flag with the interrupt flag.
  WriteFmRegister(0x01, 0x00);
  WriteFmRegister(0x04, 0x60);
  WriteFmRegister(0x04, 0x80);
  if (WaitFmStatus(0x00)) return result;
  WriteFmRegister(0x02, 0xFF);
  WriteFmRegister(0x04, 0x21);
  if (WaitFmStatus(0xC0)) return result;
  WriteFmRegister(0x04, 0x60);
  WriteFmRegister(0x04, 0x80);
  return static_cast<uint16_t>(result + ProbeFmFound);
}

uint16_t ResetDsp() {
  CardOut(DspResetPort, 0x01);
  ResetPause();
  CardOut(DspResetPort, 0x00);
  for (int attempt = 0; attempt < DspResetReads; ++attempt) {
    DspByte answer = ReadDspTimed();
    if (!answer.Failed && answer.Value == DspResetAnswer) return 0;
  }
  return 1;
}

DspByte ReadDspTimed() {
  for (int read = 0; read < DspStatusReads; ++read) {
    if ((CardIn(DspReadStatusPort) & 0x80) != 0) return DspByte{CardIn(DspReadDataPort), false};
  }
  return DspByte{0, true};
}

bool WriteDspTimed(uint8_t value) {
  for (int read = 0; read < DspStatusReads; ++read) {
    if ((CardIn(DspWritePort) & 0x80) == 0) {
      CardOut(DspWritePort, value);
      return false;
    }
  }
  return true;
}

bool WaitFmStatus(uint8_t expected) {
  for (int read = 0; read < FmStatusReads; ++read) {
    if ((CardIn(FmStatusPort) & 0xE0) == (expected & 0xE0)) return false;
  }
  return true;
}

void WriteFmRegister(uint8_t fmRegister, uint8_t value) {
  CardOut(FmStatusPort, fmRegister);
  WaitPasses(FmIndexDelay);
  CardOut(FmValuePort, value);
  WaitPasses(FmDataDelay);
}

void CalibrateFmDelay() {
  FarPointer keptVector = GetVector(TimerInterrupt);
  DisableInterrupts();
  uint8_t keptMask = PortIn(InterruptMaskPort);
  PortOut(InterruptMaskPort, 0xFE);  // only the timer's line
  SetTimer0(CalibrationDivisor);     // a tick every 5.8667 ms
  SetVector(TimerInterrupt, InterruptHandlerAddress(CalibrationTick));
  TickWord = 0;
  EnableInterrupts();
  // The first tick sets the word, the second clears it; the count runs to the third.
  while (TickWordNow() == 0) {
  }
  while (TickWordNow() != 0) {
  }
  uint16_t count = CountPassesUntilTick();
  DisableInterrupts();
  PortOut(InterruptMaskPort, keptMask);
  // The timer is given back at 65535, not at the 65536 the BIOS had set.
  SetTimer0(0xFFFF);
  EnableInterrupts();
  SetVector(TimerInterrupt, keptVector);
  SetFmDelays(count);
}

// The arithmetic is 16-bit throughout: a count above 7281 wraps when multiplied by 9, and the
// waits then come out short, or as 65536 passes where they come out 0.
void SetFmDelays(uint16_t count) {
  FmIndexDelay = static_cast<uint16_t>(static_cast<uint16_t>(count * 9u) >> 10);
  FmDataDelay = static_cast<uint16_t>(FmIndexDelay * 7u);
}

// It does not pass the tick on to the handler it stands in for.
void CalibrationTick() {
  TickWord = static_cast<uint16_t>(~TickWord);
  PortOut(InterruptCommandPort, EndOfInterrupt);
}

void SetTimer0(uint16_t divisor) {
  PortOut(TimerModePort, 0x36);  // channel 0, low byte then high byte, square wave, binary
  PortOut(TimerChannel0Port, static_cast<uint8_t>(divisor & 0xFF));
  PortOut(TimerChannel0Port, static_cast<uint8_t>(divisor >> 8));
}

FarPointer GetVector(uint8_t number) {
  InterruptState state = SaveInterruptState();
  DisableInterrupts();
  FarPointer vector = ReadInterruptVector(number);
  RestoreInterruptState(state);
  return vector;
}

void SetVector(uint8_t number, FarPointer handler) {
  InterruptState state = SaveInterruptState();
  DisableInterrupts();
  WriteInterruptVector(number, handler);
  RestoreInterruptState(state);
}

uint8_t ReadDsp() {
  while ((CardIn(DspReadStatusPort) & 0x80) == 0) {
  }
  return CardIn(DspReadDataPort);
}

void WriteDsp(uint8_t value) {
  while ((CardIn(DspWritePort) & 0x80) != 0) {
  }
  CardOut(DspWritePort, value);
}

void UnmaskIrq() {
  InterruptState state = SaveInterruptState();
  DisableInterrupts();
  PortOut(InterruptMaskPort, static_cast<uint8_t>(PortIn(InterruptMaskPort) & ~(1u << ProbeIrq)));
  RestoreInterruptState(state);
}

void MaskIrq() {
  InterruptState state = SaveInterruptState();
  DisableInterrupts();
  PortOut(InterruptMaskPort, static_cast<uint8_t>(PortIn(InterruptMaskPort) | (1u << ProbeIrq)));
  RestoreInterruptState(state);
}
