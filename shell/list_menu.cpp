/*
 * Shows a scrolling list and runs it until ListDone is set. ShowListMenu stores the caller's table
 * in file-wide state, lets Layout work out the geometry, draws the rows, then loops: position bar,
 * key, optional hook, HandleKey. The movement functions change CurrentItem and FirstVisible
 * together and redraw only what changed. Both count from 1, and the current entry must stay within
 * the ListRows entries that start at FirstVisible, because a row's screen position is derived from
 * that difference. InitListMenu supplies the default settings and keys.
 */
#include "shell/list_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/windows/windows.h"
#include "shell/string_helpers.h"

ListMenuSettings ListMenuSettingsRecord;
ListKeyHook KeyHook = nullptr;
uint8_t ListKeepPosition = 0;
uint8_t ListDone = 0;
uint8_t ListEscaped = 0;
// Indexed by entry number, so slot 0 is unused and the highest possible count, 255, still fits.
uint8_t ListTags[256];
ArtMenuModeFlags ArtMenuMode{0, 0};

namespace {

// The state of the call in progress.
const uint8_t* ListItems = nullptr;
uint8_t ListItemSize = 0;
uint8_t ListCount = 0;
KeyCode ListKey = 0;
uint8_t CurrentItem = 1;
uint8_t FirstVisible = 1;
int ListLeft = 0;
int ListTop = 0;
int FieldWidth = 0;
int ListRows = 0;
bool ListScrolls = false;

// Each slot is a length byte and ListItemSize text bytes: with size 20, entry 3 starts at byte 2 *
// 21 = 42. The length is cut to the slot, so a bad length byte cannot reach into the next entry,
// and to 80.
std::string_view EntryText(int item) {
  const uint8_t* slot = ListItems + static_cast<size_t>(item - 1) * (ListItemSize + 1u);
  size_t length = slot[0];
  if (length > ListItemSize) length = ListItemSize;
  if (length > 80) length = 80;
  return std::string_view(reinterpret_cast<const char*>(slot + 1), length);
}

int RowOfItem(int item) { return ListTop + 1 + (item - FirstVisible); }

// Covers the same columns as the highlighted row, from left - 6 to left + FieldWidth + 4, so its
// blanks wipe the highlight's outer marks. That is why a row is drawn normal before the highlight
// moves off it.
void DrawRowNormal(int item) {
  const ListMenuSettings& settings = ListMenuSettingsRecord;
  int row = RowOfItem(item);
  int left = ListLeft;
  WriteAtAttribute(left - 6, row, MakeAttribute(9, 0), "    \xDB");
  MoveCursor(left - 1, row);
  WriteAtAttribute(CurrentColumn(), CurrentRow(), MakeAttribute(1, 0), "\xDB\xDB");
  WriteAtAttribute(left + 1, row, MakeAttribute(settings.NormalText, settings.NormalBackground),
                   PadToWidth(EntryText(item), static_cast<uint8_t>(FieldWidth), ' '));
  // The right edge starts on the field's last cell. With an automatic width that cell is the one
  // spare column, so no text is covered.
  MoveCursor(left + FieldWidth, row);
  WriteAtAttribute(CurrentColumn(), CurrentRow(), MakeAttribute(9, 0), "\xDB    ");
  SetTextColor(settings.NormalText);
  SetBackgroundColor(settings.NormalBackground);
}

void DrawRowHighlighted(int item) {
  const ListMenuSettings& settings = ListMenuSettingsRecord;
  int row = RowOfItem(item);
  int left = ListLeft;
  WriteAtAttribute(left - 6, row, MakeAttribute(3, 0), "\xDE \xDB \xDB\xDB\xDB");
  WriteAtAttribute(left + 1, row, MakeAttribute(settings.HighlightText, settings.HighlightBackground),
                   PadToWidth(EntryText(item), static_cast<uint8_t>(FieldWidth), ' '));
  WriteAtAttribute(left + FieldWidth + 2, row, MakeAttribute(3, 0), "\xDB \xDD");
}

void DrawRows() {
  for (int item = FirstVisible; item <= FirstVisible + ListRows - 1; ++item) DrawRowNormal(item);
  // Comes last because the loop has just drawn the current row as a normal one.
  DrawRowHighlighted(CurrentItem);
}

void DrawPositionBar() {
  bool gallery = ArtMenuMode.ArtSubList == 1 && ArtMenuMode.ArtTopTen == 0;
  int firstColumn = gallery ? 36 : 22;
  int lastColumn = gallery ? 74 : 57;
  int upperRow = gallery ? 20 : 14;
  SetTextColor(9);
  SetBackgroundColor(1);
  for (int row = upperRow; row <= upperRow + 1; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      MoveCursor(column, row);
      WriteText(row == upperRow ? "\xDF" : "\xDC");
    }
  }
  // ListCount cannot be 0 here, since ShowListMenu returns early on an empty list. Entry 3 of 12
  // gives 25 percent and column 30, or 44 on the gallery's track.
  int percent = 100 * CurrentItem / ListCount;
  int column = ListThumbColumn(percent) + (gallery ? 14 : 0);
  WriteAtAttribute(column, upperRow, MakeAttribute(9, 5), "\xDF\xDF");
  WriteAtAttribute(column, upperRow + 1, MakeAttribute(9, 5), "\xDC\xDC");
}

