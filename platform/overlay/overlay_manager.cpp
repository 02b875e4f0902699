#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/overlay/overlay.h"
#include "platform/overlay/overlay_check.h"
#include "platform/overlay/overlay_format.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"

namespace {

constexpr int OverlayManagerNotInstalled = 208;
constexpr int OverlayFileReadError = 209;

std::string RequestedName;
bool Searched = false;
int OverlayFile = -1;
// 0 while the file found can be used; the run-time error every call then ends with otherwise.
int OverlayFault = OverlayManagerNotInstalled;
OverlayLayout Layout;
std::vector<uint8_t> UnitBuffer;  // as large as the largest unit
int LoadedUnit = -1;
int UnitLoads = 0;
OverlayHandlers Handlers;
TextFile ConsoleFile;

bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t got = pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// Opens the file only when it is a regular file: a FIFO or a device of that name must not
// block the program in its open, nor be read as an overlay.
int OpenRegularFile(const std::string& path, uint64_t& size) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status{};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  size = static_cast<uint64_t>(status.st_size);
  return fd;
}

// The whole file is checked before anything of it runs: a header and a unit table that are not
// whole make it no content overlay (208); a unit outside the file, or one whose entries break
// the format, makes every entry fail as a unit that cannot be read (209).
int TakeOverlay(const std::string& path) {
  uint64_t size = 0;
  int fd = OpenRegularFile(path, size);
  if (fd < 0) return OverlayManagerNotInstalled;
  std::vector<uint8_t> table(OverlayHeaderSize);
  OverlayLayout layout;
  OverlayVerdict verdict = OverlayVerdict::NotAnOverlay;
  if (size >= OverlayHeaderSize && ReadAt(fd, 0, table.data(), table.size())) {
    // The unit table after the header, as much of it as the file holds.
    table.resize(std::min<uint64_t>(OverlayTableBytesOfHeader(table.data()), size));
    if (ReadAt(fd, OverlayHeaderSize, table.data() + OverlayHeaderSize, table.size() - OverlayHeaderSize))
      verdict = ReadOverlayLayout(table.data(), table.size(), size, layout);
  }
  if (verdict == OverlayVerdict::NotAnOverlay) {
    close(fd);
    return OverlayManagerNotInstalled;
  }
  OverlayFile = fd;
  if (verdict == OverlayVerdict::DamagedUnit) return OverlayFileReadError;
  std::vector<uint8_t> unit(layout.LargestUnit);
  for (const OverlayUnitRecord& record : layout.Units)
    if (!ReadAt(fd, record.Offset, unit.data(), record.Size) ||
        !CheckOverlayUnit(unit.data(), record.Size, record.EntryCount))
      return OverlayFileReadError;
  Layout = std::move(layout);
  UnitBuffer.assign(Layout.LargestUnit, 0);
  return 0;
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
  OverlayFault = OverlayManagerNotInstalled;
  if (RequestedName.empty() || RequestedName.find('/') != std::string::npos) return;
  std::vector<std::string> places{"."};
  std::string own = ProgramDirectory();
  if (!own.empty()) places.push_back(own);
  if (const char* path = std::getenv("PATH")) {
    std::string list = path;
    size_t start = 0;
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
    OverlayFault = TakeOverlay(candidate);
    return;
  }
}

// The unit of an entry into the buffer, unless it is there already. It is checked again as it
// comes in: the file may have changed since it was taken.
const OverlayUnitRecord& LoadUnitOf(int entry) {
  for (size_t unit = 0; unit < Layout.Units.size(); ++unit) {
    const OverlayUnitRecord& record = Layout.Units[unit];
    if (entry < record.FirstEntry || entry >= record.FirstEntry + record.EntryCount) continue;
    if (LoadedUnit != static_cast<int>(unit)) {
      LoadedUnit = -1;
      if (!ReadAt(OverlayFile, record.Offset, UnitBuffer.data(), record.Size) ||
          !CheckOverlayUnit(UnitBuffer.data(), record.Size, record.EntryCount))
        RunError(OverlayFileReadError);
      LoadedUnit = static_cast<int>(unit);
      ++UnitLoads;
    }
    return record;
  }
  RunError(OverlayManagerNotInstalled);
}

// A stream step, as a content routine writes one: "CON" opened as a text file, every line with
// its CR LF, the file closed; the I/O result tested after each.
void WriteStream(const uint8_t* bytes, uint32_t length) {
  Assign(ConsoleFile, "CON");
  Rewrite(ConsoleFile);
  TestIOResult();
  uint32_t start = 0;
  for (uint32_t at = 0; at < length; ++at) {
    if (bytes[at] != '\r') continue;
    WriteLn(ConsoleFile, std::string_view(reinterpret_cast<const char*>(bytes + start), at - start));
    TestIOResult();
    ++at;  // its LF
    start = at + 1;
  }
  Close(ConsoleFile);
  TestIOResult();
}

}  // namespace

void InitOverlayManager(const std::string& fileName) {
  RequestedName = fileName;
  Searched = false;
  if (OverlayFile >= 0) close(OverlayFile);
  OverlayFile = -1;
  OverlayFault = OverlayManagerNotInstalled;
  Layout = OverlayLayout{};
  UnitBuffer.clear();
  LoadedUnit = -1;
  UnitLoads = 0;
}

void SetOverlayHandlers(const OverlayHandlers& handlers) { Handlers = handlers; }

void CallOverlayEntry(int entry) {
  if (!Searched) SearchOverlay();
  if (OverlayFault != 0) RunError(OverlayFault);
  const OverlayUnitRecord& unit = LoadUnitOf(entry);
  std::vector<OverlayStepView> steps;
  if (!ReadOverlayEntry(UnitBuffer.data(), unit.Size, static_cast<uint16_t>(entry - unit.FirstEntry), steps))
    RunError(OverlayFileReadError);
  for (const OverlayStepView& step : steps) {
    switch (step.Kind) {
      case OverlayStepKind::StreamToConsole:
        WriteStream(step.Payload, step.Length);
        break;
      case OverlayStepKind::PackedScreen:
        if (Handlers.ShowPackedScreen != nullptr)
          Handlers.ShowPackedScreen(step.Payload, static_cast<uint16_t>(step.Length));
        break;
      case OverlayStepKind::BuiltInAnimation:
        if (Handlers.RunBuiltInAnimation != nullptr) Handlers.RunBuiltInAnimation(step.Payload[0]);
        break;
    }
  }
}

int OverlayUnitLoads() { return UnitLoads; }
