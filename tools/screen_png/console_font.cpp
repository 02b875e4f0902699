/*
 * Reads a PSF1 font and rearranges its glyphs in CP437 order. The file is loaded whole, its header
 * and size are checked, its Unicode table becomes a map from character to glyph, and the CP437
 * codes are then looked up through that map. The caller's font is written only after the checks
 * have passed, so a failed load leaves it as it was.
 */
#include "tools/screen_png/console_font.h"

#include <zlib.h>

#include <map>

#include "platform/cp437/cp437.h"

namespace {

constexpr uint8_t Psf1Magic0 = 0x36;
constexpr uint8_t Psf1Magic1 = 0x04;
constexpr uint8_t Psf1Mode512 = 0x01;
constexpr uint8_t Psf1ModeHasTable = 0x02;
constexpr uint8_t Psf1ModeHasSequences = 0x04;
constexpr uint16_t Psf1Separator = 0xFFFF;
constexpr uint16_t Psf1StartSequence = 0xFFFE;

// gzread reads plain files as they are, so one reader serves both.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": cannot be opened";
    return false;
  }
  uint8_t buffer[8192];
  for (;;) {
    int got = gzread(file, buffer, sizeof buffer);
    if (got < 0) {
      gzclose(file);
      error = path + ": cannot be read";
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  gzclose(file);
  return true;
}

}  // namespace

bool LoadConsoleFont(const std::string& path, ConsoleFont& font, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  if (bytes.size() < 4 || bytes[0] != Psf1Magic0 || bytes[1] != Psf1Magic1) {
    error = path + ": not a PSF1 font";
    return false;
  }
  uint8_t mode = bytes[2];
  int height = bytes[3];
  size_t glyphCount = (mode & Psf1Mode512) ? 512 : 256;
  if (!(mode & (Psf1ModeHasTable | Psf1ModeHasSequences))) {
    error = path + ": the font has no Unicode table";
    return false;
  }
  // The header takes 4 bytes and a glyph one byte per scan line: 256 glyphs of 16 lines put the
  // table at 4 + 256 * 16 = 4100.
  size_t tableStart = 4 + glyphCount * static_cast<size_t>(height);
  if (height == 0 || bytes.size() < tableStart) {
    error = path + ": the font is cut short";
    return false;
  }

  // Unicode character -> glyph; the first glyph that claims a character keeps it.
  std::map<char32_t, size_t> glyphOf;
  size_t position = tableStart;
  for (size_t glyph = 0; glyph < glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (position + 2 > bytes.size()) {
        error = path + ": the font's Unicode table is cut short";
        return false;
      }
      uint16_t value = static_cast<uint16_t>(bytes[position] | (bytes[position + 1] << 8));
      position += 2;
      if (value == Psf1Separator) break;
      // Once a sequence starts, the rest of this glyph's entry is skipped up to the separator,
      // since a combination of characters cannot stand for a single code.
      if (value == Psf1StartSequence) inSequence = true;
      if (!inSequence) glyphOf.emplace(value, glyph);
    }
  }

  font.Height = height;
  font.MissingCodes = 0;
  font.Cp437Glyphs.assign(256 * static_cast<size_t>(height), 0);
  // Code 0 is left out, so it stays blank and is not counted as missing.
  for (int code = 1; code < 256; ++code) {
    auto found = glyphOf.find(Cp437ToUnicode(static_cast<uint8_t>(code)));
    if (found == glyphOf.end()) {
      ++font.MissingCodes;
      continue;
    }
    // Glyph numbers in the map are below glyphCount, and the size check above covers that many
    // glyphs, so the copy stays inside bytes.
    const uint8_t* source = &bytes[4 + found->second * static_cast<size_t>(height)];
    std::copy(source, source + height, font.Cp437Glyphs.begin() + static_cast<long>(code) * height);
  }
  return true;
}
