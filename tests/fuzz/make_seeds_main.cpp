// vmq-fuzz-seeds SOURCE_DIR OUTPUT_DIR: the seed corpus of every fuzz target, made from the
// issue's own content: its smallest sources as they stand, and what the build makes of them
// (packed screens, a text record, an overlay file, screens and streams in each target's input
// layout). The folder of each target is written anew.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/packed_screen.h"
#include "common/text_record.h"
#include "platform/machine/machine.h"
#include "platform/music/module_format.h"
#include "platform/overlay/overlay_format.h"
#include "tools/overlay/overlay_builder.h"
#include "tools/picture/picture_packer.h"
#include "tools/picture/picture_source.h"
#include "tools/records/record_source.h"

namespace fs = std::filesystem;

namespace {

fs::path Output;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
  fs::create_directories(Output / target);
  std::ofstream file(Output / target / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::fprintf(stderr, "vmq-fuzz-seeds: cannot write %s\n", (Output / target / name).c_str());
    std::exit(1);
  }
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The smallest files of a kind in a folder: seeds stay small, and the fuzzer grows them.
std::vector<fs::path> Smallest(const fs::path& folder, const std::string& extension, size_t count) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder))
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return std::make_pair(fs::file_size(a), a) < std::make_pair(fs::file_size(b), b);
  });
  if (files.size() > count) files.resize(count);
  if (files.empty()) {
    std::fprintf(stderr, "vmq-fuzz-seeds: no %s file in %s\n", extension.c_str(), folder.c_str());
    std::exit(1);
  }
  return files;
}

void CopySources(const std::string& target, const std::vector<fs::path>& files) {
  for (const fs::path& file : files) Seed(target, file.filename().string(), ReadFile(file));
}

Picture ReadGoodPicture(const fs::path& path) {
  PictureReadResult read = ReadPictureFile(path.string());
  if (!read.Errors.empty()) {
    std::fprintf(stderr, "%s\n", FormatPictureError(read.Errors.front()).c_str());
    std::exit(1);
  }
  return read.Content;
}

