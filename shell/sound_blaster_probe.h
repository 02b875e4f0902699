// The shell's own look for a Sound Blaster at 220h, made once at start-up before the music kit
// takes the timer over: whether the card's read-data port echoes the reset port, whether its DSP
// answers a reset and the identify command, and whether its FM chip passes the timer test. When
// the DSP answers, the processor is timed against the interval timer to set the waits kept
// between FM register writes. It talks to the hardware alone, through the port layer, and shows
// nothing.
#pragma once

#include <cstdint>

#include "platform/ports/ports.h"

extern uint16_t ProbeBasePort;  // 220h
extern uint16_t ProbeIrq;       // 7, read only by MaskIrq and UnmaskIrq
extern uint16_t FmIndexDelay;   // wait passes after an FM register index; 0 means 65536
extern uint16_t FmDataDelay;    // wait passes after an FM register value; 0 means 65536
// Turned over by every tick while the calibration runs; the counting loop reads it afresh on
// every pass.
extern volatile uint16_t TickWord;

// The result bits of ProbeSoundBlaster.
inline constexpr uint16_t ProbePortEcho = 1;  // the read-data port gave back C6h and 39h
inline constexpr uint16_t ProbeFmFound = 2;   // the FM timer test passed
inline constexpr uint16_t ProbeDspFound = 4;  // the DSP answered its reset and the identify command

void InitSoundBlasterProbe();
uint16_t ProbeSoundBlaster();

// 0 when the DSP answered its reset with AAh, 1 when it did not.
uint16_t ResetDsp();

// A byte from the DSP, or a failure when none came within 512 status reads.
struct DspByte {
  uint8_t Value;
  bool Failed;
};
DspByte ReadDspTimed();
// True when the DSP stayed busy for 512 status reads; the byte is then not written.
bool WriteDspTimed(uint8_t value);
// True when the top three bits of the FM status did not become those of the expected byte
// within 64 reads.
bool WaitFmStatus(uint8_t expected);
void WriteFmRegister(uint8_t fmRegister, uint8_t value);

// Counts the passes of one timer tick period at divisor 7000 and sets the two FM waits from it.
void CalibrateFmDelay();
// The two FM waits from a count of passes: 9/1024 of it and seven times that, in 16 bits.
void SetFmDelays(uint16_t count);
// The timer's interrupt handler while the calibration runs.
void CalibrationTick();
void SetTimer0(uint16_t divisor);
FarPointer GetVector(uint8_t number);
void SetVector(uint8_t number, FarPointer handler);

// Offered beside the probe, used by nothing: the DSP's read and write without a limit, and the
// card's interrupt line unmasked and masked.
uint8_t ReadDsp();
void WriteDsp(uint8_t value);
void UnmaskIrq();
void MaskIrq();
