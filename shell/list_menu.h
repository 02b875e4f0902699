// The shell's scrolling list: a column of entries between block-character edges, the current one
// highlighted, a position thumb on a fixed track, and a key hook its caller runs on every key.
#pragma once

#include <cstdint>

#include "common/key_codes.h"

// A set of key codes, one bit each.
struct KeySet {
  uint8_t Bits[32];
  bool Contains(KeyCode key) const { return (Bits[key >> 3] & (1u << (key & 7))) != 0; }
  void Add(KeyCode key) { Bits[key >> 3] = static_cast<uint8_t>(Bits[key >> 3] | (1u << (key & 7))); }
};

struct ListMenuSettings {
  uint8_t AnchorColumn;       // 0: centred; else the column that places the list
  uint8_t TopRow;             // the top edge's row; 0 means 7
  uint8_t AnchorIsLeftEdge;   // 1: AnchorColumn is the left column, 0: the right one
  uint8_t VisibleRows;        // 0 means 10
  uint8_t ItemWidth;          // 0: the longest entry + 1
  uint8_t AllowEscape;        // Esc and the right button set ListEscaped
  uint8_t SpareFlag;          // written by the shell, read by nobody
  uint8_t SpareColor1;
  uint8_t SpareColor2;
  uint8_t SpareColor3;
  uint8_t NormalBackground;
  uint8_t NormalText;
  uint8_t HighlightText;
  uint8_t HighlightBackground;
  uint8_t PointerLeftChar;    // written by the shell, read by nobody
  uint8_t PointerRightChar;
  uint8_t TagChar;
  uint8_t AllowToggle;
  KeySet SelectKeys;
  KeySet ToggleKeys;
};

// The hook gets the key in hand, which it may rewrite, and the current entry's number.
using ListKeyHook = void (*)(KeyCode& key, uint8_t current);

// Which art list the shell shows; the list reads it only to place its position bar.
struct ArtMenuModeFlags {
  uint8_t ArtSubList;
  uint8_t ArtTopTen;
};

extern ListMenuSettings ListMenuSettingsRecord;
extern ListKeyHook KeyHook;
extern uint8_t ListKeepPosition;
extern uint8_t ListDone;
extern uint8_t ListEscaped;
extern uint8_t ListTags[256];
extern ArtMenuModeFlags ArtMenuMode;

inline constexpr ArtMenuModeFlags ArtTopList{0, 0};
inline constexpr ArtMenuModeFlags ArtGallery{1, 0};
inline constexpr ArtMenuModeFlags ArtTopTenList{1, 1};
inline bool operator==(ArtMenuModeFlags a, ArtMenuModeFlags b) {
  return a.ArtSubList == b.ArtSubList && a.ArtTopTen == b.ArtTopTen;
}

// The module's start-up: the default settings, no hook.
void InitListMenu();

// Shows entries 1..count of a table of length-prefixed texts in slots of itemSize + 1 bytes and
// reads keys until a select key or the hook ends the list.
void ShowListMenu(const void* items, uint8_t itemSize, uint8_t count);

// The state of the list as it stands, for the shell's hook and for tests.
uint8_t ListCurrentItem();
uint8_t ListFirstVisible();

// The thumb's column on the main track for a percentage.
int ListThumbColumn(int percent);
