// The key and mouse reader: one byte for a key or for a mouse action.
#pragma once

#include <cstdint>

// A plain character as itself; an extended key as 128 plus its scan code (scan codes 128..140
// as the code plus 6); the mouse's moves up, down, left, right as 128..131, its right and left
// buttons as 132 and 133.
using KeyCode = uint8_t;

// The start-up: a mouse counts when the driver's reset reports one.
void InitKeyInput();

// Waits, without using the processor, until a key or a mouse action comes. Mouse actions come
// first; a waiting key stays for the next call.
KeyCode ReadKeyOrMouse();

// The code of an extended key with this scan code; false for a key the reader drops.
bool ExtendedKeyCode(uint8_t scanCode, KeyCode& code);
