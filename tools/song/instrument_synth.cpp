#include "tools/song/instrument_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Rate = ModuleSampleRate;
constexpr double TwoPi = 2 * std::numbers::pi;
// Harmonics stop below this share of the rate, so that nothing folds back.
constexpr double HighestHarmonic = 0.45;
// Time for the filters to settle once every glide has ended, before a loop may begin.
constexpr double SettleSeconds = 0.012;
// Longest blend of a loop's end into what comes before its start.
constexpr double LongestCrossfadeSeconds = 0.03;
// A sound without a loop ends with at least this fade, so it never stops with a click.
constexpr double ShortestReleaseMs = 4;

double PitchFrequency(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12); }

size_t EvenUp(double samples) {
  size_t n = static_cast<size_t>(std::ceil(std::max(0.0, samples)));
  return n + (n & 1);
}

bool HasWave(const InstrumentSource& instrument, Waveform wave) {
  for (const OscillatorLayer& layer : instrument.Layers)
    if (layer.Wave == wave) return true;
  return false;
}

double LongestRing(const InstrumentSource& instrument) {
  double ring = 0;
  for (const OscillatorLayer& layer : instrument.Layers)
    if (layer.Wave == Waveform::String) ring = std::max(ring, layer.Ring);
  return ring;
}

// Until when (seconds) the sound still changes: the envelope's way to its sustain, the pitch's
// fall and the filters' glides.
double SteadyAfter(const InstrumentSource& instrument) {
  double ms = instrument.Attack + instrument.Hold + instrument.Decay;
  ms = std::max(ms, instrument.PitchStart != 0 ? instrument.PitchTime : 0.0);
  for (const FilterStage& stage : instrument.Filters)
    if (stage.To > 0) ms = std::max(ms, stage.Over);
  return ms / 1000;
}

double SoundMs(const InstrumentSource& instrument) {
  if (instrument.Length > 0) return instrument.Length;
  // A string is cut off once it has fallen by about 40 dB; the rest would be too quiet to miss.
  if (HasWave(instrument, Waveform::String) && instrument.Sustain > 0) return 0.7 * LongestRing(instrument);
  return instrument.Attack + instrument.Hold + instrument.Decay + std::max(instrument.Release, ShortestReleaseMs);
}

// The loop's length in samples: even, near the wish, and holding a whole number of cycles of the
// tone as nearly in tune as the lengths around the wish allow.
size_t ChooseLoopLength(double frequency, double wishedSamples) {
  double period = Rate / frequency;
  size_t low = std::max<size_t>(2, EvenUp(wishedSamples - period));
  size_t high = EvenUp(wishedSamples + period);
  size_t best = low;
  double bestCents = 1e9;
  for (size_t length = low; length <= high; length += 2) {
    double cycles = std::round(frequency * length / Rate);
    if (cycles < 1) continue;
    double cents = std::fabs(1200 * std::log2(cycles * Rate / (length * frequency)));
    if (cents < bestCents - 1e-9) {
      bestCents = cents;
      best = length;
    }
  }
  return best;
}

