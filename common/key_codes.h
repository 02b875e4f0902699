// The key codes every key handler compares with: those of ReadKeyOrMouse, and the scan codes of
// ReadRawKey's extended keys.
#pragma once

#include "platform/keyinput/keyinput.h"

inline constexpr KeyCode KeyEnter = 13;
inline constexpr KeyCode KeyEscape = 27;
inline constexpr KeyCode KeySpace = 32;
inline constexpr KeyCode KeyF1 = 187;
inline constexpr KeyCode KeyF2 = 188;
inline constexpr KeyCode KeyF3 = 189;
inline constexpr KeyCode KeyHome = 199;
inline constexpr KeyCode KeyUp = 200;
inline constexpr KeyCode KeyPageUp = 201;
inline constexpr KeyCode KeyLeft = 203;
inline constexpr KeyCode KeyRight = 205;
inline constexpr KeyCode KeyEnd = 207;
inline constexpr KeyCode KeyDown = 208;
inline constexpr KeyCode KeyPageDown = 209;

inline constexpr KeyCode MouseUp = 128;
inline constexpr KeyCode MouseDown = 129;
inline constexpr KeyCode MouseLeft = 130;
inline constexpr KeyCode MouseRight = 131;
inline constexpr KeyCode MouseRightButton = 132;
inline constexpr KeyCode MouseLeftButton = 133;

// Scan codes that follow the 0 of an extended key from ReadRawKey.
inline constexpr uint8_t ScanF1 = 0x3B;
inline constexpr uint8_t ScanUp = 0x48;
inline constexpr uint8_t ScanLeft = 0x4B;
inline constexpr uint8_t ScanRight = 0x4D;
inline constexpr uint8_t ScanDown = 0x50;
