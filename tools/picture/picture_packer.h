// Turns a picture into the bytes of a packed screen, and checks the shape of packed bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/picture/picture_source.h"

// The picture's rows, each up to its last drawn cell and ended by a next-row code, after a text
// colour and a background; colours are set only where they change, runs of blanks and of a
// repeated character are packed where that saves bytes. A cell with the blink bit cannot be
// packed in the shape and is refused with std::invalid_argument.
std::vector<uint8_t> PackPicture(const Picture& picture);

// The first way the bytes break the shape every packed screen of the issue keeps, or none: a
// text colour and a background set first; exactly 25 rows, each ended by a next-row code; no
// row over 80 cells; no blink code, no codes 28..31, no runs of characters below 32; run
// operands inside the data; at most 65535 bytes.
std::optional<std::string> CheckPackedShape(std::span<const uint8_t> bytes);
