// What the article reader's moves cost through a 203-line article: the time of a move (with the
// position bar drawn after it, as after every key), and how much of video memory it changes.
// A line move scrolls the window by a row insert or delete and draws one row; a page move
// clears the window and writes 17 lines. The counters are measured on one walk before the
// timing: cells and bytes that differ before and after a move, and for a line move the cells
// that differ from the window merely scrolled, that is the cells it drew.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "common/text_viewer.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "shell/article_reader.h"
#include "tests/support/test_machine.h"

namespace {

using Screen = std::array<VideoCell, ScreenCells>;

std::unique_ptr<TextRecord> LongArticle() {
  auto record = std::make_unique<TextRecord>();
  record->LineCount = 203;
  for (int k = 1; k <= 203; ++k) {
    std::string text = "Line " + std::to_string(k) + " of the article, with a |15highlighted|DF word and some more prose";
    if (k % 7 == 0) text.clear();  // paragraphs
    TextLine& line = record->Lines[k - 1];
    line.Length = static_cast<uint8_t>(text.size());
    std::memcpy(line.Characters, text.data(), text.size());
  }
  return record;
}

Screen Snapshot() {
  Screen screen;
  std::memcpy(screen.data(), VideoMemory(), sizeof screen);
  return screen;
}

struct Change {
  int Cells = 0;
  int Bytes = 0;
};

Change Difference(const Screen& before, const Screen& after) {
  Change change;
  for (int i = 0; i < ScreenCells; ++i) {
    bool character = before[i].Character != after[i].Character;
    bool attribute = before[i].Attribute != after[i].Attribute;
    change.Cells += character || attribute;
    change.Bytes += character + attribute;
  }
  return change;
}

// The cells of the window rows 9..25 that differ from the picture before, scrolled by one row
// (up for a move down, down for a move up), plus all cells outside the window that changed.
int DrawnCells(const Screen& before, const Screen& after, int shift) {
  int drawn = 0;
  for (int row = 0; row < ScreenTextRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) {
      int from = row + shift;
      const VideoCell& now = after[row * ScreenColumns + column];
      bool inWindow = row >= 8 && from >= 8 && from < ScreenTextRows;
      const VideoCell& was = before[(inWindow ? from : row) * ScreenColumns + column];
      if (row >= 8 && !inWindow) {
        ++drawn;  // the row that entered the window
      } else if (was.Character != now.Character || was.Attribute != now.Attribute) {
        ++drawn;
      }
    }
  return drawn;
}

class ArticleBench {
 public:
  ArticleBench() : record(LongArticle()) {
    InitConsole();
    SetBackgroundColor(0);
    ClearWindow();
    SetTextWindow(1, 9, 80, 25);
    MoveCursor(1, 1);
    SetTextColor(8);
    UseTextViewer(ArticleViewer, *record);
    DrawOpeningPage();
    DrawPositionBar();
  }

 private:
  TestMachine machine;
  std::unique_ptr<TextRecord> record;
};

void PageMoves(benchmark::State& state) {
  ArticleBench bench;
  auto walk = [](bool measure, Change& total, int& moves) {
    while (TopLine + 16 < 203) {
      Screen before = measure ? Snapshot() : Screen{};
      ShowNextPage();
      DrawPositionBar();
      ++moves;
      if (measure) {
        Change change = Difference(before, Snapshot());
        total.Cells += change.Cells;
        total.Bytes += change.Bytes;
      }
    }
    while (TopLine > 1) {
      Screen before = measure ? Snapshot() : Screen{};
      ShowPreviousPage();
      DrawPositionBar();
      ++moves;
      if (measure) {
        Change change = Difference(before, Snapshot());
        total.Cells += change.Cells;
        total.Bytes += change.Bytes;
      }
    }
  };
  Change total;
  int moves = 0;
  walk(true, total, moves);
  int measuredMoves = moves;
  moves = 0;
  for (auto _ : state) {
    Change ignored;
    walk(false, ignored, moves);
  }
  state.counters["moves"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
  state.counters["changed_cells_per_move"] = static_cast<double>(total.Cells) / measuredMoves;
  state.counters["changed_bytes_per_move"] = static_cast<double>(total.Bytes) / measuredMoves;
}
BENCHMARK(PageMoves)->Unit(benchmark::kMicrosecond);

void LineMoves(benchmark::State& state) {
  ArticleBench bench;
  auto walk = [](bool measure, Change& total, int& drawn, int& moves) {
    for (int direction : {+1, -1}) {
      for (;;) {
        if (direction > 0 ? TopLine + 16 >= 203 : TopLine <= 1) break;
        Screen before = measure ? Snapshot() : Screen{};
        if (direction > 0) {
          ScrollLineDown();
        } else {
          ScrollLineUp();
        }
        DrawPositionBar();
        ++moves;
        if (measure) {
          Screen after = Snapshot();
          Change change = Difference(before, after);
          total.Cells += change.Cells;
          total.Bytes += change.Bytes;
          drawn += DrawnCells(before, after, direction);
        }
      }
    }
  };
  Change total;
  int drawn = 0;
  int moves = 0;
  walk(true, total, drawn, moves);
  int measuredMoves = moves;
  moves = 0;
  for (auto _ : state) {
    Change ignored;
    int ignoredDrawn = 0;
    walk(false, ignored, ignoredDrawn, moves);
  }
  state.counters["moves"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
  state.counters["changed_cells_per_move"] = static_cast<double>(total.Cells) / measuredMoves;
  state.counters["changed_bytes_per_move"] = static_cast<double>(total.Bytes) / measuredMoves;
  state.counters["drawn_cells_per_move"] = static_cast<double>(drawn) / measuredMoves;
}
BENCHMARK(LineMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
