// The kit's format check: only a whole four-channel, 31-instrument module passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/music/module_format.h"

namespace {

// A module of one pattern whose first instrument declares sampleWords words of sample data.
std::vector<uint8_t> SmallModule(const char* tag = "M.K.", unsigned sampleWords = 8) {
  // Sample lengths count words of two bytes, so the default 8 words add 16 bytes. The rest stays
  // zero, which makes every order name pattern 0, the one stored.
  std::vector<uint8_t> bytes(ModuleHeaderSize + ModulePatternSize + 2 * sampleWords, 0);
  // The length is stored high byte first: 8 words become 0x00, 0x08.
  bytes[20 + 22] = static_cast<uint8_t>(sampleWords >> 8);
  bytes[20 + 23] = static_cast<uint8_t>(sampleWords & 0xFF);
  bytes[950] = 1;  // song length
  // Copies exactly four characters without the terminator, so a tag must have at least four.
  std::memcpy(bytes.data() + ModuleTagOffset, tag, 4);
  return bytes;
}

struct FormatCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  bool Fits;
};

TEST(ModuleFormat, OnlyWholeFourChannelModulesFit) {
  std::vector<FormatCase> cases;
  cases.push_back({"M.K.", SmallModule(), true});
  cases.push_back({"M!K!", SmallModule("M!K!"), true});
  cases.push_back({"FLT4", SmallModule("FLT4"), true});
  cases.push_back({"4CHN", SmallModule("4CHN"), true});
  cases.push_back({"eight channels", SmallModule("8CHN"), false});
  cases.push_back({"empty", {}, false});
  cases.push_back({"fifteen instruments (no tag)", std::vector<uint8_t>(600 + 1024, 0), false});
  std::string xm = "Extended Module: song";
  std::vector<uint8_t> xmBytes(2000, 0);
  std::memcpy(xmBytes.data(), xm.data(), xm.size());
  cases.push_back({"XM", xmBytes, false});
  std::vector<uint8_t> s3m(2000, 0);
  std::memcpy(s3m.data() + 44, "SCRM", 4);
  cases.push_back({"S3M", s3m, false});
  std::vector<uint8_t> truncated = SmallModule();
  // The instrument still declares 16 bytes of sample data, but 15 are left.
  truncated.pop_back();
  cases.push_back({"a sample byte short", truncated, false});
  std::vector<uint8_t> patternsMissing = SmallModule();
  patternsMissing[952] = 200;
  cases.push_back({"an order past 127", patternsMissing, false});
  std::vector<uint8_t> pastPatterns = SmallModule();
  // The order table starts at 952, so this is the second order, beyond the song length of 1. It
  // counts all the same: naming pattern 5 calls for six patterns where one is stored.
  pastPatterns[953] = 5;
  cases.push_back({"an order past the stored patterns", pastPatterns, false});
  std::vector<uint8_t> noPositions = SmallModule();
  noPositions[950] = 0;
  cases.push_back({"song length 0", noPositions, false});
  std::vector<uint8_t> hugeSample = SmallModule();
  // The low byte stays 8, so the length becomes 0xFF08 words, or 130576 bytes, against the 16 in
  // the file.
  hugeSample[20 + 22] = 0xFF;
  cases.push_back({"a sample length past the end", hugeSample, false});

  for (const FormatCase& c : cases) {
    ModuleLayout layout;
    EXPECT_EQ(CheckModuleFormat(c.Bytes, layout), c.Fits) << c.Name;
  }
}

TEST(ModuleFormat, GivesTheLayoutOfAModuleThatFits) {
  std::vector<uint8_t> bytes = SmallModule("M.K.", 8);
  ModuleLayout layout;
  ASSERT_TRUE(CheckModuleFormat(bytes, layout));
  EXPECT_EQ(layout.SongLength, 1);
  EXPECT_EQ(layout.PatternCount, 1);
  // Given in bytes, not in the words the file declares: 8 words are 16 bytes.
  EXPECT_EQ(layout.SampleBytes, 16u);
}

}  // namespace
