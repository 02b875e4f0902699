/*
 * Lays a finished ModuleContent out as the bytes of an M.K. module in one pass: title, instrument
 * headers, order table, tag, patterns and at last the sample data. A reader finds the parts by
 * their offsets, so the field widths and the sequence of the steps must stay. Notes, volumes and
 * counts go in unchecked and have to be in range before the call.
 */
#include "tools/song/module_writer.h"

const std::array<uint16_t, NoteCount> NotePeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // C-3 .. B-3
};

namespace {

// Longer text is cut at the width and shorter text filled with zeros, so the fields after it keep
// their places.
void PutText(std::vector<uint8_t>& bytes, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void PutWord(std::vector<uint8_t>& bytes, size_t value) {
  bytes.push_back(static_cast<uint8_t>(value >> 8));
  bytes.push_back(static_cast<uint8_t>(value));
}

}  // namespace

std::vector<uint8_t> WriteModuleBytes(const ModuleContent& module) {
  std::vector<uint8_t> bytes;
  PutText(bytes, module.Title, 20);
  for (const ModuleInstrument& instrument : module.Instruments) {
    const SynthesizedSample& sample = instrument.Sample;
    PutText(bytes, instrument.Name, 22);
    // Lengths and loop points are counted in two-byte words, hence the even sizes of a
    // SynthesizedSample.
    PutWord(bytes, sample.Data.size() / 2);
    bytes.push_back(0);  // finetune: the samples are made in tune
    bytes.push_back(static_cast<uint8_t>(instrument.Volume));
    // A sample without a loop has the format's empty loop: from 0, one word long.
    PutWord(bytes, sample.LoopLength ? sample.LoopStart / 2 : 0);
    PutWord(bytes, sample.LoopLength ? sample.LoopLength / 2 : 1);
  }
  bytes.push_back(static_cast<uint8_t>(module.Order.size()));
  bytes.push_back(127);  // no restart position of its own: the song starts again from the top
  for (int position = 0; position < MostPositions; ++position)
    bytes.push_back(static_cast<uint8_t>(position < static_cast<int>(module.Order.size()) ? module.Order[position] : 0));
  for (char c : std::string("M.K.")) bytes.push_back(static_cast<uint8_t>(c));

  for (const ModulePattern& pattern : module.Patterns) {
    for (const auto& row : pattern) {
      for (const ModuleCell& cell : row) {
        uint16_t period = cell.Note >= 0 ? NotePeriods[cell.Note] : 0;
        // The instrument number is split over two bytes: instrument 17 with period 428 (0x1AC),
        // effect 0xC and parameter 32 gives 0x11 0xAC 0x1C 0x20.
        bytes.push_back(static_cast<uint8_t>((cell.Instrument & 0xF0) | (period >> 8)));
        bytes.push_back(static_cast<uint8_t>(period & 0xFF));
        bytes.push_back(static_cast<uint8_t>(((cell.Instrument & 0x0F) << 4) | (cell.Effect & 0x0F)));
        bytes.push_back(cell.Parameter);
      }
    }
  }
  for (const ModuleInstrument& instrument : module.Instruments)
    for (int8_t value : instrument.Sample.Data) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}
