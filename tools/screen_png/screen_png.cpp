/*
 * Draws a text display as an RGB image and writes it as a PNG. RenderScreen gets the font, has
 * ResolveScreen settle the character and colours of the cells, paints them dot by dot and lays the
 * cursor on top. WritePixelsPng hands finished pixels to libpng. WriteScreenPng runs the two in
 * that order, so a font that cannot be loaded fails before the output file is opened.
 */
#include "tools/screen_png/screen_png.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/host/screen_image.h"
#include "platform/machine/machine.h"
#include "tools/screen_png/console_font.h"

namespace {

constexpr int GlyphWidth = 8;

// Loads the font on the first call and keeps the outcome, good or bad: after a failed load, later
// calls return null with the same message and do not try the file again. The font stays owned
// here; callers only borrow the pointer.
const ConsoleFont* DefaultFont(std::string& error) {
  static std::string loadError;
  static const std::unique_ptr<ConsoleFont> font = [] {
    auto loaded = std::make_unique<ConsoleFont>();
    if (!LoadConsoleFont(DefaultConsoleFontPath, *loaded, loadError)) loaded.reset();
    return loaded;
  }();
  if (!font) error = loadError;
  return font.get();
}

// There is no bounds check: x and y must lie inside the image, and Rgb must already have its full
// size. At a Width of 640, pixel (2, 1) starts at byte (640 + 2) * 3 = 1926.
void PutPixel(ScreenPixels& pixels, int x, int y, RgbColour colour) {
  uint8_t* p = &pixels.Rgb[(static_cast<size_t>(y) * pixels.Width + x) * 3];
  p[0] = colour.Red;
  p[1] = colour.Green;
  p[2] = colour.Blue;
}

}  // namespace

DisplayState DefaultTextDisplay() {
  DisplayState display{};
  ResetDisplayForMode3(display);
  return display;
}

bool RenderScreen(const DisplayState& display, ScreenPixels& pixels, std::string& error,
                  const ScreenPngOptions& options) {
  const ConsoleFont* font = DefaultFont(error);
  if (font == nullptr) return false;
  auto image = std::make_unique<ScreenImage>();
  ResolveScreen(display, options.BlinkOff, *image);

  int height = font->Height;
  pixels.Width = ScreenColumns * GlyphWidth;
  pixels.Height = ScreenTextRows * height;
  pixels.Rgb.assign(static_cast<size_t>(pixels.Width) * pixels.Height * 3, 0);
  for (int row = 0; row < ScreenTextRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCellImage& cell = image->Cells[row * ScreenColumns + column];
      const uint8_t* glyph = font->Glyph(cell.Character);
      for (int line = 0; line < height; ++line)
        for (int dot = 0; dot < GlyphWidth; ++dot) {
          bool on = (glyph[line] >> (7 - dot)) & 1;
          PutPixel(pixels, column * GlyphWidth + dot, row * height + line, on ? cell.Foreground : cell.Background);
        }
    }
  }

  const CursorImage& cursor = image->Cursor;
  if (options.ShowCursor && cursor.Style != CursorStyle::Hidden && cursor.Column < ScreenColumns &&
      cursor.Row < ScreenTextRows) {
    RgbColour colour = image->Cells[cursor.Row * ScreenColumns + cursor.Column].Foreground;
    // An underline fills the last two scan lines, 14 and 15 of a 16-line font. Any other visible
    // style fills the whole cell and covers its character, as both have the foreground colour.
    int first = cursor.Style == CursorStyle::Underline ? height - 2 : 0;
    for (int line = first; line < height; ++line)
      for (int dot = 0; dot < GlyphWidth; ++dot)
        PutPixel(pixels, cursor.Column * GlyphWidth + dot, cursor.Row * height + line, colour);
  }
  return true;
}

namespace {

// libpng reports its failures by a long jump back into this function: nothing in it has a
// destructor, and the rows are made before it.
bool WritePngRows(FILE* file, png_structp png, png_infop info, const ScreenPixels& pixels, png_bytepp rows) {
  // The jump target has to be set before the libpng calls below; setjmp returns 0 at first and
  // nonzero when libpng jumps back.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.Width), static_cast<png_uint_32>(pixels.Height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePixelsPng(const std::string& path, const ScreenPixels& pixels, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot be written";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    error = "libpng could not start";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(pixels.Height));
  // The rows point into pixels.Rgb without copying it; the cast is there because libpng takes
  // non-const row pointers.
  for (int y = 0; y < pixels.Height; ++y)
    rows[y] = const_cast<png_bytep>(&pixels.Rgb[static_cast<size_t>(y) * pixels.Width * 3]);
  bool written = WritePngRows(file, png, info, pixels, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written) {
    std::fclose(file);
    error = path + ": the PNG could not be written";
    return false;
  }
  // Buffered bytes may be written only at the close, so a full disk can first show up here.
  if (std::fclose(file) != 0) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

bool WriteScreenPng(const std::string& path, const DisplayState& display, std::string& error,
                    const ScreenPngOptions& options) {
  ScreenPixels pixels;
  return RenderScreen(display, pixels, error, options) && WritePixelsPng(path, pixels, error);
}
