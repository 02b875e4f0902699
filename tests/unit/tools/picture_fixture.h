// Small picture sources for the tests of the picture tools.
#pragma once

#include <string>
#include <vector>

// A source named Fixture with the given legend lines, and the given first rows of the glyph and
// colour layers; the rest of the 25 rows are empty (undrawn).
inline std::string PictureFixture(const std::vector<std::string>& legend, const std::vector<std::string>& glyphs,
                                  const std::vector<std::string>& colours, int rows = 25) {
  std::string text = "# fixture\nname Fixture\nlegend\n";
  for (const std::string& line : legend) text += "  " + line + "\n";
  text += "glyphs\n";
  for (int row = 0; row < rows; ++row) text += (row < static_cast<int>(glyphs.size()) ? glyphs[row] : "") + "\n";
  text += "colours\n";
  for (int row = 0; row < rows; ++row) text += (row < static_cast<int>(colours.size()) ? colours[row] : "") + "\n";
  text += "end\n";
  return text;
}
