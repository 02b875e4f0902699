#include "platform/music/device_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

constexpr unsigned SoundBlasterClock = 1000000;

// The time constant is a byte: a rate whose divisor 1000000 / rate does not fit it is slower
// than the card can play.
bool BelowSlowestRate(unsigned rate) { return rate == 0 || SoundBlasterClock / rate >= 256; }

// The ticks of a clock of numerator / denominator Hz, counted in frames of the host's clock.
class RateClock {
 public:
  RateClock(uint64_t numerator, uint64_t denominator, uint64_t hostRate)
      : Step(numerator), Period(denominator * hostRate), Phase(Period - std::min(Step, Period)) {}
  // One host frame on: how many ticks fell into it. The first frame has the first tick.
  unsigned Advance() {
    Phase += Step;
    unsigned ticks = 0;
    while (Phase >= Period) {
      Phase -= Period;
      ++ticks;
    }
    return ticks;
  }

 private:
  uint64_t Step;
  uint64_t Period;
  uint64_t Phase;
};

uint8_t EightBitUnsigned(int16_t sample) { return static_cast<uint8_t>((sample >> 8) + 128); }
int16_t FromEightBitUnsigned(uint8_t sample) { return static_cast<int16_t>((static_cast<int>(sample) - 128) * 256); }

int16_t Clamp16(double value) {
  return static_cast<int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

// Simple analog stages at the host's rate: one-pole and two-pole (biquad) low-passes.
class OnePoleLowPass {
 public:
  OnePoleLowPass(double cutoff, unsigned hostRate)
      : Coefficient(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / hostRate)) {}
  double Filter(double input) { return State += Coefficient * (input - State); }

 private:
  double Coefficient;
  double State = 0.0;
};

class BiquadLowPass {
 public:
  BiquadLowPass(double cutoff, double quality, unsigned hostRate) {
    double omega = 2.0 * std::numbers::pi * std::min(cutoff, 0.45 * hostRate) / hostRate;
    double alpha = std::sin(omega) / (2.0 * quality);
    double cosine = std::cos(omega);
    double a0 = 1.0 + alpha;
    B0 = (1.0 - cosine) / 2.0 / a0;
    B1 = (1.0 - cosine) / a0;
    B2 = B0;
    A1 = -2.0 * cosine / a0;
    A2 = (1.0 - alpha) / a0;
  }
  double Filter(double input) {
    double output = B0 * input + B1 * X1 + B2 * X2 - A1 * Y1 - A2 * Y2;
    X2 = X1;
    X1 = input;
    Y2 = Y1;
    Y1 = output;
    return output;
  }

 private:
  double B0, B1, B2, A1, A2;
  double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// A source slower than the device's clock, read by that clock: each read gives the sample that
// stands at that moment.
class HeldSource : public SampleSource {
 public:
  HeldSource(SampleSource& source, unsigned sourceRate, uint32_t readNumerator, uint32_t readDenominator)
      : Source(source), Clock(static_cast<uint64_t>(sourceRate) * readDenominator, 1, readNumerator) {}
  int16_t Next() override {
    for (unsigned ticks = Clock.Advance(); ticks > 0; --ticks) Current = Source.Next();
    return Current;
  }

 private:
  SampleSource& Source;
  RateClock Clock;
  int16_t Current = 0;
};

class SpeakerPulses : public DeviceOutput {
 public:
  SpeakerPulses(unsigned rate, unsigned hostRate)
      : Levels(SpeakerLevels(rate)), PeriodUnits(hostRate), FrameUnits(std::min(rate, hostRate)) {}

  void Render(SampleSource& mix, int16_t* frames, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      // The frame spans FrameUnits of the pulse period's PeriodUnits; it may reach into the next.
      uint64_t high = 0;
      uint64_t left = FrameUnits;
      while (left > 0) {
        if (Position == PeriodUnits || !Started) NextPulse(mix);
        uint64_t span = std::min<uint64_t>(left, PeriodUnits - Position);
        uint64_t end = Position + span;
        if (Position < HighUnits) high += std::min<uint64_t>(end, HighUnits) - Position;
        Position = end;
        left -= span;
      }
      double share = static_cast<double>(high) / FrameUnits;
      frames[i] = Clamp16((2.0 * share - 1.0) * PulseAmplitude);
    }
  }

