// What the terminal front end costs per frame: the time to encode, and the bytes that go to the
// terminal, for a full repaint of a busy screen and for a single cell that changes.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "platform/host/terminal_encoder.h"

namespace {

const RgbColour Vga[16] = {
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},     {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

void Put(ScreenImage& image, int column, int row, uint8_t character, int foreground, int background) {
  image.Cells[row * ScreenColumns + column] = {character, Vga[foreground], Vga[background]};
}

void Text(ScreenImage& image, int column, int row, std::string_view text, int foreground, int background) {
  for (char c : text) Put(image, column++, row, static_cast<uint8_t>(c), foreground, background);
}

// A double-lined window with a shadow, as the menus and dialogs draw them.
void Box(ScreenImage& image, int left, int top, int width, int height, int foreground, int background) {
  for (int row = top; row < top + height; ++row) {
    for (int column = left; column < left + width; ++column) {
      uint8_t c = ' ';
      bool edgeRow = row == top || row == top + height - 1;
      bool edgeColumn = column == left || column == left + width - 1;
      if (edgeRow && edgeColumn) {
        c = row == top ? (column == left ? 0xC9 : 0xBB) : (column == left ? 0xC8 : 0xBC);
      } else if (edgeRow) {
        c = 0xCD;
      } else if (edgeColumn) {
        c = 0xBA;
      }
      Put(image, column, row, c, foreground, background);
    }
  }
  for (int row = top + 1; row <= top + height && row < ScreenTextRows; ++row)
    for (int column = left + 2; column <= left + width + 1 && column < ScreenColumns; ++column)
      if (row == top + height || column >= left + width) {
        ScreenCellImage& cell = image.Cells[row * ScreenColumns + column];
        cell.Foreground = Vga[8];
        cell.Background = Vga[0];
      }
}

// A menu screen: a shaded desktop, a title bar, a menu bar, two windows of text and a status
// row, in the sixteen colours, with the cursor shown in the lower window.
ScreenImage MagazineScreen() {
  ScreenImage image{};
  for (int row = 0; row < ScreenTextRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) Put(image, column, row, 0xB1, 1, 0);
  for (int column = 0; column < ScreenColumns; ++column) Put(image, column, 0, ' ', 15, 4);
  Text(image, 28, 0, "The Monthly Byte \x04 Issue 1", 14, 4);
  for (int column = 0; column < ScreenColumns; ++column) Put(image, column, 1, ' ', 0, 7);
  Text(image, 2, 1, "Articles  Reviews  Music  Colours  Quit", 0, 7);
  Put(image, 2, 1, 'A', 4, 7);
  Put(image, 12, 1, 'R', 4, 7);
  Box(image, 4, 4, 44, 14, 15, 1);
  const char* items[] = {"Editorial: a year of the scene", "Interview with the demo crew",
                         "How packed screens work",       "The tracker column",
                         "Letters to the editors",        "Competition results",
                         "Next issue"};
  for (int i = 0; i < 7; ++i) {
    Put(image, 7, 6 + i, 0x10, 14, 1);
    Text(image, 9, 6 + i, items[i], i == 2 ? 0 : 11, i == 2 ? 3 : 1);
  }
  Text(image, 7, 15, "\x18\x19 choose   \x11\xD9 read   Esc back", 7, 1);
  Box(image, 40, 10, 36, 9, 0, 7);
  Text(image, 43, 12, "Page 1 of 9", 1, 7);
  for (int i = 0; i < 20; ++i) Put(image, 43 + i, 14, i < 7 ? 0xDB : 0xB0, 2, 7);
  Text(image, 43, 16, "Volume \xAF 12", 4, 7);
  for (int column = 0; column < ScreenColumns; ++column) Put(image, column, 24, ' ', 0, 3);
  Text(image, 1, 24, "F1 Help  F10 Menu  \xB3 Music on  \xB3 12:00", 0, 3);
  image.Cursor = {CursorStyle::Underline, 55, 16};
  return image;
}

void FullRepaint(benchmark::State& state, bool trueColour) {
  TerminalFrameEncoder encoder({trueColour, true});
  ScreenImage image = MagazineScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    encoder.Invalidate();
    std::string frame = encoder.EncodeFrame(image);
    bytes = frame.size();
    benchmark::DoNotOptimize(frame);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The page number of the lower window counting, frame after frame, while the cursor stays in
// that window. Also reported: the first such frame after the repaint, when the pen still has
// the colours of the status row (both colours differ) and has to be set.
void OneCellChange(benchmark::State& state, bool trueColour) {
  TerminalFrameEncoder encoder({trueColour, true});
  ScreenImage image = MagazineScreen();
  ScreenCellImage& cell = image.Cells[12 * ScreenColumns + 48];
  encoder.EncodeFrame(image);
  cell.Character = '2';
  size_t first = encoder.EncodeFrame(image).size();
  size_t bytes = 0;
  uint8_t digit = 0;
  for (auto _ : state) {
    cell.Character = static_cast<uint8_t>('0' + digit);
    digit = static_cast<uint8_t>((digit + 1) % 10);
    std::string frame = encoder.EncodeFrame(image);
    bytes = frame.size();
    benchmark::DoNotOptimize(frame);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["first_bytes"] = static_cast<double>(first);
}

// The cost of finding that nothing changed, which the host pays on every frame it draws.
void UnchangedFrame(benchmark::State& state) {
  TerminalFrameEncoder encoder({true, true});
  ScreenImage image = MagazineScreen();
  encoder.EncodeFrame(image);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string frame = encoder.EncodeFrame(image);
    bytes = frame.size();
    benchmark::DoNotOptimize(frame);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(FullRepaint, true_colour, true);
BENCHMARK_CAPTURE(FullRepaint, palette_256, false);
BENCHMARK_CAPTURE(OneCellChange, true_colour, true);
BENCHMARK_CAPTURE(OneCellChange, palette_256, false);
BENCHMARK(UnchangedFrame);
