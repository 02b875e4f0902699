// vmq-pack-pictures: turns a group of picture sources into the packed screens a program carries.
//
//   vmq-pack-pictures --include content/shell_pictures.h --header OUT.h --source OUT.cpp A.pic B.pic ...
//
// The source format is described at the top of picture_source.cpp (and in content/README.md).
// Every fault of every source is reported as "file:row:column: message" (a place on the screen)
// or "file: line N: message" (a place in the head of the file); then the tool fails and writes
// nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/picture/picture_code.h"
#include "tools/common/output_file.h"
#include "tools/picture/picture_packer.h"
#include "tools/picture/picture_source.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vmq-pack-pictures --include NAME.h --header OUT.h --source OUT.cpp PICTURE.pic ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string includeName, headerPath, sourcePath;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (argument == "--include") {
      if (!value(includeName)) return Usage();
    } else if (argument == "--header") {
      if (!value(headerPath)) return Usage();
    } else if (argument == "--source") {
      if (!value(sourcePath)) return Usage();
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else {
      inputs.push_back(argument);
    }
  }
  if (includeName.empty() || headerPath.empty() || sourcePath.empty() || inputs.empty()) return Usage();

  std::vector<PictureError> errors;
  std::vector<Picture> pictures;
  for (const std::string& input : inputs) {
    PictureReadResult read = ReadPictureFile(input);
    errors.insert(errors.end(), read.Errors.begin(), read.Errors.end());
    if (read.Errors.empty()) pictures.push_back(std::move(read.Content));
  }
  std::vector<PictureError> groupErrors = CheckPictureGroup(pictures);
  errors.insert(errors.end(), groupErrors.begin(), groupErrors.end());

  std::vector<PackedPicture> packed;
  for (const Picture& picture : pictures) {
    PackedPicture result{picture.Name, picture.Path, PackPicture(picture)};
    if (auto fault = CheckPackedShape(result.Bytes)) {
      errors.push_back(PictureError{picture.Path, 0, 0, picture.NameLine, "the packed screen " + *fault});
      continue;
    }
    packed.push_back(std::move(result));
  }

  if (!errors.empty()) {
    for (const PictureError& error : errors) std::fprintf(stderr, "%s\n", FormatPictureError(error).c_str());
    return 1;
  }
  if (!WriteOutputFile(headerPath, GeneratedPictureHeader(includeName, packed))) return 1;
  if (!WriteOutputFile(sourcePath, GeneratedPictureSource(includeName, packed))) return 1;
  return 0;
}
