/*
 * Decodes a packed picture in one pass. Codes from 32 up are drawn as characters; lower ones set
 * colours, start a new row or repeat a character. The attribute carries over from row to row until
 * a code changes it.
 */
#include "common/packed_screen.h"

void UnpackScreen(const uint8_t* source, VideoCell* destination, uint16_t length) {
  if (length == 0) return;
  uint8_t attribute = 0;
  int rowStart = 0;  // cell index of the current row's start
  int position = 0;  // cell index of the write position
  auto store = [&](uint8_t character) {
    // The position counts on past the last cell without writing, and a later row code may bring it
    // back onto the screen.
    if (position >= 0 && position < ScreenCells) destination[position] = VideoCell{character, attribute};
    ++position;
  };
  uint32_t index = 0;
  while (index < length) {
    uint8_t code = source[index++];
    if (code >= 32) {
      store(code);
    } else if (code < 16) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | code);
    } else if (code < 24) {
      // The mask keeps blink and foreground: code 20 turns attribute 0x87 into 0xC7.
      attribute = static_cast<uint8_t>((attribute & 0x8F) | ((code - PackedBackgroundBase) << 4));
    } else if (code == PackedNextRow) {
      rowStart += ScreenColumns;
      // Counted from the row's start, so a row of exactly 80 cells is not followed by an empty
      // one.
      position = rowStart;
    } else if (code == PackedBlankRun) {
      if (index >= length) break;
      int count = source[index++] + 1;
      for (int i = 0; i < count && position < ScreenCells; ++i) store(' ');
    } else if (code == PackedCharacterRun) {
      if (index + 1 >= length) break;
      int count = source[index++] + 1;
      uint8_t character = source[index++];
      for (int i = 0; i < count && position < ScreenCells; ++i) store(character);
    } else if (code == PackedBlinkToggle) {
      attribute ^= 0x80;
    }
    // 28..31: nothing.
  }
}
