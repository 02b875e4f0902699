/*
 * Turns an entry number into drawing on the screen, reading the overlay file on demand.
 * InitOverlayManager just notes the name and drops earlier state; the first CallOverlayEntry makes
 * the search, and OpenOverlay checks the header and unit table before the descriptor, the table
 * and the buffer are kept. From then on a call finds the unit that holds the entry, reads it into
 * the shared buffer unless it is the one already there, and walks the entry's steps in order.
 * Failures during a call end the program through RunError.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/overlay_format.h"
#include "platform/runtime/runtime.h"

namespace {

constexpr int OverlayManagerNotInstalled = 208;
constexpr int OverlayFileReadError = 209;

// One record of the unit table in memory, without its reserved field. Once OpenOverlay has
// accepted a file, the entry ranges follow one another from 1 without gaps, which LoadUnitOf
// relies on.
struct UnitRecord {
  uint32_t Offset;
  uint32_t Size;
  uint16_t FirstEntry;
  uint16_t EntryCount;
};

std::string RequestedName;
// Set when the search begins, whatever it finds, so a missing file is looked for once and not
// again at each call. InitOverlayManager clears it.
bool Searched = false;
// Stays open after the search because units are read later; -1 means that no file was accepted.
int OverlayFile = -1;
std::vector<UnitRecord> Units;
std::vector<uint8_t> UnitBuffer;  // as large as the largest unit
// Index into Units of the unit that is whole in UnitBuffer, or -1 when none is.
int LoadedUnit = -1;
int UnitLoads = 0;
OverlayHandlers Handlers;

uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
uint32_t ReadU32(const uint8_t* bytes) {
  // The bytes are widened before the shift: as an int, a top byte of 80h or more would be shifted
  // into the sign bit.
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Reads exactly size bytes from a given offset or fails. pread may deliver less than was asked, so
// the loop goes on from where it stopped; the end of the file before the last byte counts as a
// failure.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t got = pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The file's header and unit table, checked: a file that is not a content overlay is refused
// before anything of it is used.
bool OpenOverlay(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status{};
  uint8_t header[OverlayHeaderSize];
  // The order matters: the file must be a regular one before it is read, and the header must be
  // read in full before its fields are compared.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !ReadAt(fd, 0, header, sizeof header) ||
      std::memcmp(header, OverlayMagic, sizeof OverlayMagic) != 0 || ReadU16(header + 8) != OverlayFormatVersion) {
    close(fd);
    return false;
  }
  uint16_t unitCount = ReadU16(header + 10);
  uint16_t entryCount = ReadU16(header + 12);
  uint32_t largest = ReadU32(header + 16);
  // The limit keeps a false header from causing a huge allocation, since UnitBuffer gets the size
  // named here.
  if (unitCount == 0 || largest > OverlayUnitSizeLimit) {
    close(fd);
    return false;
  }
  std::vector<uint8_t> table(static_cast<size_t>(unitCount) * OverlayUnitRecordSize);
  if (!ReadAt(fd, OverlayHeaderSize, table.data(), table.size())) {
    close(fd);
    return false;
  }
  std::vector<UnitRecord> units;
  int nextEntry = 1;
  for (uint16_t unit = 0; unit < unitCount; ++unit) {
    const uint8_t* record = table.data() + unit * OverlayUnitRecordSize;
    UnitRecord parsed{ReadU32(record), ReadU32(record + 4), ReadU16(record + 8), ReadU16(record + 10)};
    // Entries must be numbered without gaps: units of 3 and 2 entries start at 1 and 4 and leave
    // nextEntry at 6, which fits an entry count of 5. The size test guarantees that LoadUnitOf can
    // read any accepted unit into a buffer of the largest size.
    if (parsed.FirstEntry != nextEntry || parsed.EntryCount == 0 || parsed.Size > largest) {
      close(fd);
      return false;
    }
    nextEntry += parsed.EntryCount;
    units.push_back(parsed);
  }
  if (nextEntry - 1 != entryCount) {
    close(fd);
    return false;
  }
  // The shared state changes only after the last check, so a refused file leaves the manager
  // without an overlay.
  OverlayFile = fd;
  Units = std::move(units);
  UnitBuffer.assign(largest, 0);
  return true;
}

// The directory without its final slash, or an empty string when the link cannot be read. readlink
// writes no terminating zero, so the string is built from the returned length.
std::string ProgramDirectory() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string program(path, static_cast<size_t>(length));
  size_t slash = program.rfind('/');
  return slash == std::string::npos ? "" : program.substr(0, slash);
}

void SearchOverlay() {
  Searched = true;
  // A name with a slash, or none at all, is not searched for; the call that follows then ends with
  // error 208.
  if (RequestedName.empty() || RequestedName.find('/') != std::string::npos) return;
  std::vector<std::string> places{"."};
  std::string own = ProgramDirectory();
  if (!own.empty()) places.push_back(own);
  if (const char* path = std::getenv("PATH")) {
    std::string list = path;
    size_t start = 0;
    // Empty pieces of the list are skipped: "/a::/b" gives /a and /b. After the last piece start
    // is one past the size, which ends the loop.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) places.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const std::string& place : places) {
    std::string candidate = place + "/" + RequestedName;
    if (access(candidate.c_str(), R_OK) != 0) continue;
    // The first file of that name decides, as for a program of DOS.
    OpenOverlay(candidate);
    return;
  }
}

// The unit of an entry into the buffer, unless it is there already.
const UnitRecord& LoadUnitOf(int entry, int& unitIndex) {
  for (size_t unit = 0; unit < Units.size(); ++unit) {
    const UnitRecord& record = Units[unit];
    if (entry < record.FirstEntry || entry >= record.FirstEntry + record.EntryCount) continue;
    unitIndex = static_cast<int>(unit);
    if (LoadedUnit != unitIndex) {
      // Marked empty before the read, because a read that fails may already have overwritten part
      // of the old unit. An exit procedure that calls an entry afterwards then reads its unit
      // anew.
      LoadedUnit = -1;
      if (!ReadAt(OverlayFile, record.Offset, UnitBuffer.data(), record.Size)) RunError(OverlayFileReadError);
      LoadedUnit = unitIndex;
      ++UnitLoads;
    }
    return record;
  }
  // Reached for an entry number outside the file's range, such as 0. RunError does not return, so
  // no value is needed here.
  RunError(OverlayManagerNotInstalled);
}

// Opens the console device anew for each stream step, and turns an error from creating or writing
// into the run-time error of the same number.
void WriteStream(const uint8_t* bytes, uint32_t length) {
  DosFile console;
  int error = DosCreate("CON", console);
  if (error != DosSuccess) RunError(error);
  size_t written = 0;
  error = DosWrite(console, bytes, length, written);
  if (error != DosSuccess) RunError(error);
  DosClose(console);
}

}  // namespace

void InitOverlayManager(const std::string& fileName) {
  RequestedName = fileName;
  Searched = false;
  if (OverlayFile >= 0) close(OverlayFile);
  OverlayFile = -1;
  Units.clear();
  UnitBuffer.clear();
  LoadedUnit = -1;
  UnitLoads = 0;
}

void SetOverlayHandlers(const OverlayHandlers& handlers) { Handlers = handlers; }

void CallOverlayEntry(int entry) {
  if (!Searched) SearchOverlay();
  if (OverlayFile < 0) RunError(OverlayManagerNotInstalled);
  int unitIndex = 0;
  const UnitRecord& unit = LoadUnitOf(entry, unitIndex);
  const uint8_t* data = UnitBuffer.data();
  uint32_t size = unit.Size;
  // Position within the unit: entry 5 of a unit that starts at entry 4 has index 1, so its offset
  // is read from byte 4 of the unit.
  uint32_t index = static_cast<uint32_t>(entry - unit.FirstEntry);
  // Every offset and length is checked against the unit: a damaged unit cannot be read.
  if (size < 4u * unit.EntryCount) RunError(OverlayFileReadError);
  uint32_t at = ReadU32(data + 4 * index);
  // Compared by subtraction, since at + 2 could wrap around for an offset near the top of 32 bits.
  // The first test makes sure that size - at does not wrap either.
  if (at > size || size - at < 2) RunError(OverlayFileReadError);
  uint16_t steps = ReadU16(data + at);
  at += 2;
  for (uint16_t step = 0; step < steps; ++step) {
    // Here at never exceeds size, as each advance was checked first. The 5 bytes are the kind and
    // the length of the payload.
    if (size - at < 5) RunError(OverlayFileReadError);
    auto kind = static_cast<OverlayStepKind>(data[at]);
    uint32_t length = ReadU32(data + at + 1);
    at += 5;
    if (length > size - at) RunError(OverlayFileReadError);
    // Points into UnitBuffer, so it holds good only until another unit is loaded.
    const uint8_t* payload = data + at;
    at += length;
    switch (kind) {
      case OverlayStepKind::StreamToConsole:
        WriteStream(payload, length);
        break;
      case OverlayStepKind::PackedScreen:
        // The handler takes a 16-bit length; a longer payload would be cut without notice by the
        // cast.
        if (length > 0xFFFF) RunError(OverlayFileReadError);
        if (Handlers.ShowPackedScreen != nullptr) Handlers.ShowPackedScreen(payload, static_cast<uint16_t>(length));
        break;
      case OverlayStepKind::BuiltInAnimation:
        if (length != 1) RunError(OverlayFileReadError);
        if (Handlers.RunBuiltInAnimation != nullptr) Handlers.RunBuiltInAnimation(payload[0]);
        break;
      default:
        // Steps are checked as they are reached, so those before an unknown kind have already been
        // drawn.
        RunError(OverlayFileReadError);
    }
  }
}

int OverlayUnitLoads() { return UnitLoads; }