// A band-limited wave at phase (cycles) with as many harmonics as fit below the limit.
double WaveValue(const OscillatorLayer& layer, double phase, double frequency) {
  const double theta = TwoPi * (phase - std::floor(phase));
  if (layer.Wave == Waveform::Sine) return std::sin(theta);
  int harmonics = std::max(1, static_cast<int>(HighestHarmonic * Rate / frequency));
  // sin(k theta) and cos(k theta) by the angle-addition recurrence.
  const double s1 = std::sin(theta), c1 = std::cos(theta);
  double sk = s1, ck = c1;
  double value = 0;
  const double width = layer.Width / 100;
  for (int k = 1; k <= harmonics; ++k) {
    switch (layer.Wave) {
      case Waveform::Saw: value += sk / k; break;
      case Waveform::Square:
        if (k & 1) value += sk / k;
        break;
      case Waveform::Triangle:
        if (k & 1) value += ((k / 2) % 2 == 0 ? sk : -sk) / (double(k) * k);
        break;
      case Waveform::Pulse: {
        // The pulse's series about its centre: cos(k(theta - pi w)) weighted by sin(k pi w) / k.
        double shift = std::numbers::pi * width * k;
        value += std::sin(shift) * (ck * std::cos(shift) + sk * std::sin(shift)) / k;
        break;
      }
      default: break;
    }
    double next = sk * c1 + ck * s1;
    ck = ck * c1 - sk * s1;
    sk = next;
  }
  switch (layer.Wave) {
    case Waveform::Saw: return value * 2 / std::numbers::pi;
    case Waveform::Square: return value * 4 / std::numbers::pi;
    case Waveform::Triangle: return value * 8 / (std::numbers::pi * std::numbers::pi);
    case Waveform::Pulse: return value * 2 / std::numbers::pi;
    default: return value;
  }
}

class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : State(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State / 2147483648.0 - 1.0;
  }

 private:
  uint32_t State;
};

uint32_t SeedOfName(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash ? hash : 1;
}

// A plucked string: one period of the string's shape at the pluck (a triangle with its apex a
// fifth of the way along, roughened by noise as the string is brighter) circulating in a delay
// line of one period, each pass through a two-point average that darkens it and a loss that
// lets it ring out in `Ring` ms. The shape, unlike a burst of noise alone, keeps its loudness
// as it settles, so the sample is loud once it is scaled to its peak. The string runs at four
// times the sample's rate: at the rate itself a high note's period is a few samples long, and
// the average would take most of its fundamental on every pass.
void AddString(const OscillatorLayer& layer, double frequency, uint32_t seed, std::vector<double>& out) {
  constexpr int Oversampling = 4;
  const double period = Oversampling * Rate / frequency;
  const double average = 0.5 * (1 - 0.9 * layer.Bright);  // weight of the older sample
  const double delay = period - average;
  // The average and the reading between two samples of the line also take from the tone on
  // every pass; the loss makes up for what they take of the fundamental, so that it is the
  // fundamental that rings for `Ring` ms (the overtones die sooner, as on a string).
  const double omega = TwoPi / period;
  const double fraction = delay - std::floor(delay);
  auto passGain = [&](double weight) { return std::sqrt(1 - 4 * weight * (1 - weight) * std::pow(std::sin(omega / 2), 2)); };
  const double wanted = std::pow(10.0, -3.0 / (layer.Ring / 1000 * frequency));
  const double loss = std::min(0.99999, wanted / (passGain(average) * passGain(fraction)));
  const size_t length = out.size() * Oversampling;
  std::vector<double> line(length, 0.0);
  NoiseSource noise(seed);
  const size_t burst = std::min(length, static_cast<size_t>(std::ceil(period)));
  std::vector<double> excitation(burst);
  double smooth = 0, mean = 0;
  const double open = (0.2 + 0.8 * layer.Bright) / Oversampling;
  constexpr double PluckPoint = 0.2;
  for (size_t i = 0; i < burst; ++i) {
    double along = (i + 0.5) / period;
    double shape = along < PluckPoint ? along / PluckPoint : (1 - along) / (1 - PluckPoint);
    smooth += open * (shape + 0.35 * layer.Bright * noise.Next() - smooth);
    excitation[i] = smooth;
    mean += smooth;
  }
  mean /= std::max<size_t>(burst, 1);
  // The line's value at a time between two samples of its past (none before its start).
  auto past = [&](size_t now, double time) {
    if (time < 0) return 0.0;
    size_t whole = static_cast<size_t>(time);
    double part = time - whole;
    double next = whole + 1 < now ? line[whole + 1] : 0.0;
    return line[whole] * (1 - part) + next * part;
  };
  for (size_t n = 0; n < length; ++n) {
    double y = n < burst ? excitation[n] - mean : 0.0;
    double newer = past(n, n - delay), older = past(n, n - delay - 1);
    y += loss * ((1 - average) * newer + average * older);
    line[n] = y;
    // Back to the sample's rate: the mean of each run of four.
    out[n / Oversampling] += layer.Level * y / Oversampling;
  }
}