// A module of the one format the kit plays: a song of one position, one pattern, one short
// instrument.
std::string SmallModule() {
  std::string module(ModuleHeaderSize + ModulePatternSize + 32, '\0');
  std::memcpy(module.data(), "fuzz seed", 9);
  const size_t instrument = 20;
  std::memcpy(module.data() + instrument, "beep", 4);
  module[instrument + 22] = 0;
  module[instrument + 23] = 16;  // 16 words
  module[instrument + 25] = 64;  // volume
  module[950] = 1;               // song length
  module[951] = 127;
  std::memcpy(module.data() + 1080, "M.K.", 4);
  module[1084] = 0x01;  // row 0, channel 1: instrument 1 at period 0x1AC
  module[1085] = static_cast<char>(0xAC);
  module[1086] = 0x10;
  for (size_t i = 1084 + 1024; i < module.size(); ++i) module[i] = static_cast<char>((i & 8) ? 0x40 : 0xC0);
  return module;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vmq-fuzz-seeds SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  const fs::path content = fs::path(argv[1]) / "content";
  Output = argv[2];
  fs::remove_all(Output);

  // Pictures: the sources, their packed screens, and a screen in the terminal encoder's input.
  std::vector<fs::path> pictureFiles = Smallest(content / "pictures", ".pic", 3);
  CopySources("picture_source", pictureFiles);
  std::vector<Picture> pictures;
  for (const fs::path& file : pictureFiles) pictures.push_back(ReadGoodPicture(file));
  for (const Picture& picture : pictures) Seed("packed_screen", picture.Name, Bytes(PackPicture(picture)));
  {
    auto display = std::make_unique<DisplayState>();
    ResetDisplayForMode3(*display);
    std::vector<uint8_t> packed = PackPicture(pictures.front());
    UnpackScreen(packed.data(), display->Cells, static_cast<uint16_t>(packed.size()));
    display->CursorColumn = 10;
    display->CursorRow = 20;
    std::string head = {1, static_cast<char>(80 - 40), static_cast<char>(25 - 10)};
    std::string screen(reinterpret_cast<const char*>(display.get()), sizeof(DisplayState));
    // A few cells, the cursor hidden and moved, a frame; a larger terminal, a frame.
    std::string changes = std::string("\x00\x05\x41\x1E", 4) + std::string("\x01\x06\x42\x1F", 4) + "\x80\0\0\0" +
                          std::string("\xA1\x20\x03\x67", 4) + std::string("\x80\0\0\0", 4) +
                          std::string("\xC0\x50\x20\x00", 4) + std::string("\x80\0\0\0", 4);
    Seed("terminal_encoder", "true_colour", head + screen + changes);
    head[0] = 2;
    Seed("terminal_encoder", "palette_256", head + screen + changes);
    // A run of one colour, then a few of its glyphs changed in place: the cheap moves along a row.
    std::string inPlace;
    for (int cell = 0; cell < 16; ++cell) inPlace += std::string{0x11, static_cast<char>(0x90 + cell), 'a', 0x1F};
    inPlace += std::string("\x80\0\0\0", 4);
    for (int cell : {2, 4, 7, 11}) inPlace += std::string{0x01, static_cast<char>(0x90 + cell), 'Q', 0};
    inPlace += std::string("\x80\0\0\0", 4);
    head[0] = 1;
    Seed("terminal_encoder", "text_in_place", head + screen + inPlace);
  }

  // Text records: a review as its viewer takes it, alone and as the second record of a file.
  std::vector<fs::path> reviewFiles = Smallest(content / "reviews", ".txt", 2);
  std::string keys = {5, 5, 3, 3, 2, 1, 4, 4, 0, 5, 1, 2};
  for (const fs::path& file : reviewFiles) {
    RecordReadResult read = ReadRecordSource(ReadFile(file), file.string(), 13);
    if (!read.Errors.empty()) {
      std::fprintf(stderr, "%s\n", FormatRecordError(read.Errors.front()).c_str());
      return 1;
    }
    std::string record(reinterpret_cast<const char*>(read.Record.get()), TextRecordSize);
    Seed("record_source", file.filename().string(), std::string(1, 1) + ReadFile(file));
    std::string head = {1, 0, static_cast<char>(keys.size())};
    Seed("text_record", file.stem().string() + "_record", head + keys + record.substr(256));
    head[1] = 3;  // the whole file, record 1
    Seed("text_record", file.stem().string() + "_file", head + keys + record + record);
  }

  // Animation streams and their generator's sources.
  std::vector<fs::path> streamFiles = Smallest(content / "streams", ".ans", 3);
  CopySources("stream_source", streamFiles);
  CopySources("art_source", Smallest(content / "streams", ".art", 3));
  CopySources("stream_recipe", Smallest(content / "streams", ".recipe", 3));
  std::string stream = ReadFile(streamFiles.front());
  Seed("ansi_interpreter", "stream", std::string("\x17\x00\x00", 3) + stream);
  std::string state = {3, 4, 1, 10, 5, 2, 2, 0, 12, 34};
  state.resize(8 + AnsiParameterLimit, '\0');
  Seed("ansi_interpreter", "stream_over_a_state", std::string("\x2A\x00\x01", 3) + state + "\x4F\x18" + stream);

  // The overlay: a manifest over a stream and a picture, and a file built from the same.
  std::string manifest;
  OverlayUnitDescription unit;
  std::vector<OverlayUnitDescription> units;
  int entry = 0;
  for (size_t u = 0; u < MagazineUnitEntryCounts.size(); ++u) {
    manifest += "unit " + std::to_string(u + 1) + "\n";
    OverlayUnitDescription described;
    for (int i = 0; i < MagazineUnitEntryCounts[u]; ++i) {
      manifest += "entry " + std::to_string(++entry) + "\n";
      OverlayEntryDescription steps;
      if (entry % 2 == 1) {
        manifest += "  screen p.pic\n";
        steps.Steps.push_back({static_cast<uint8_t>(OverlayStepKind::PackedScreen), PackPicture(pictures.front())});
      }
      manifest += "  stream a.ans\n";
      std::string text = "\x1b[1;1H\x1b[1;33mentry " + std::to_string(entry) + "\r\n";
      steps.Steps.push_back({static_cast<uint8_t>(OverlayStepKind::StreamToConsole),
                             std::vector<uint8_t>(text.begin(), text.end())});
      if (entry % 5 == 0) {
        manifest += "  builtin 2\n";
        steps.Steps.push_back({static_cast<uint8_t>(OverlayStepKind::BuiltInAnimation), {2}});
      }
      described.Entries.push_back(steps);
    }
    units.push_back(described);
  }
  Seed("overlay_manifest", "magazine", manifest);
  Seed("overlay_file", "magazine", Bytes(BuildOverlayFile(units)));

  // The terminal's input: keys of every kind, the pointer, a paste, a reply.
  const char* terminal[] = {
      "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1b[5~\x1b[6~\r\x1b",
      "\x1bOP\x1b[1;5C\x1b[15;2~\x1b[Z\x1b[[A\x1bx\x03q\xC3\xA9\xE2\x96\x91",
      "\x1b[<0;10;5M\x1b[<32;11;6M\x1b[<0;11;6m\x1b[M %'\x1b[?2026;2$y",
      "\x1b[200~pasted\r\ntext\x1b[201~\x1b[200~open",
  };
  for (size_t i = 0; i < std::size(terminal); ++i)
    Seed("terminal_decoder", "input" + std::to_string(i + 1), std::string("\x35\x00", 2) + terminal[i]);

  Seed("module_format", "small", SmallModule());
  return 0;
}
