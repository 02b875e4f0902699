// Small four-channel, 31-instrument modules made in the tests, with instruments whose sound the
// tests can recognise: a looped square wave that sounds as long as the song plays, and a noise
// burst.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace module_fixture {

inline constexpr size_t HeaderSize = 1084;
inline constexpr size_t PatternSize = 1024;

// Amiga periods of a few notes.
inline constexpr unsigned C2 = 428, E2 = 339, G2 = 285, C3 = 214, G1 = 570;

struct Note {
  int Row;
  int Channel;  // 0..3
  unsigned Period;
  int Instrument;  // 1..31, 0 none
  int Effect = 0;
  int Parameter = 0;
};

struct Instrument {
  std::vector<int8_t> Data;
  int Volume = 64;
  bool Looped = false;
};

class ModuleBuilder {
 public:
  ModuleBuilder() : Instruments(31) {}
  ModuleBuilder& WithInstrument(int number, Instrument instrument) {
    Instruments[number - 1] = std::move(instrument);
    return *this;
  }
  // Positions play these patterns in order; the patterns are made as high as the highest named.
  ModuleBuilder& WithOrders(std::vector<int> orders) {
    Orders = std::move(orders);
    return *this;
  }
  ModuleBuilder& WithNote(int pattern, Note note) {
    Notes.push_back({pattern, note});
    return *this;
  }
  ModuleBuilder& WithRestart(uint8_t restart) {
    Restart = restart;
    return *this;
  }

  std::vector<uint8_t> Bytes() const {
    int patterns = 0;
    for (int order : Orders) patterns = std::max(patterns, order + 1);
    std::vector<uint8_t> bytes(HeaderSize + patterns * PatternSize, 0);
    std::memcpy(bytes.data(), "vmq test module", 15);
    for (int i = 0; i < 31; ++i) {
      const Instrument& instrument = Instruments[i];
      uint8_t* record = bytes.data() + 20 + i * 30;
      size_t words = instrument.Data.size() / 2;
      record[22] = static_cast<uint8_t>(words >> 8);
      record[23] = static_cast<uint8_t>(words);
      record[25] = static_cast<uint8_t>(instrument.Volume);
      size_t loopWords = instrument.Looped ? words : 1;  // a length of one word is no loop
      record[28] = static_cast<uint8_t>(loopWords >> 8);
      record[29] = static_cast<uint8_t>(loopWords);
    }
    bytes[950] = static_cast<uint8_t>(Orders.size());
    bytes[951] = Restart;
    for (size_t i = 0; i < Orders.size(); ++i) bytes[952 + i] = static_cast<uint8_t>(Orders[i]);
    std::memcpy(bytes.data() + 1080, "M.K.", 4);
    for (const auto& [pattern, note] : Notes) {
      uint8_t* cell = bytes.data() + HeaderSize + pattern * PatternSize + (note.Row * 4 + note.Channel) * 4;
      cell[0] = static_cast<uint8_t>((note.Instrument & 0xF0) | ((note.Period >> 8) & 0x0F));
      cell[1] = static_cast<uint8_t>(note.Period & 0xFF);
      cell[2] = static_cast<uint8_t>(((note.Instrument & 0x0F) << 4) | (note.Effect & 0x0F));
      cell[3] = static_cast<uint8_t>(note.Parameter);
    }
    for (const Instrument& instrument : Instruments)
      for (int8_t sample : instrument.Data) bytes.push_back(static_cast<uint8_t>(sample));
    return bytes;
  }

 private:
  std::vector<Instrument> Instruments;
  std::vector<int> Orders{0};
  std::vector<std::pair<int, Note>> Notes;
  uint8_t Restart = 0x7F;
};

// A square wave of 16 samples a cycle, looped: it sounds until the song stops it.
inline Instrument SquareWave(int amplitude = 96) {
  Instrument square;
  for (int i = 0; i < 16; ++i) square.Data.push_back(static_cast<int8_t>(i < 8 ? amplitude : -amplitude));
  square.Looped = true;
  return square;
}

inline Instrument NoiseBurst() {
  Instrument noise;
  uint32_t state = 12345;
  for (int i = 0; i < 2048; ++i) {
    state = state * 1103515245u + 12345u;
    noise.Data.push_back(static_cast<int8_t>((state >> 16) & 0xFF));
  }
  noise.Volume = 48;
  return noise;
}

// A song of one pattern: a square-wave lead that never stops, a bass line, a drum every eight
// rows, and a counter-line. It lasts 7.68 s and starts again.
inline std::vector<uint8_t> TestSong() {
  ModuleBuilder song;
  song.WithInstrument(1, SquareWave()).WithInstrument(2, NoiseBurst());
  song.WithNote(0, {0, 0, C3, 1});
  const unsigned bass[] = {C2, G1, E2, G1};
  for (int bar = 0; bar < 4; ++bar) song.WithNote(0, {bar * 16, 1, bass[bar], 1});
  for (int row = 0; row < 64; row += 8) song.WithNote(0, {row, 2, C2, 2});
  for (int row = 4; row < 64; row += 16) song.WithNote(0, {row, 3, G2, 1});
  return song.Bytes();
}

}  // namespace module_fixture
