// vmq-stream-preview: plays an animation stream, or any ANSI file, through the console device's
// interpreter onto a blank screen and writes what the screen shows as a PNG.
//
//   vmq-stream-preview [--bytes N] [--every N] [--cursor] [--dump] FILE.ans OUT.png
//
// The file is played as TYPE shows it on DOS: up to its first ^Z, and without the SAUCE record at
// its end; a stream of ours, which has neither, is exactly the bytes its player writes.
// --bytes N stops after the first N bytes, so that a frame in the middle of an animation can be
// looked at. --every N writes a frame after every N bytes and one at the end, as OUT-0001.png,
// OUT-0002.png ...; --cursor draws the cursor where it stands. --dump also writes the last
// screen as text beside the PNG (OUT.txt): every row that scrolled off above it, then its 25
// rows, as characters and then as attributes in hex, so that a piece can be checked without
// looking at it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/screen_png/screen_png.h"
#include "tools/stream/typed_ans_file.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vmq-stream-preview [--bytes N] [--every N] [--cursor] [--dump] FILE.ans OUT.png\n");
  return 2;
}

bool ParseCount(const char* text, size_t& value) {
  char* end = nullptr;
  unsigned long long parsed = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || parsed == 0) return false;
  value = static_cast<size_t>(parsed);
  return true;
}

std::string WithoutPngEnding(const std::string& output) {
  if (output.size() > 4 && output.compare(output.size() - 4, 4, ".png") == 0) return output.substr(0, output.size() - 4);
  return output;
}

std::string FramePath(const std::string& output, int frame) {
  std::string number = std::to_string(frame);
  return WithoutPngEnding(output) + "-" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number + ".png";
}

bool WriteFrame(const ScrollbackScreen& screen, const std::string& path, bool cursor) {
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

bool WriteDump(const ScrollbackScreen& screen, const std::string& name, const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << ScrollbackDump(screen, name);
  file.close();
  if (!file) {
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t limit = 0, every = 0;
  bool cursor = false, dump = false;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--bytes" && i + 1 < argc) {
      if (!ParseCount(argv[++i], limit)) return Usage();
    } else if (argument == "--every" && i + 1 < argc) {
      if (!ParseCount(argv[++i], every)) return Usage();
    } else if (argument == "--cursor") {
      cursor = true;
    } else if (argument == "--dump") {
      dump = true;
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

  std::ifstream file(input, std::ios::binary);
  if (!file || std::filesystem::is_directory(input)) {
    std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
    return 1;
  }
  std::string contents((std::istreambuf_iterator<char>(file)), {});
  if (file.bad()) {
    std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
    return 1;
  }
  TypedAnsFile typed = TypedBytesOfAnsFile(contents);
  const std::string& bytes = typed.Bytes;
  size_t count = limit > 0 ? std::min(limit, bytes.size()) : bytes.size();

  ScrollbackScreen screen;
  int frames = 0;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t played = 0; played < count;) {
    size_t take = every > 0 ? std::min(every, count - played) : count - played;
    screen.Play(data + played, take);
    played += take;
    if (every > 0 && take == every && played < count && !WriteFrame(screen, FramePath(output, ++frames), cursor))
      return 1;
  }
  std::string last = every > 0 ? FramePath(output, ++frames) : output;
  if (!WriteFrame(screen, last, cursor)) return 1;
  std::string name = std::filesystem::path(input).filename().string();
  std::string dumpPath = WithoutPngEnding(output) + ".txt";
  if (dump && !WriteDump(screen, name, dumpPath)) return 1;

  std::string what = every > 0 ? std::to_string(frames) + " frames" : last;
  if (dump) what += ", " + dumpPath;
  std::printf("%s: %zu bytes played%s%s, %zu rows scrolled; %s\n", name.c_str(), count,
              typed.CutAtEndOfFile ? ", cut at ^Z" : "", typed.SauceLeftOut ? ", its SAUCE record left out" : "",
              screen.ScrolledOff().size() / ScreenColumns, what.c_str());
  return 0;
}
