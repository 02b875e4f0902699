#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <strings.h>

#include "platform/bios/keyboard_bios.h"
#include "platform/dos/dos.h"

namespace {

bool IsConsoleName(const std::string& name) { return strcasecmp(name.c_str(), "CON") == 0; }

// Standard output is the console while it is the terminal, or the null device that the test rig
// (and a program started without a terminal) hands over; a file, a pipe or any other device
// gets the bytes themselves, so that a full device fails as a full disk does.
bool StandardOutputIsConsole() {
  struct stat status{};
  if (fstat(1, &status) != 0) return true;
  if (!S_ISCHR(status.st_mode)) return false;
  if (isatty(1)) return true;
  struct stat null{};
  return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == status.st_rdev;
}

}  // namespace

int DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return DosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return DosPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return DosAccessDenied;
    case EBADF:
      return DosInvalidHandle;
    case ENOMEM:
      return DosNotEnoughMemory;
    case E2BIG:
      return DosBadEnvironment;
    case ENOEXEC:
      return DosBadFormat;
    case ENOSPC:
    case EFBIG:
      return DiskWriteError;
    default:
      return DosAccessDenied;
  }
}

int DosOpenForReading(const std::string& name, DosFile& file) {
  if (IsConsoleName(name)) {
    file = DosFile{0, true};
    return DosSuccess;
  }
  // Opened without waiting, so that a pipe of that name cannot hold the program in open(); only
  // a plain file is a file here (a directory, a pipe or a device is refused as access denied).
  int handle = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (handle < 0) return DosErrorFromErrno(errno);
  struct stat status{};
  if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) || fcntl(handle, F_SETFL, O_RDONLY) != 0) {
    close(handle);
    return DosAccessDenied;
  }
  file = DosFile{handle, false};
  return DosSuccess;
}

int DosCreate(const std::string& name, DosFile& file) {
  if (IsConsoleName(name)) {
    // The device takes a handle of its own, as on DOS, so that opening it fails with error 4
    // when none is left; its bytes go to the console device, not to the stand-in.
    int handle = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (handle < 0) return DosErrorFromErrno(errno);
    file = DosFile{handle, true};
    return DosSuccess;
  }
  int handle = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0) return DosErrorFromErrno(errno);
  file = DosFile{handle, false};
  return DosSuccess;
}

int DosSeek(DosFile& file, uint64_t offset) {
  if (file.IsConsoleDevice) return DosSuccess;
  if (lseek(file.Handle, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  return DosSuccess;
}

int DosRead(DosFile& file, void* buffer, size_t count, size_t& bytesRead) {
  bytesRead = 0;
  if (file.IsConsoleDevice) return DosInvalidAccessCode;
  auto* bytes = static_cast<char*>(buffer);
  while (bytesRead < count) {
    ssize_t got = read(file.Handle, bytes + bytesRead, count - bytesRead);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return DosErrorFromErrno(errno);
    if (got == 0) break;
    bytesRead += static_cast<size_t>(got);
  }
  return DosSuccess;
}

int DosWrite(DosFile& file, const void* data, size_t count, size_t& bytesWritten) {
  bytesWritten = 0;
  if (file.IsConsoleDevice) {
    ConsoleDeviceWrite(static_cast<const char*>(data), count);
    bytesWritten = count;
    return DosSuccess;
  }
  const auto* bytes = static_cast<const char*>(data);
  while (bytesWritten < count) {
    ssize_t put = write(file.Handle, bytes + bytesWritten, count - bytesWritten);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return DosErrorFromErrno(errno);
    if (put == 0) break;
    bytesWritten += static_cast<size_t>(put);
  }
  return DosSuccess;
}

int DosClose(DosFile& file) {
  int result = DosSuccess;
  // The standard handles stay open; the console device's own handle is closed like a file's.
  if (file.Handle > 2 && close(file.Handle) != 0) result = DosErrorFromErrno(errno);
  file = DosFile{};
  return result;
}

DosFile DosStandardOutput() { return DosFile{1, StandardOutputIsConsole()}; }

void DosFlushKeyboardAndRead() {
  BiosFlushKeyboard();
  if (BiosKeyInBuffer()) BiosReadKey();
}

void DosGetTime(int& hour, int& minute, int& second, int& hundredths) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local{};
  localtime_r(&now.tv_sec, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
  hundredths = static_cast<int>(now.tv_nsec / 10000000);
}
