/*
 * Turns a manifest into overlay units in memory, and such units into the bytes of an overlay file.
 * Reading goes line by line: a unit or entry line opens a new one at the end of the list, and a
 * step line loads its file, checks it and joins the entry opened last. Faults gather in one list
 * while reading goes on, so the units are fit for building only when the reader returns true.
 * Building checks nothing itself; it lays out a header, one record for each unit, then the units'
 * bytes in the same order.
 */
#include "tools/overlay/overlay_builder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/overlay/overlay_format.h"
#include "tools/picture/picture_packer.h"
#include "tools/picture/picture_source.h"
#include "tools/stream/stream_source.h"
#include "tools/stream/stream_syntax.h"

namespace fs = std::filesystem;

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Overwrites four bytes that must already be there, low byte first, unlike the Put functions,
// which append.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A unit starts with a table of 4-byte offsets, one for each entry, counted from the unit's own
// start. With two entries the table takes 8 bytes, so entry 1 is at 8; if it has one step of 5
// payload bytes it takes 2 + 1 + 4 + 5 = 12, and entry 2 is at 20.
std::vector<uint8_t> BuildUnit(const OverlayUnitDescription& unit) {
  std::vector<uint8_t> bytes(4 * unit.Entries.size(), 0);
  for (size_t entry = 0; entry < unit.Entries.size(); ++entry) {
    // The entry begins where the bytes end now, so its offset has to be set before anything of it
    // is appended.
    SetU32(bytes, 4 * entry, static_cast<uint32_t>(bytes.size()));
    const OverlayEntryDescription& description = unit.Entries[entry];
    PutU16(bytes, static_cast<uint16_t>(description.Steps.size()));
    for (const OverlayStep& step : description.Steps) {
      bytes.push_back(step.Kind);
      PutU32(bytes, static_cast<uint32_t>(step.Payload.size()));
      bytes.insert(bytes.end(), step.Payload.begin(), step.Payload.end());
    }
  }
  return bytes;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The file a step names, when it is one that can be read: a fault to report otherwise.
std::string StepFileFault(const std::string& argument, const std::string& path) {
  // Without this test the path would be the manifest's directory itself, and the message would
  // name nothing.
  if (argument.empty()) return "the step names no file";
  std::error_code error;
  // The overload with an error code does not throw, so a bad path becomes one more reported fault.
  fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return "cannot read " + argument + ": there is no such file";
  if (fs::is_directory(status)) return "cannot read " + argument + ": it is a directory";
  if (!fs::is_regular_file(status)) return "cannot read " + argument + ": it is not a file";
  return "";
}

// The step's file, which StepFileFault has found to be a file: not a folder or a FIFO.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // Inserting an empty file's buffer puts in no characters and sets the fail bit, so an empty file
  // gives false too.
  if (!file || !(text << file.rdbuf())) return false;
  const std::string& read = text.str();
  bytes.assign(read.begin(), read.end());
  return true;
}

}  // namespace

std::vector<uint8_t> BuildOverlayFile(const std::vector<OverlayUnitDescription>& units) {
  std::vector<std::vector<uint8_t>> built;
  uint32_t largest = 0;
  uint16_t entries = 0;
  for (const OverlayUnitDescription& unit : units) {
    // All units are built before the header, which needs the size of the largest one, and before
    // the records, which need each size.
    built.push_back(BuildUnit(unit));
    largest = std::max(largest, static_cast<uint32_t>(built.back().size()));
    entries = static_cast<uint16_t>(entries + unit.Entries.size());
  }
  std::vector<uint8_t> file(OverlayMagic, OverlayMagic + sizeof OverlayMagic);
  PutU16(file, OverlayFormatVersion);
  PutU16(file, static_cast<uint16_t>(units.size()));
  PutU16(file, entries);
  PutU16(file, 0);
  PutU32(file, largest);
  // Pads the header to its full size, because the offsets below count on the records starting
  // exactly there.
  file.resize(OverlayHeaderSize, 0);
  uint32_t offset = OverlayHeaderSize + OverlayUnitRecordSize * static_cast<uint32_t>(units.size());
  uint16_t first = 1;
  for (size_t unit = 0; unit < units.size(); ++unit) {
    // These fields take 4 + 4 + 2 + 2 + 4 = 16 bytes and must add up to OverlayUnitRecordSize, or
    // every unit offset is wrong.
    PutU32(file, offset);
    PutU32(file, static_cast<uint32_t>(built[unit].size()));
    PutU16(file, first);
    PutU16(file, static_cast<uint16_t>(units[unit].Entries.size()));
    PutU32(file, 0);
    offset += static_cast<uint32_t>(built[unit].size());
    // Entries are numbered from 1 across the units: with 3, 3 and 2 entries the units start at 1,
    // 4 and 7.
    first = static_cast<uint16_t>(first + units[unit].Entries.size());
  }
  for (const std::vector<uint8_t>& unit : built) file.insert(file.end(), unit.begin(), unit.end());
  return file;
}