// A two-pole state-variable filter (trapezoidal), its cutoff gliding exponentially.
void ApplyFilter(const FilterStage& stage, std::vector<double>& signal) {
  double ic1 = 0, ic2 = 0;
  const double k = 1 / stage.Q;
  for (size_t n = 0; n < signal.size(); ++n) {
    double cutoff = stage.From;
    if (stage.To > 0) {
      double share = std::min(1.0, n / Rate * 1000 / stage.Over);
      cutoff = stage.From * std::pow(stage.To / stage.From, share);
    }
    cutoff = std::min(cutoff, 0.45 * Rate);
    const double g = std::tan(std::numbers::pi * cutoff / Rate);
    const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v0 = signal[n];
    const double v3 = v0 - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (stage.Kind) {
      case FilterKind::Lowpass: signal[n] = v2; break;
      case FilterKind::Bandpass: signal[n] = v1; break;
      case FilterKind::Highpass: signal[n] = v0 - k * v1 - v2; break;
    }
  }
}

double EnvelopeAt(const InstrumentSource& instrument, double ms) {
  const double sustain = instrument.Sustain / 100;
  if (ms < instrument.Attack) return ms / instrument.Attack;
  ms -= instrument.Attack;
  if (ms < instrument.Hold) return 1;
  ms -= instrument.Hold;
  if (ms < instrument.Decay) return sustain + (1 - sustain) * std::pow(1 - ms / instrument.Decay, 3);
  return sustain;
}

}  // namespace

std::vector<std::string> InstrumentFaults(const InstrumentSource& instrument) {
  std::vector<std::string> faults;
  if (instrument.Layers.empty()) faults.push_back("the instrument has no oscillator (a line osc WAVE)");
  if (instrument.Loop > 0) {
    if (instrument.Sustain == 0) faults.push_back("a loop needs a sustain above 0");
    if (instrument.Length > 0) faults.push_back("a looped sound's length is the loop's: no length");
    if (instrument.ReleaseGiven) faults.push_back("a looped sound has no release: fade it in the phrase");
    if (HasWave(instrument, Waveform::String)) faults.push_back("a string rings out and cannot loop");
  } else if (instrument.Sustain > 0 && instrument.Length == 0 && !HasWave(instrument, Waveform::String)) {
    faults.push_back("a sustained sound without a loop needs a length");
  }
  if (instrument.Attack + instrument.Hold + instrument.Decay > 8000)
    faults.push_back("attack, hold and decay last more than 8000 ms");
  return faults;
}

