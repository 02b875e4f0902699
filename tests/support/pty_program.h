// A program of the machine run as host on a pseudo-terminal of its own, as a reader would start
// it in a terminal: what it wrote to the terminal, the terminal's modes after its end, its exit
// code.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <linux/close_range.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class PtyProgram {
 public:
  // Starts ./program (argument, if any) in the directory with the machine's settings given as
  // NAME=VALUE; the terminal is 100 x 30 and starts in cooked mode.
  PtyProgram(const std::string& directory, const std::string& program, const std::string& argument,
             const std::vector<std::string>& settings = {}) {
    winsize size{30, 100, 0, 0};
    int slave = -1;
    if (openpty(&Master, &slave, nullptr, nullptr, &size) != 0) return;
    tcgetattr(slave, &Before);
    Child = fork();
    if (Child == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      close_range(3, ~0u, 0);  // nothing of the test's own, its machine least of all
      // As a terminal's shell starts a program: signals at their defaults, none blocked, also
      // when the tests run in the background, where SIGINT and SIGQUIT come ignored.
      for (int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) signal(number, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (chdir(directory.c_str()) != 0) _exit(126);
      unsetenv("VMQ_MACHINE_FD");
      unsetenv("VMQ_DISPLAY");
      setenv("TERM", "xterm-256color", 1);
      for (const std::string& setting : settings) putenv(const_cast<char*>(setting.c_str()));
      std::string path = "./" + program;
      std::vector<char*> arguments{const_cast<char*>(program.c_str())};
      if (!argument.empty()) arguments.push_back(const_cast<char*>(argument.c_str()));
      arguments.push_back(nullptr);
      execv(path.c_str(), arguments.data());
      _exit(127);
    }
    Slave = slave;
  }
  ~PtyProgram() {
    if (Child > 0 && !ExitCode) {
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
    }
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t Pid() const { return Child; }
  // The terminal's new size, as a window resized by its user: the program repaints.
  void Resize(int columns, int rows) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(Master, TIOCSWINSZ, &size);
  }
  // Bytes the program wrote that the terminal has not read yet.
  int Unread() const {
    int count = 0;
    return ioctl(Master, FIONREAD, &count) == 0 ? count : -1;
  }
  void Type(const std::string& bytes) { [[maybe_unused]] ssize_t written = write(Master, bytes.data(), bytes.size()); }

  // Reads what the program writes until the text appears; false after the timeout.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Output.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(50)) return Output.find(text) != std::string::npos;
    }
    return true;
  }
  // Reads what the program wrote so far, without waiting.
  void Drain() {
    while (ReadSome(0)) {
    }
  }
  // Reads until the program ends (a signal counts as 128 + n); nothing after the timeout. A
  // terminal that never reads (reading false) only waits.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20), bool reading = true) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ExitCode && std::chrono::steady_clock::now() < deadline) {
      if (reading) {
        ReadSome(20);
      } else {
        usleep(2000);
      }
      int status = 0;
      if (Child > 0 && waitpid(Child, &status, WNOHANG) == Child)  // never any child of the tests'
        ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (reading) Drain();
    return ExitCode;
  }
  const std::string& Received() const { return Output; }
  // Whether the terminal's line modes are as they were before the program started.
  bool ModesAsBefore() const {
    termios now{};
    if (tcgetattr(Slave, &now) != 0) return false;
    return now.c_lflag == Before.c_lflag && now.c_iflag == Before.c_iflag && now.c_oflag == Before.c_oflag &&
           now.c_cflag == Before.c_cflag;
  }

 private:
  bool ReadSome(int timeoutMilliseconds) {
    pollfd readable{Master, POLLIN, 0};
    if (poll(&readable, 1, timeoutMilliseconds) <= 0) return timeoutMilliseconds > 0;
    char chunk[65536];
    ssize_t got = read(Master, chunk, sizeof chunk);
    if (got <= 0) return false;
    Output.append(chunk, static_cast<size_t>(got));
    return true;
  }

  int Master = -1;
  int Slave = -1;
  pid_t Child = -1;
  termios Before{};
  std::string Output;
  std::optional<int> ExitCode;
};
