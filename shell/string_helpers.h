// The shell's two string helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text left-justified in exactly width characters: filled on the right, or cut.
std::string PadToWidth(std::string_view text, uint8_t width, char fill);
// Decimal digits, "-" before a negative value, no leading blanks or zeros.
std::string NumberToText(int32_t value);
