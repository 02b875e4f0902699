// vmq-picture-preview: draws a picture source as the program will show it and writes a PNG.
//
//   vmq-picture-preview [--prompt] [--menu] [--gallery] PICTURE.pic OUT.png
//
// The picture is packed and unpacked onto a cleared screen, so the preview shows exactly the
// bytes the program will carry. --prompt adds the press-any-key prompt of row 25, --menu the
// menu bar and a list as the shell draws them over the menu screen, --gallery the gallery's list
// over the gallery screen.
#include <cstdio>
#include <string>

#include "common/packed_screen.h"
#include "tools/picture/picture_packer.h"
#include "tools/picture/picture_source.h"
#include "tools/picture/preview_overlays.h"
#include "tools/screen_png/screen_png.h"

int main(int argc, char** argv) {
  bool prompt = false, menu = false, gallery = false;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--prompt") {
      prompt = true;
    } else if (argument == "--menu") {
      menu = true;
    } else if (argument == "--gallery") {
      gallery = true;
    } else if (input.empty()) {
      input = argument;
    } else if (output.empty()) {
      output = argument;
    } else {
      input.clear();
      break;
    }
  }
  if (input.empty() || output.empty()) {
    std::fprintf(stderr, "usage: vmq-picture-preview [--prompt] [--menu] [--gallery] PICTURE.pic OUT.png\n");
    return 2;
  }

  PictureReadResult read = ReadPictureFile(input);
  if (!read.Errors.empty()) {
    for (const PictureError& error : read.Errors) std::fprintf(stderr, "%s\n", FormatPictureError(error).c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = PackPicture(read.Content);
  if (auto fault = CheckPackedShape(bytes)) {
    std::fprintf(stderr, "%s: the packed screen %s\n", input.c_str(), fault->c_str());
    return 1;
  }

  DisplayState display = DefaultTextDisplay();
  for (VideoCell& cell : display.Cells) cell = VideoCell{' ', 0x00};
  UnpackScreen(bytes.data(), display.Cells, static_cast<uint16_t>(bytes.size()));
  if (prompt) DrawPromptOverlay(display);
  if (menu) DrawMenuOverlay(display);
  if (gallery) DrawGalleryOverlay(display);

  std::string error;
  if (!WriteScreenPng(output, display, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes packed\n", read.Content.Name.c_str(), bytes.size());
  return 0;
}
