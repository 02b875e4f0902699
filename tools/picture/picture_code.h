// The C++ that carries a group of packed pictures into a program: a header that declares one
// PackedScreen constant per picture and a source that holds their bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackedPicture {
  std::string Name;
  std::string SourcePath;
  std::vector<uint8_t> Bytes;
};

// includeName: how program code includes the header, e.g. "content/shell_pictures.h".
std::string GeneratedPictureHeader(const std::string& includeName, const std::vector<PackedPicture>& pictures);
std::string GeneratedPictureSource(const std::string& includeName, const std::vector<PackedPicture>& pictures);
