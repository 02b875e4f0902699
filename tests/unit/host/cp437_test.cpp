/*
 * Converts between code page 437 bytes and UTF-8 in both directions and checks where refused text
 * is reported. Single codes and whole strings go through the converters, while the last test calls
 * the decoder that takes one character off the front of some bytes. The tests share no state and
 * can run in any order.
 */
#include "platform/cp437/cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(Cp437, EveryCodeGoesToUnicodeAndBack) {
  std::set<std::string> glyphs;
  // Code 0 is left out because it becomes the same blank as code 0x20 and so could not come back
  // as itself.
  for (int code = 1; code < 256; ++code) {
    std::string glyph = Cp437ToUtf8(static_cast<uint8_t>(code));
    ASSERT_FALSE(glyph.empty()) << code;
    glyphs.insert(glyph);
    Cp437Text back = Utf8ToCp437(glyph);
    ASSERT_TRUE(back.Ok) << code;
    EXPECT_EQ(back.Text, std::string(1, static_cast<char>(code))) << code;
  }
  EXPECT_EQ(glyphs.size(), 255u) << "two codes share a glyph";
  // Code 0 is drawn as an empty cell; U+0000 itself still names it.
  EXPECT_STREQ(Cp437ToUtf8(0), " ");
  EXPECT_EQ(UnicodeToCp437(0), 0);
}

TEST(Cp437, ShowsThePictographsAndThePcGlyphs) {
  struct Case {
    uint8_t Code;
    const char* Glyph;
  };
  const Case cases[] = {{0x01, "☺"}, {0x03, "♥"}, {0x0D, "♪"}, {0x1A, "→"}, {0x1F, "▼"}, {0x7F, "⌂"},
                        {0x41, "A"}, {0x80, "Ç"}, {0x9E, "₧"}, {0xB0, "░"}, {0xC9, "╔"}, {0xDB, "█"},
                        {0xE1, "ß"}, {0xE6, "µ"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00A0"}};
  for (const Case& c : cases) EXPECT_STREQ(Cp437ToUtf8(c.Code), c.Glyph) << int(c.Code);
}

TEST(Cp437, TextOutsideTheCharacterSetIsRefusedWhereItStands) {
  Cp437Text good = Utf8ToCp437("╔═╗ Grüße\r\n");
  ASSERT_TRUE(good.Ok);
  // The literal is split before the e because a hex escape takes in all hex digits that follow it.
  EXPECT_EQ(good.Text, "\xC9\xCD\xBB Gr\x81\xE1" "e\r\n");

  Cp437Text snowman = Utf8ToCp437("ab\u2603c");
  EXPECT_FALSE(snowman.Ok);
  EXPECT_EQ(snowman.ErrorOffset, 2u);
  EXPECT_EQ(snowman.ErrorCharacter, U'\u2603');

  Cp437Text euro = Utf8ToCp437("\u20AC");  // not in code page 437
  EXPECT_FALSE(euro.Ok);

  // In order: a sequence cut short, a lone continuation byte, an overlong form, a surrogate and a
  // value past U+10FFFF. The x before each puts the error at offset 1.
  for (const char* malformed : {"x\xC3", "x\x80", "x\xC0\xAF", "x\xED\xA0\x80", "x\xF4\x90\x80\x80"}) {
    Cp437Text result = Utf8ToCp437(malformed);
    EXPECT_FALSE(result.Ok) << malformed;
    EXPECT_EQ(result.ErrorOffset, 1u);
    EXPECT_EQ(result.ErrorCharacter, 0u);
  }
}

TEST(Cp437, DecodesUtf8CharacterByCharacter) {
  using Status = Utf8Character::Status;
  Utf8Character box = DecodeUtf8Character("\xE2\x95\x94rest");
  EXPECT_EQ(box.State, Status::Complete);
  EXPECT_EQ(box.CodePoint, U'\u2554');
  EXPECT_EQ(box.Length, 3u);
  EXPECT_EQ(DecodeUtf8Character("\xE2\x95").State, Status::Incomplete);
  EXPECT_EQ(DecodeUtf8Character("\xF0\x9F\x98\x80").CodePoint, U'\U0001F600');
  // A lead byte followed by a new character loses only itself.
  Utf8Character cut = DecodeUtf8Character("\xE2" "A");
  EXPECT_EQ(cut.State, Status::Invalid);
  EXPECT_EQ(cut.Length, 1u);
}
