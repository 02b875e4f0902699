// A song's text source as the reader understands it: the head (title, speed, tempo), the
// instruments the tool synthesizes, the phrases (one channel's notes), the patterns that put
// phrases on the four channels, and the order the patterns play in. The notation is described
// in content/README.md; the reader takes it apart line by line and refuses what it cannot read
// with "file: line N: message". What the parts mean together (names that must exist, lengths
// that must add up) is checked when the song is arranged (song_arranger.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SongError {
  std::string Path;
  int Line = 0;  // 0: the fault is the whole file's
  std::string Message;
};
std::string FormatSongError(const SongError& error);

// Pitches are counted in semitones with c4 = 60 (a4 = 69 = 440 Hz).
inline constexpr int MiddleC = 60;
// Reads "c4", "f#3", "bb2" (a letter a..g, an optional # or b, an octave 0..8).
std::optional<int> ReadNoteName(std::string_view word);
std::string NoteNameOf(int pitch);

enum class Waveform { Sine, Triangle, Saw, Square, Pulse, Noise, String };

// One sound source of an instrument; the layers are added together.
struct OscillatorLayer {
  Waveform Wave = Waveform::Sine;
  double Level = 1.0;
  double Interval = 0;  // semitones above the instrument's tone
  double Detune = 0;    // cents
  double Width = 50;    // per cent of the period high, for a pulse
  double Bright = 0.5;  // a string's brightness, 0..1
  double Ring = 1000;   // ms for a string to fall by 60 dB
};

enum class FilterKind { Lowpass, Highpass, Bandpass };

struct FilterStage {
  FilterKind Kind = FilterKind::Lowpass;
  double From = 1000;  // Hz at the start of the sound
  double To = 0;       // Hz it glides to (0: stays at From)
  double Over = 0;     // ms of the glide
  double Q = 0.707;
};

struct InstrumentSource {
  std::string Name;   // as phrases name it
  std::string Label;  // as the module names it (22 characters at most)
  int Line = 0;
  int Tone = MiddleC;  // the pitch the oscillators sound when played as written
  int Volume = 64;     // 0..64
  std::vector<OscillatorLayer> Layers;
  std::vector<FilterStage> Filters;
  double PitchStart = 0;  // semitones off the tone at the start of the sound...
  double PitchTime = 0;   // ...falling to the tone within so many ms
  double Attack = 0, Hold = 0, Decay = 0, Sustain = 100, Release = 0;  // ms, ms, ms, per cent, ms
  double Length = 0;  // ms of a sound without a loop (0: from the envelope)
  double Loop = 0;    // ms of the loop that sustains the sound (0: no loop)
  double Drive = 0;   // saturation, 0 = none
  uint32_t Seed = 0;  // of the noise (0: from the name)
  bool ReleaseGiven = false;
};

// What a note may carry besides its pitch. At most one effect takes the note's first row (a
// volume, a cut, a delay or the start of a slide); at most one lasting effect fills its rows.
enum class LastingEffect { None, Vibrato, Arpeggio, Fade, Swell, SlideUp, SlideDown };

struct NoteEvent {
  enum class Kind { Note, Hit, Rest, Hold };
  Kind What = Kind::Hold;
  int Pitch = 0;           // of a note
  std::string Instrument;  // a hit's, or a note's own (empty: the phrase's)
  int Rows = 1;
  int Line = 0;
  int Column = 0;  // of the token, from 1, for the messages of the arranger
  std::optional<int> Volume, Slide, Cut, Delay;
  LastingEffect Lasting = LastingEffect::None;
  int LastingX = 0, LastingY = 0;
};

struct PhraseSource {
  std::string Name;
  std::string Instrument;  // of its notes (empty: only hits)
  int Line = 0;
  std::vector<NoteEvent> Events;
  std::vector<std::pair<int, int>> BarLines;  // rows from the phrase's start, and the line of each "|"
  int Rows() const;
};

struct ChannelItem {
  enum class Kind { Phrase, Silence, Echo };
  Kind What = Kind::Silence;
  std::string Name;        // a phrase
  std::string Instrument;  // played instead of the phrase's, or the echo's (empty: as written)
  int Transpose = 0;       // semitones, of notes (not hits)
  int Repeat = 1;
  int Rows = 0;  // of a silence (0: to the pattern's end)
  int EchoChannel = 0, EchoRows = 0, EchoPercent = 100;
};

struct PatternSource {
  std::string Name;
  int Line = 0;
  int Rows = 64;
  std::array<std::vector<ChannelItem>, 4> Channels;
  std::array<int, 4> ChannelLines{};  // 0 where a channel is not given (silent)
};

struct OrderEntry {
  std::string Pattern;
  int Line = 0;
};

struct SongSource {
  std::string Path;
  std::string Title;
  int TitleLine = 0;
  int Speed = 6;    // ticks a row
  int Tempo = 125;  // the tick rate as beats a minute (a tick is 2.5 / tempo seconds)
  int Bar = 0;      // rows a bar, for the "|" checks (0: unchecked)
  std::vector<std::string> Texts;  // names of the instrument slots the song leaves free
  std::vector<InstrumentSource> Instruments;
  std::vector<PhraseSource> Phrases;
  std::vector<PatternSource> Patterns;
  std::vector<OrderEntry> Order;
};

// Reads the text of a song source; path is only for the messages.
SongSource ReadSongSource(const std::string& path, std::string_view text, std::vector<SongError>& errors);