// Turns the settings into columns and rows. With a longest entry of 20 the width is 21 and the
// breadth 27, so a centred list gets left column (80 - 27) / 2 = 26.
void Layout() {
  const ListMenuSettings& settings = ListMenuSettingsRecord;
  int width = settings.ItemWidth;
  if (width == 0) {
    size_t longest = 0;
    for (int item = 1; item <= ListCount; ++item) longest = std::max(longest, EntryText(item).size());
    width = static_cast<int>(longest) + 1;
  }
  ListRows = settings.VisibleRows == 0 ? 10 : settings.VisibleRows;
  if (ListRows > ListCount) ListRows = ListCount;
  int breadth = width + 6;
  if (settings.AnchorColumn == 0) {
    ListLeft = (80 - breadth) / 2;
  } else if (settings.AnchorIsLeftEdge) {
    ListLeft = settings.AnchorColumn;
  } else {
    ListLeft = settings.AnchorColumn - breadth + 1;
  }
  ListTop = settings.TopRow == 0 ? 7 : settings.TopRow;
  // Keeps one row free below the entries: on 25 rows with the top at 7, at most 17 entries show,
  // on rows 8..24.
  if (ListTop + ListRows + 1 > ScreenRows()) ListRows = ScreenRows() - ListTop - 1;
  FieldWidth = width;
  // Must follow both cuts to ListRows, so that a list shortened by the screen height scrolls too.
  ListScrolls = ListRows < ListCount;
}

void MoveDown() {
  if (CurrentItem >= ListCount) return;
  DrawRowNormal(CurrentItem);
  ++CurrentItem;
  // Past the last visible row the whole window shifts by one entry and each row is redrawn;
  // otherwise two rows are enough.
  if (CurrentItem > FirstVisible + ListRows - 1) {
    ++FirstVisible;
    DrawRows();
  } else {
    DrawRowHighlighted(CurrentItem);
  }
}

void MoveUp() {
  if (CurrentItem <= 1) return;
  DrawRowNormal(CurrentItem);
  --CurrentItem;
  if (CurrentItem < FirstVisible) {
    --FirstVisible;
    DrawRows();
  } else {
    DrawRowHighlighted(CurrentItem);
  }
}

// Moves entry and window up by ListRows, stopping at 1. With 10 rows, entry 15 and first 8 become
// entry 5 and first 1. A list that fits jumps to its first entry.
void PageUp() {
  if (ListScrolls) {
    if (CurrentItem > ListRows) {
      CurrentItem = static_cast<uint8_t>(CurrentItem - ListRows);
      FirstVisible = FirstVisible <= ListRows ? 1 : static_cast<uint8_t>(FirstVisible - ListRows);
    } else {
      CurrentItem = 1;
      FirstVisible = 1;
    }
    DrawRows();
  } else if (CurrentItem > 1) {
    DrawRowNormal(CurrentItem);
    CurrentItem = 1;
    DrawRowHighlighted(CurrentItem);
  }
}

// The window stops where the last entry sits on the bottom row. With 25 entries and 10 rows, entry
// 12 and first 8 become entry 22 and first 16, as 18 would run past the end. With less than a page
// left, the last entry becomes current.
void PageDown() {
  if (ListScrolls) {
    if (CurrentItem + ListRows <= ListCount) {
      CurrentItem = static_cast<uint8_t>(CurrentItem + ListRows);
      if (FirstVisible + 2 * ListRows - 1 > ListCount) {
        FirstVisible = static_cast<uint8_t>(ListCount - ListRows + 1);
      } else {
        FirstVisible = static_cast<uint8_t>(FirstVisible + ListRows);
      }
    } else {
      CurrentItem = ListCount;
      FirstVisible = static_cast<uint8_t>(ListCount - ListRows + 1);
    }
    DrawRows();
  } else if (CurrentItem < ListCount) {
    DrawRowNormal(CurrentItem);
    CurrentItem = ListCount;
    DrawRowHighlighted(CurrentItem);
  }
}

