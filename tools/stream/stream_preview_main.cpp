// vmq-stream-preview: plays an animation stream through the console device's interpreter onto
// a blank screen and writes what the screen shows as a PNG.
//
//   vmq-stream-preview [--bytes N] [--every N] [--cursor] STREAM.ans OUT.png
//
// --bytes N stops after the first N bytes the player writes (the CR LF of each line counted),
// so that a frame in the middle of an animation can be looked at. --every N writes a frame
// after every N bytes and one at the end, as OUT-0001.png, OUT-0002.png ...; --cursor draws
// the cursor where it stands.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/screen_png/screen_png.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_source.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vmq-stream-preview [--bytes N] [--every N] [--cursor] STREAM.ans OUT.png\n");
  return 2;
}

bool ParseCount(const char* text, size_t& value) {
  char* end = nullptr;
  unsigned long long parsed = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || parsed == 0) return false;
  value = static_cast<size_t>(parsed);
  return true;
}

std::string FramePath(const std::string& output, int frame) {
  std::string base = output;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  std::string number = std::to_string(frame);
  return base + "-" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number + ".png";
}

bool WriteFrame(const StreamScreen& screen, const std::string& path, bool cursor) {
  DisplayState display = DefaultTextDisplay();
  for (int i = 0; i < ScreenCells; ++i) display.Cells[i] = screen.Cells()[i];
  display.CursorColumn = static_cast<uint8_t>(screen.Screen().Column);
  display.CursorRow = static_cast<uint8_t>(screen.Screen().Row);
  ScreenPngOptions options;
  options.ShowCursor = cursor;
  std::string error;
  if (!WriteScreenPng(path, display, error, options)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t limit = 0, every = 0;
  bool cursor = false;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--bytes" && i + 1 < argc) {
      if (!ParseCount(argv[++i], limit)) return Usage();
    } else if (argument == "--every" && i + 1 < argc) {
      if (!ParseCount(argv[++i], every)) return Usage();
    } else if (argument == "--cursor") {
      cursor = true;
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else if (input.empty()) {
      input = argument;
    } else if (output.empty()) {
      output = argument;
    } else {
      return Usage();
    }
  }
  if (input.empty() || output.empty()) return Usage();

  StreamSource source = ReadStreamFile(input);
  for (const StreamProblem& problem : source.Errors)
    std::fprintf(stderr, "%s\n", FormatStreamProblem(input, problem).c_str());
  if (!source.Errors.empty()) return 1;

  StreamScreen screen;
  size_t played = 0, nextFrame = every;
  int frames = 0;
  bool ok = true;
  ForEachDeviceWrite(source.Lines, [&](const std::string& piece) {
    for (size_t at = 0; at < piece.size() && ok;) {
      size_t take = piece.size() - at;
      if (limit > 0) take = std::min(take, limit > played ? limit - played : 0);
      if (every > 0) take = std::min(take, nextFrame - played);
      if (take == 0) return;
      screen.Play(reinterpret_cast<const uint8_t*>(piece.data()) + at, take);
      at += take;
      played += take;
      if (every > 0 && played == nextFrame) {
        ok = WriteFrame(screen, FramePath(output, ++frames), cursor);
        nextFrame += every;
      }
    }
  });
  if (!ok) return 1;
  std::string last = every > 0 ? FramePath(output, ++frames) : output;
  if (!WriteFrame(screen, last, cursor)) return 1;
  std::printf("%s: %zu bytes played, %llu rows scrolled; %s\n", source.Name.c_str(), played,
              static_cast<unsigned long long>(screen.Screen().RowsScrolled),
              every > 0 ? (std::to_string(frames) + " frames").c_str() : last.c_str());
  return 0;
}
