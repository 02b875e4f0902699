// Rename and program start: the two DOS services that act on the programs of the issue.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

extern char** environ;

int DosRename(const std::string& from, const std::string& to) {
  if (from.find('/') != std::string::npos || to.find('/') != std::string::npos) return DosPathNotFound;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return DosSuccess;
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the no-replace rename: a hard link fails just as safely when the
    // target exists, and the unlink then only removes the old name.
    if (link(from.c_str(), to.c_str()) != 0) return DosErrorFromErrno(errno);
    if (unlink(from.c_str()) != 0) {
      int unlinkError = errno;
      unlink(to.c_str());
      return DosErrorFromErrno(unlinkError);
    }
    return DosSuccess;
  }
  return DosErrorFromErrno(error);
}

int DosExecute(const std::string& name, const std::string& commandTail) {
  // Bare names only, from the current directory: DOS makes no path search for a program start.
  if (name.empty() || name.find('/') != std::string::npos) return DosFileNotFound;
  std::string path = "./" + name;
  std::vector<char*> arguments;
  arguments.push_back(const_cast<char*>(name.c_str()));
  if (!commandTail.empty()) arguments.push_back(const_cast<char*>(commandTail.c_str()));
  arguments.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return DosNotEnoughMemory;
  PublishDisplay();
  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return DosNotEnoughMemory;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here: the parent may have other threads.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execve(path.c_str(), arguments.data(), environ);
    int error = errno;
    [[maybe_unused]] ssize_t written = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  NoteChildProgram(child);  // the host ends it if it outlives a power-off
  int execError = 0;
  ssize_t got;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  NoteChildProgram(0);
  ForgetInputWaitsOfEndedChild();
  CheckPowerOff();
  if (got == static_cast<ssize_t>(sizeof execError)) return DosErrorFromErrno(execError);
  return DosSuccess;
}