SynthesizedSample SynthesizeInstrument(const InstrumentSource& instrument) {
  const double tone = PitchFrequency(instrument.Tone);
  std::vector<double> frequencies;
  for (const OscillatorLayer& layer : instrument.Layers)
    frequencies.push_back(tone * std::pow(2.0, (layer.Interval + layer.Detune / 100) / 12));

  SynthesizedSample sample;
  size_t total = 0;
  size_t crossfade = 0;
  if (instrument.Loop > 0) {
    const size_t loop = ChooseLoopLength(tone, instrument.Loop / 1000 * Rate);
    // Every layer is tuned to a whole number of cycles of the loop; a detuned layer beats at least
    // once a loop, so that its detune survives the rounding.
    for (size_t i = 0; i < frequencies.size(); ++i) {
      const OscillatorLayer& layer = instrument.Layers[i];
      if (layer.Wave == Waveform::Noise) continue;
      double exact = frequencies[i] * loop / Rate;
      double cycles = std::max(1.0, std::round(exact));
      double undetuned = std::max(1.0, std::round(tone * std::pow(2.0, layer.Interval / 12) * loop / Rate));
      if (layer.Detune != 0 && cycles == undetuned) cycles += layer.Detune > 0 ? 1 : (cycles > 1 ? -1 : 1);
      frequencies[i] = cycles * Rate / loop;
    }
    crossfade = std::min(loop / 2, EvenUp(LongestCrossfadeSeconds * Rate)) & ~size_t{1};
    sample.LoopStart = EvenUp((SteadyAfter(instrument) + SettleSeconds) * Rate) + crossfade;
    sample.LoopLength = loop;
    total = sample.LoopStart + loop;
  } else {
    total = EvenUp(SoundMs(instrument) / 1000 * Rate);
  }
  total = std::max<size_t>(total, 2);

  std::vector<double> signal(total, 0.0);
  const uint32_t seed = instrument.Seed ? instrument.Seed : SeedOfName(instrument.Name);
  NoiseSource noise(seed);
  std::vector<double> phases(instrument.Layers.size(), 0.0);
  for (size_t i = 0; i < instrument.Layers.size(); ++i) {
    const OscillatorLayer& layer = instrument.Layers[i];
    if (layer.Wave == Waveform::String) AddString(layer, frequencies[i], seed + static_cast<uint32_t>(i), signal);
  }
  for (size_t n = 0; n < total; ++n) {
    const double ms = n / Rate * 1000;
    double bend = 1;
    if (instrument.PitchStart != 0 && ms < instrument.PitchTime) {
      double left = 1 - ms / instrument.PitchTime;
      bend = std::pow(2.0, instrument.PitchStart * left * left / 12);
    }
    double value = 0;
    for (size_t i = 0; i < instrument.Layers.size(); ++i) {
      const OscillatorLayer& layer = instrument.Layers[i];
      if (layer.Wave == Waveform::String) continue;
      if (layer.Wave == Waveform::Noise) {
        value += layer.Level * noise.Next();
        continue;
      }
      const double frequency = frequencies[i] * bend;
      value += layer.Level * WaveValue(layer, phases[i], frequency);
      phases[i] += frequency / Rate;
      phases[i] -= std::floor(phases[i]);
    }
    signal[n] += value;
  }

  for (const FilterStage& stage : instrument.Filters) ApplyFilter(stage, signal);

  if (instrument.Drive > 0) {
    double peak = 0;
    for (double x : signal) peak = std::max(peak, std::fabs(x));
    if (peak > 0) {
      const double drive = instrument.Drive;
      for (double& x : signal) x = std::tanh(drive * x / peak) / std::tanh(drive);
    }
  }

  // A sound that plays once fades out over its release and ends on silence.
  const double releaseSamples = std::max(instrument.Release, ShortestReleaseMs) / 1000 * Rate;
  for (size_t n = 0; n < total; ++n) {
    double level = EnvelopeAt(instrument, n / Rate * 1000);
    const double left = static_cast<double>(total - 1 - n);
    if (sample.LoopLength == 0 && left < releaseSamples) level *= left / releaseSamples;
    signal[n] *= level;
  }

  // The loop's end blends into what comes before its start, so that its return to the start is
  // seamless also for the parts of the sound that do not repeat (noise); the rest repeats
  // exactly and is not changed by it.
  if (sample.LoopLength > 0) {
    const size_t end = sample.LoopStart + sample.LoopLength;
    for (size_t i = 0; i < crossfade; ++i) {
      double share = (i + 0.5) / crossfade;
      double& at = signal[end - crossfade + i];
      at = (1 - share) * at + share * signal[sample.LoopStart - crossfade + i];
    }
  }

  double peak = 0;
  for (double x : signal) peak = std::max(peak, std::fabs(x));
  const double scale = peak > 0 ? 126 / peak : 0;
  sample.Data.resize(total);
  for (size_t n = 0; n < total; ++n)
    sample.Data[n] = static_cast<int8_t>(std::clamp(std::lround(signal[n] * scale), -127L, 127L));
  // A sample that plays once starts from silence.
  if (sample.LoopLength == 0) sample.Data[0] = sample.Data[1] = 0;
  return sample;
}
