/*
 * Builds the text of a C++ header and source for a group of packed pictures; it returns strings
 * and writes no files. Both functions must get the same include name and pictures, so that each
 * constant the header declares is defined in the source.
 */
#include "tools/picture/picture_code.h"

#include <cstdio>
#include <filesystem>

namespace {

std::string SourceName(const PackedPicture& picture) {
  return std::filesystem::path(picture.SourcePath).filename().string();
}

}  // namespace

std::string GeneratedPictureHeader(const std::string& includeName, const std::vector<PackedPicture>& pictures) {
  std::string text = "// Made by vmq-pack-pictures from the picture sources of content/pictures; edit those.\n";
  text += "// " + includeName + "\n";
  text += "#pragma once\n\n#include \"common/packed_screen.h\"\n\n";
  for (const PackedPicture& picture : pictures)
    text += "extern const PackedScreen " + picture.Name + ";  // " + std::to_string(picture.Bytes.size()) +
            " bytes, from " + SourceName(picture) + "\n";
  return text;
}

std::string GeneratedPictureSource(const std::string& includeName, const std::vector<PackedPicture>& pictures) {
  std::string text = "// Made by vmq-pack-pictures from the picture sources of content/pictures; edit those.\n";
  text += "#include \"" + includeName + "\"\n\nnamespace {\n";
  for (const PackedPicture& picture : pictures) {
    text += "\n// " + SourceName(picture) + "\n";
    text += "constexpr uint8_t " + picture.Name + "Bytes[" + std::to_string(picture.Bytes.size()) + "] = {";
    for (size_t i = 0; i < picture.Bytes.size(); ++i) {
      if (i % 16 == 0) text += "\n   ";
      // The longest piece is " 255,", five characters and the closing zero, so eight bytes are
      // enough.
      char number[8];
      std::snprintf(number, sizeof number, " %u,", static_cast<unsigned>(picture.Bytes[i]));
      text += number;
    }
    text += "\n};\n";
  }
  text += "\n}  // namespace\n\n";
  // A const object at namespace scope is local to its file by default; the extern declaration in
  // the included header is what lets other sources link to these.
  for (const PackedPicture& picture : pictures)
    text += "const PackedScreen " + picture.Name + " = {" + picture.Name + "Bytes, " +
            std::to_string(picture.Bytes.size()) + "};\n";
  return text;
}