 private:
  static constexpr double PulseAmplitude = 16000.0;

  void NextPulse(SampleSource& mix) {
    int32_t sample = mix.Next();
    uint64_t level = (static_cast<uint64_t>(sample + 32768) * Levels) >> 16;  // 0 .. Levels - 1
    HighUnits = Levels > 1 ? level * PeriodUnits / (Levels - 1) : PeriodUnits / 2;
    Position = 0;
    Started = true;
  }

  unsigned Levels;
  uint64_t PeriodUnits;
  uint64_t FrameUnits;
  uint64_t Position = 0;
  uint64_t HighUnits = 0;
  bool Started = false;
};

class HeldSamples : public DeviceOutput {
 public:
  HeldSamples(uint32_t rateNumerator, uint32_t rateDenominator, unsigned hostRate)
      : Clock(rateNumerator, rateDenominator, hostRate) {}
  void Render(SampleSource& mix, int16_t* frames, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      for (unsigned ticks = Clock.Advance(); ticks > 0; --ticks) Current = FromEightBitUnsigned(EightBitUnsigned(mix.Next()));
      frames[i] = Current;
    }
  }

 private:
  RateClock Clock;
  int16_t Current = 0;
};

class SoundSourceQueue : public DeviceOutput {
 public:
  SoundSourceQueue(unsigned rate, unsigned hostRate)
      : WriteStep(static_cast<int64_t>(SoundSourceReadRate) * hostRate),
        ReadStep(static_cast<int64_t>(rate) * hostRate),
        FrameStep(static_cast<int64_t>(rate) * SoundSourceReadRate) {}

  // Time runs in units of 1 / (rate * 7000 * hostRate) s, from the current frame's start; a frame
  // shows what was read up to its start.
  void Render(SampleSource& mix, int16_t* frames, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      while (NextWrite <= 0 || NextRead <= 0) {
        if (NextWrite <= NextRead) {
          Write(EightBitUnsigned(mix.Next()));
          NextWrite += WriteStep;
        } else {
          Read();
          NextRead += ReadStep;
        }
      }
      frames[i] = FromEightBitUnsigned(Output);
      NextWrite -= FrameStep;
      NextRead -= FrameStep;
    }
  }

 private:
  void Write(uint8_t sample) {
    if (Count == Queue.size()) return;
    Queue[(Head + Count) % Queue.size()] = sample;
    ++Count;
  }
  void Read() {
    if (Count == 0) return;
    Output = Queue[Head];
    Head = (Head + 1) % Queue.size();
    --Count;
  }

  int64_t WriteStep;
  int64_t ReadStep;
  int64_t FrameStep;
  int64_t NextWrite = 0;
  int64_t NextRead = 0;
  std::array<uint8_t, SoundSourceQueueSize> Queue{};
  size_t Head = 0;
  size_t Count = 0;
  uint8_t Output = 128;
};

// The speaker's cone and the Sound Source's output filter, after their stages.
class SpeakerCone : public DeviceOutput {
 public:
  SpeakerCone(unsigned rate, unsigned hostRate)
      : Pulses(rate, hostRate), Stages{{{ConeCutoff, hostRate}, {ConeCutoff, hostRate}, {ConeCutoff, hostRate}}} {}
  void Render(SampleSource& mix, int16_t* frames, size_t count) override {
    Pulses.Render(mix, frames, count);
    for (size_t i = 0; i < count; ++i) {
      double value = frames[i];
      for (OnePoleLowPass& stage : Stages) value = stage.Filter(value);
      frames[i] = Clamp16(value);
    }
  }

 private:
  // A small cone: the pulse carrier at the sample rate is heard, but damped.
  static constexpr double ConeCutoff = 3500.0;
  SpeakerPulses Pulses;
  std::array<OnePoleLowPass, 3> Stages;
};

