// The PC's character set, code page 437, against Unicode: how a terminal shows each of the 256
// codes, and which CP437 code a Unicode character is, for the host's input and for the content
// tools, which write CP437 from UTF-8 sources. Kept free of the machine and the host so that tools can link it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The UTF-8 text of a CP437 character as a terminal shows it: 00h as a blank (a PC shows an
// empty cell), 01h to 1Fh as their pictographs, 7Fh as the house, 80h to FFh as the PC draws
// them (accented letters, box drawing, blocks, Greek, mathematics).
const char* Cp437ToUtf8(uint8_t character);

// The Unicode character of a CP437 code, as Cp437ToUtf8 shows it.
char32_t Cp437ToUnicode(uint8_t character);

// The CP437 code of a Unicode character; nothing when CP437 has no such character. The ASCII
// range stands for itself (control characters included); the pictographs of 01h to 1Fh and 7Fh
// give those codes.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

// One character read from the front of UTF-8 text.
struct Utf8Character {
  enum class Status : uint8_t {
    Complete,    // CodePoint holds the character, Length its bytes
    Incomplete,  // the text ends inside a character that may still be completed
    Invalid      // not UTF-8: Length bytes are to be skipped
  };
  Status State = Status::Invalid;
  char32_t CodePoint = 0;
  size_t Length = 0;
};
// Overlong forms, surrogates and code points above 10FFFFh are invalid.
Utf8Character DecodeUtf8Character(std::string_view text);

// UTF-8 text as CP437 bytes. Conversion stops at the first malformed sequence or character that
// CP437 has not: Ok is false, ErrorOffset is where that character starts in the text and
// ErrorCharacter what it is (0 when the bytes are not UTF-8).
struct Cp437Text {
  bool Ok = true;
  std::string Text;
  size_t ErrorOffset = 0;
  char32_t ErrorCharacter = 0;
};
Cp437Text Utf8ToCp437(std::string_view utf8);