// Both lists are appended to and should come in empty: numbering starts from units.size(), and an
// error already in the list makes the result false.
bool ReadOverlayManifest(const std::string& path, std::vector<OverlayUnitDescription>& units,
                         std::vector<std::string>& errors) {
  std::error_code statusError;
  std::ifstream manifest;
  // Testing the type first keeps a directory or a FIFO from being opened, which could otherwise
  // block.
  if (fs::is_regular_file(path, statusError)) manifest.open(path);
  if (!manifest.is_open() || !manifest) {
    errors.push_back(path + ": cannot be read");
    return false;
  }
  const std::string directory = DirectoryOf(path);
  int lineNumber = 0;
  int entriesSoFar = 0;
  std::string line;
  auto fault = [&](const std::string& message) {
    errors.push_back(path + ": line " + std::to_string(lineNumber) + ": " + message);
  };
  while (std::getline(manifest, line)) {
    ++lineNumber;
    size_t hash = line.find('#');
    // The cut comes before the split into words, so a file name can hold neither '#' nor blanks.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string keyword, argument, extra;
    if (!(words >> keyword)) continue;
    words >> argument;
    if (words >> extra) {
      fault("one argument only");
      continue;
    }
    if (keyword == "unit") {
      // A wrong number is reported but the unit is still opened, so the lines after it are checked
      // in their place. The comparison is of text, so "01" or a missing number is a fault as well.
      if (argument != std::to_string(units.size() + 1)) fault("units go in order from 1");
      units.emplace_back();
    } else if (keyword == "entry") {
      if (units.empty()) {
        fault("an entry outside a unit");
        continue;
      }
      // The count runs on over unit lines: after a first unit of 3 entries, the next unit begins
      // with entry 4.
      if (argument != std::to_string(entriesSoFar + 1)) fault("entries go in order from 1");
      ++entriesSoFar;
      units.back().Entries.emplace_back();
    } else if (keyword == "stream" || keyword == "screen" || keyword == "builtin") {
      if (units.empty() || units.back().Entries.empty()) {
        fault("a step outside an entry");
        continue;
      }
      OverlayStep step;
      std::string file = directory + "/" + argument;
      std::string fileFault = keyword == "builtin" ? "" : StepFileFault(argument, file);
      if (!fileFault.empty()) {
        fault(fileFault);
      } else if (keyword == "stream") {
        step.Kind = static_cast<uint8_t>(OverlayStepKind::StreamToConsole);
        if (!ReadWholeFile(file, step.Payload)) {
          fault("cannot read " + argument);
        } else {
          // The overlay carries the exact bytes: a stream outside the format is refused here, in
          // the stream's own lines, rather than by the magazine.
          StreamSource source =
              ParseStreamBytes(file, std::string(step.Payload.begin(), step.Payload.end()));
          StreamFormatCheck check = CheckStreamFormat(source.Lines);
          source.Errors.insert(source.Errors.end(), check.Errors.begin(), check.Errors.end());
          // These go past fault(), since their place is a line of the stream and not of the
          // manifest.
          for (const StreamProblem& problem : source.Errors) errors.push_back(FormatStreamProblem(file, problem));
        }
      } else if (keyword == "screen") {
        step.Kind = static_cast<uint8_t>(OverlayStepKind::PackedScreen);
        PictureReadResult picture = ReadPictureFile(file);
        for (const PictureError& error : picture.Errors) errors.push_back(FormatPictureError(error));
        // A picture with errors is not packed; its step keeps an empty payload, and the errors
        // make the whole read fail.
        if (picture.Errors.empty()) step.Payload = PackPicture(picture.Content);
      } else {
        step.Kind = static_cast<uint8_t>(OverlayStepKind::BuiltInAnimation);
        // Anything but a single digit, such as "12" or no argument, becomes 0, which the test
        // below refuses along with the other digits that name no callable animation.
        uint8_t number = argument.size() == 1 && argument[0] >= '0' && argument[0] <= '9'
                             ? static_cast<uint8_t>(argument[0] - '0')
                             : 0;
        if (number != OverlayBuiltInAnimationA && number != OverlayBuiltInAnimationC)
          fault("a built-in animation is " + std::to_string(OverlayBuiltInAnimationA) + " (A, which goes on into B) or " +
                std::to_string(OverlayBuiltInAnimationC) + " (C)");
        step.Payload.push_back(number);
      }
      // A step whose file was at fault is added too, which does no harm because its fault already
      // makes the result false.
      units.back().Entries.back().Steps.push_back(std::move(step));
    } else {
      fault("unknown word '" + keyword + "'");
    }
  }
  std::vector<int> counts;
  for (const OverlayUnitDescription& unit : units) counts.push_back(static_cast<int>(unit.Entries.size()));
  // This can be judged only after the last line, and it also catches missing or surplus units. The
  // message spells the counts out, so it has to change together with MagazineUnitEntryCounts.
  if (counts != MagazineUnitEntryCounts) errors.push_back(path + ": the units do not hold the magazine's 24 entries as 3, 3, 2, 3, 1, 2, 1, 2, 2, 3, 1, 1");
  return errors.empty();
}
