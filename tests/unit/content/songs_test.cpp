// The issue's five songs as the build wrote them into the issue folder, rendered by libxmp:
// each plays one to three minutes before it starts over, never clips, never falls silent, uses
// all four channels, and carries the title the song table shows for it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/music/module_format.h"
#include "shell/music_control.h"
#include "tools/song/song_render.h"

namespace {

// Low, to keep the test quick; the facts measured do not depend on the rate.
constexpr int RenderRate = 11025;

std::vector<uint8_t> ReadSong(const std::string& file) {
  std::ifstream in(std::string(VMQ_ISSUE_DIR) + "/" + file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

std::string TrimmedTitle(const std::string& title) { return title.substr(0, title.find_last_not_of(' ') + 1); }

TEST(IssueSongs, TheTableHoldsFiveDistinctTitlesEachTheTitleOfItsModule) {
  std::set<std::string> titles;
  for (int n = 0; n < SongCount; ++n) {
    const Song& song = SongTable[n];
    EXPECT_EQ(std::string(song.Title).size(), 13u) << song.Title;
    EXPECT_EQ(std::string(song.File), "VMQ#" + std::to_string(n + 1) + ".DAT");
    titles.insert(song.Title);
    std::vector<uint8_t> bytes = ReadSong(song.File);
    ASSERT_GE(bytes.size(), 20u) << song.File;
    std::string moduleTitle(reinterpret_cast<const char*>(bytes.data()), 20);
    moduleTitle.resize(moduleTitle.find('\0') == std::string::npos ? 20 : moduleTitle.find('\0'));
    EXPECT_EQ(moduleTitle, TrimmedTitle(song.Title)) << song.File;
  }
  EXPECT_EQ(titles.size(), 5u);
}

TEST(IssueSongs, EachPlaysOneToThreeMinutesUnclippedAndNeverSilent) {
  for (const Song& song : SongTable) {
    std::vector<uint8_t> bytes = ReadSong(song.File);
    ModuleLayout layout;
    ASSERT_TRUE(CheckModuleFormat(bytes, layout)) << song.File;
    ModuleRendering mix;
    std::string error;
    ASSERT_TRUE(RenderModule(bytes, RenderRate, 200, 0, mix, error)) << song.File << ": " << error;
    EXPECT_TRUE(mix.CameRound) << song.File << " does not start over within 200 s";
    EXPECT_GE(mix.Seconds, 60) << song.File;
    EXPECT_LE(mix.Seconds, 180) << song.File;
    RenderingFacts facts = MeasureRendering(mix);
    EXPECT_EQ(facts.Clipped, 0u) << song.File;
    EXPECT_GT(facts.LevelDb, -30) << song.File;
    EXPECT_LT(facts.LongestQuiet, 1.0) << song.File << " falls silent";
    for (int channel = 0; channel < 4; ++channel) {
      ModuleRendering alone;
      ASSERT_TRUE(RenderModule(bytes, RenderRate, mix.Seconds, 0xF & ~(1u << channel), alone, error));
      RenderingFacts own = MeasureRendering(alone);
      EXPECT_EQ(own.Clipped, 0u) << song.File << " channel " << channel + 1;
      EXPECT_GT(own.LevelDb, -45) << song.File << " channel " << channel + 1 << " is hardly used";
    }
  }
}

}  // namespace