void HandleKey() {
  const ListMenuSettings& settings = ListMenuSettingsRecord;
  // Tested first, so a key in both sets ends the list instead of toggling a tag.
  if (settings.SelectKeys.Contains(ListKey)) {
    ListDone = 1;
    return;
  }
  // A hook can set the key to 0 to have it ignored, provided 0 is not a select key.
  if (ListKey == 0) return;
  if (settings.ToggleKeys.Contains(ListKey) && settings.AllowToggle) {
    ListTags[CurrentItem] = ListTags[CurrentItem] ? 0 : 1;
    DrawRowHighlighted(CurrentItem);
    return;
  }
  switch (ListKey) {
    case KeyEscape:
    case MouseRightButton:
      // Raises the flag only: the loop tests ListDone alone, so the list runs on until a select
      // key or the hook sets that.
      if (settings.AllowEscape) ListEscaped = 1;
      break;
    case KeyDown:
    case MouseDown:
      MoveDown();
      break;
    case KeyUp:
    case MouseUp:
      MoveUp();
      break;
    case KeyHome:
      if (CurrentItem != 1) {
        CurrentItem = 1;
        FirstVisible = 1;
        DrawRows();
      }
      break;
    case KeyEnd:
      if (CurrentItem != ListCount) {
        CurrentItem = ListCount;
        // For a list that fits, ListRows equals ListCount and this gives 1.
        FirstVisible = static_cast<uint8_t>(ListCount - ListRows + 1);
        DrawRows();
      }
      break;
    case KeyPageUp:
      PageUp();
      break;
    case KeyPageDown:
      PageDown();
      break;
    default:
      break;
  }
}

}  // namespace

// Until this runs the settings are all zero and no key is a select key. It also drops any hook, so
// a caller sets KeyHook afterwards.
void InitListMenu() {
  ListMenuSettings settings{};
  settings.AnchorColumn = 0;
  settings.TopRow = 0;
  settings.AnchorIsLeftEdge = 1;
  settings.VisibleRows = 0;
  settings.ItemWidth = 0;
  settings.AllowEscape = 1;
  settings.SpareFlag = 1;
  settings.SpareColor1 = 14;
  settings.SpareColor2 = 1;
  settings.SpareColor3 = 15;
  settings.NormalBackground = 1;
  settings.NormalText = 7;
  settings.HighlightText = 15;
  settings.HighlightBackground = 4;
  settings.PointerLeftChar = 16;
  settings.PointerRightChar = 17;
  settings.TagChar = 251;
  settings.AllowToggle = 1;
  settings.SelectKeys.Add(KeyEnter);
  settings.ToggleKeys.Add(KeySpace);
  ListMenuSettingsRecord = settings;
  KeyHook = nullptr;
}

void ShowListMenu(const void* items, uint8_t itemSize, uint8_t count) {
  if (count == 0) return;
  ListItems = static_cast<const uint8_t*>(items);
  ListItemSize = itemSize;
  ListCount = count;
  // With the flag set, tags, current entry and window carry over from the previous list.
  if (!ListKeepPosition) {
    for (uint8_t& tag : ListTags) tag = 0;
    FirstVisible = 1;
    CurrentItem = 1;
  }
  // Must come before the test below, which relies on ListRows.
  Layout();
  // A kept position that no longer fits the list (a shorter list shown with the flag still set)
  // starts at the first entry rather than drawing outside the list.
  if (CurrentItem > ListCount || FirstVisible > CurrentItem || CurrentItem > FirstVisible + ListRows - 1) {
    FirstVisible = 1;
    CurrentItem = 1;
  }
  MoveCursor(ListLeft, ListTop);
  SetTextColor(9);
  SetBackgroundColor(1);
  WriteText(std::string(31, '\xDF'));
  DrawRows();
  ListDone = 0;
  while (!ListDone) {
    DrawPositionBar();
    ListKey = ReadKeyOrMouse();
    // HandleKey still runs after a hook that sets ListDone, and acts on the key as the hook left
    // it.
    if (KeyHook != nullptr) KeyHook(ListKey, CurrentItem);
    HandleKey();
  }
}

// Keeps its value after ShowListMenu returns, which is how a caller learns the entry picked.
uint8_t ListCurrentItem() { return CurrentItem; }
uint8_t ListFirstVisible() { return FirstVisible; }

// The thumb is two cells wide. The plain formula gives only 54 at 100 percent, so the top steps
// are set by hand to reach 56 and 57, the track's end.
int ListThumbColumn(int percent) {
  if (percent >= 99) return 56;
  if (percent >= 94) return 54;
  if (percent >= 90) return 52;
  return 22 + 2 * (percent / 6);
}
