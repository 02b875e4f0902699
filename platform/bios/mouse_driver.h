// The mouse driver (interrupt 33h) functions the programs call, and the pointer hardware's side
// that the host drives.
#pragma once

#include <cstdint>

inline constexpr uint16_t MouseLeftBit = 1;
inline constexpr uint16_t MouseRightBit = 2;
inline constexpr uint16_t MouseMiddleBit = 4;

// Function 0: resets the driver; true with the number of buttons when a mouse is present.
bool MouseReset(int& buttonCount);
// Function 3: position on the 640 x 200 grid and the buttons held down now.
void MouseGetState(int& x, int& y, uint16_t& buttons);
// Function 4: puts the pointer at a position of the grid.
void MouseSetPosition(int x, int y);
// Function 5: presses of a button (0 left, 1 right, 2 middle) since the last call, and where the
// last one was; the count starts again at 0.
int MousePressCount(int button, int& x, int& y);

// The hardware side: the pointer moved by so many text cells, the user now holds these buttons.
// Every press is counted for function 5, so that a quick click on a terminal (press and release
// in one report) is not lost although function 3 never sees the button down.
void MouseHardwareMove(int columns, int rows);
void MouseHardwareButtons(uint16_t held);
void MouseHardwarePresent(bool present);

// How far one text cell of pointer motion on the terminal moves the driver's pointer on its
// grid. Programs that read moves against a home position see one cell of motion as one step
// in every direction (a step needs 8 points up or left, 17 down or right).
inline constexpr int MouseCellWidth = 17;
inline constexpr int MouseCellHeight = 17;
