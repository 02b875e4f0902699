// Code page 437 as the tools see it: every code's Unicode character, and back.
//
// The host's terminal front end keeps its own full table for the screen; this one serves the
// content tools only and is meant to give way to that one once both live in one tree (the two
// agree code for code).
#pragma once

#include <cstdint>
#include <optional>

// The Unicode character a terminal shows for a code: 00h as U+0000, 01h to 1Fh as their
// pictographs, 7Fh as the house, 80h to FFh as the standard code page.
char32_t Cp437ToUnicode(uint8_t code);

// The code that shows this character, or none when code page 437 has no such character.
// U+0000 has no code here: it is no character a text can carry.
std::optional<uint8_t> UnicodeToCp437(char32_t character);