class FilteredSoundSource : public DeviceOutput {
 public:
  FilteredSoundSource(unsigned rate, unsigned hostRate)
      : Queue(rate, hostRate), First(FilterCutoff, 0.5412, hostRate), Second(FilterCutoff, 1.3066, hostRate) {}
  void Render(SampleSource& mix, int16_t* frames, size_t count) override {
    Queue.Render(mix, frames, count);
    for (size_t i = 0; i < count; ++i) frames[i] = Clamp16(Second.Filter(First.Filter(frames[i])));
  }

 private:
  // Four poles just below half the read rate take away the steps of the 7 kHz reads.
  static constexpr double FilterCutoff = 3200.0;
  SoundSourceQueue Queue;
  BiquadLowPass First;
  BiquadLowPass Second;
};

class SoundBlasterOutput : public DeviceOutput {
 public:
  SoundBlasterOutput(unsigned rate, unsigned hostRate)
      : Rate(rate), Divisor(256 - SoundBlasterTimeConstant(rate)), Card(SoundBlasterClock, Divisor, hostRate) {}
  void Render(SampleSource& mix, int16_t* frames, size_t count) override {
    if (!BelowSlowestRate(Rate)) {
      Card.Render(mix, frames, count);  // the mixer runs at the card's rate: a sample a tick
      return;
    }
    // Below the card's slowest rate the mixer runs at the rate set and the card reads it held.
    if (!Held) Held.emplace(mix, Rate, SoundBlasterClock, Divisor);
    Card.Render(*Held, frames, count);
  }

 private:
  unsigned Rate;
  uint32_t Divisor;
  HeldSamples Card;
  std::optional<HeldSource> Held;
};

class SilentOutput : public DeviceOutput {
 public:
  void Render(SampleSource&, int16_t* frames, size_t count) override { std::fill(frames, frames + count, int16_t{0}); }
};

}  // namespace

unsigned SpeakerLevels(unsigned rate) { return std::max(2u, std::min(TimerClockHz / std::max(rate, 1u), 64u)); }

unsigned SoundBlasterTimeConstant(unsigned rate) {
  if (BelowSlowestRate(rate)) return 0;
  return 256 - SoundBlasterClock / rate;
}

double SoundBlasterRate(unsigned timeConstant) { return static_cast<double>(SoundBlasterClock) / (256 - timeConstant); }

unsigned DeviceMixRate(SoundDeviceCode device, unsigned rate) {
  if ((device & 0xFF) != SoundBlasterDevice || BelowSlowestRate(rate)) return rate;
  return static_cast<unsigned>(std::lround(SoundBlasterRate(SoundBlasterTimeConstant(rate))));
}

std::unique_ptr<DeviceOutput> MakeSpeakerPulses(unsigned rate, unsigned hostRate) {
  return std::make_unique<SpeakerPulses>(rate, hostRate);
}

std::unique_ptr<DeviceOutput> MakeHeldSamples(uint32_t rateNumerator, uint32_t rateDenominator, unsigned hostRate) {
  return std::make_unique<HeldSamples>(rateNumerator, rateDenominator, hostRate);
}

std::unique_ptr<DeviceOutput> MakeSoundSourceQueue(unsigned rate, unsigned hostRate) {
  return std::make_unique<SoundSourceQueue>(rate, hostRate);
}

std::unique_ptr<DeviceOutput> MakeDeviceOutput(SoundDeviceCode device, unsigned rate, unsigned hostRate) {
  switch (device & 0xFF) {
    case PcSpeakerDevice:
      return std::make_unique<SpeakerCone>(rate, hostRate);
    case 1:
    case 2:
    case 3:
      return std::make_unique<HeldSamples>(rate, 1, hostRate);
    case SoundBlasterDevice:
      return std::make_unique<SoundBlasterOutput>(rate, hostRate);
    case 11:
    case 12:
    case 13:
      return std::make_unique<FilteredSoundSource>(rate, hostRate);
    default:
      return std::make_unique<SilentOutput>();
  }
}
