// What each of the PC's sound outputs makes of the mixer's samples: the rate it plays them at,
// its resolution, and what lies between it and the ear. Each output renders host frames (mono,
// 16-bit, at the host's rate) from the mixer's samples, taking them as the device would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/music/music.h"

// The mixer's samples, one after the other, at the rate the output asked for.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  virtual int16_t Next() = 0;
};

class DeviceOutput {
 public:
  virtual ~DeviceOutput() = default;
  virtual void Render(SampleSource& mix, int16_t* frames, size_t count) = 0;
};

// The rate the mixer runs at for a device set to a rate: the rate itself, but for the Sound
// Blaster the rate its time constant allows.
unsigned DeviceMixRate(SoundDeviceCode device, unsigned rate);
// The whole output of a device (0 PC speaker, 1..3 D/A converter, 7 Sound Blaster, 11..13 Sound
// Source; any other code is silent) at a rate, for a host rate.
std::unique_ptr<DeviceOutput> MakeDeviceOutput(SoundDeviceCode device, unsigned rate, unsigned hostRate);

// The timer's input clock, which sets the speaker's pulse widths.
inline constexpr unsigned TimerClockHz = 1193182;
// The distinct pulse widths the speaker has at a rate: min(1193182 / rate, 64).
unsigned SpeakerLevels(unsigned rate);
// The Sound Blaster's time constant for a rate, 256 - 1000000 / rate (never below 0), and the
// rate it gives, 1000000 / (256 - time constant).
unsigned SoundBlasterTimeConstant(unsigned rate);
double SoundBlasterRate(unsigned timeConstant);
// The Sound Source reads its queue at a fixed rate, whatever the rate it is fed at.
inline constexpr unsigned SoundSourceReadRate = 7000;
inline constexpr size_t SoundSourceQueueSize = 16;

// The stages, each by itself (the tests look at them without the analog parts behind them).

// The speaker as the timer drives it: one pulse per sample period, high for the sample's share
// of the period in SpeakerLevels(rate) steps, low for the rest; each host frame is the pulse
// train's mean over its span, so nothing is lost between the two clocks.
std::unique_ptr<DeviceOutput> MakeSpeakerPulses(unsigned rate, unsigned hostRate);
// A D/A converter fed 8-bit unsigned samples at rateNumerator / rateDenominator samples a
// second: each one stands until the next.
std::unique_ptr<DeviceOutput> MakeHeldSamples(uint32_t rateNumerator, uint32_t rateDenominator, unsigned hostRate);
// The Sound Source: written at the rate into a 16-sample queue (a write to a full queue is lost),
// read at 7 kHz (an empty queue gives its last sample again), 8 bits.
std::unique_ptr<DeviceOutput> MakeSoundSourceQueue(unsigned rate, unsigned hostRate);
