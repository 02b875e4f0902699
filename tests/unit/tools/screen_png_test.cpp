#include "tools/screen_png/screen_png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/scratch_directory.h"

namespace {

std::array<uint8_t, 3> PixelAt(const ScreenPixels& pixels, int x, int y) {
  const uint8_t* p = &pixels.Rgb[(static_cast<size_t>(y) * pixels.Width + x) * 3];
  return {p[0], p[1], p[2]};
}

// A full block shows its text colour in every dot, a blank its background; brown comes from the
// default palette's entry 20, not from entry 6.
TEST(ScreenPng, DrawsCellsInThePalettesColours) {
  DisplayState display = DefaultTextDisplay();
  display.Cells[0] = VideoCell{0xDB, 0x14};   // full block, red on blue
  display.Cells[1] = VideoCell{' ', 0x2F};    // blank on green
  display.Cells[81] = VideoCell{0xDB, 0x06};  // full block, brown, on row 2
  display.Cells[82] = VideoCell{0xDC, 0x1E};  // lower half block, yellow on blue
  ScreenPixels pixels;
  std::string error;
  ASSERT_TRUE(RenderScreen(display, pixels, error)) << error;
  EXPECT_EQ(pixels.Width, 640);
  EXPECT_EQ(pixels.Height, 400);
  using Rgb = std::array<uint8_t, 3>;
  EXPECT_EQ(PixelAt(pixels, 0, 0), (Rgb{170, 0, 0}));
  EXPECT_EQ(PixelAt(pixels, 7, 15), (Rgb{170, 0, 0}));
  EXPECT_EQ(PixelAt(pixels, 12, 8), (Rgb{0, 170, 0}));
  EXPECT_EQ(PixelAt(pixels, 12, 20), (Rgb{170, 85, 0}));
  EXPECT_EQ(PixelAt(pixels, 20, 17), (Rgb{0, 0, 170}));
  EXPECT_EQ(PixelAt(pixels, 20, 30), (Rgb{255, 255, 85}));
}

TEST(ScreenPng, WritesAPngOfTheWholeScreen) {
  ScratchDirectory scratch{"png", false};
  std::filesystem::path path = scratch.Folder() / "screen.png";
  std::string error;
  ASSERT_TRUE(WriteScreenPng(path.string(), DefaultTextDisplay(), error)) << error;
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto word = [&](size_t at) {
    return (uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8) |
           uint8_t(bytes[at + 3]);
  };
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(word(16), 640u);
  EXPECT_EQ(word(20), 400u);
}

TEST(ScreenPng, ReportsAPlaceItCannotWrite) {
  std::string error;
  EXPECT_FALSE(WriteScreenPng("/nonexistent-folder/x.png", DefaultTextDisplay(), error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
