// What the magazine costs while it waits in the menu: MAGSHELL runs in a pseudo-terminal with
// the real clock and the terminal front end, is brought to the menus (No Sound chosen), and is
// then watched for ten seconds. Reported: the processor time of host and guest together as a
// share of one core, and the bytes written to the terminal meanwhile.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/rig/rig.h"

namespace {

double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0, system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::stol(field);
    if (index == 15) {
      system = std::stol(field);
      break;
    }
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void IdleMenu(benchmark::State& state) {
  for (auto _ : state) {
    Rig rig;  // only for its copy of the issue folder
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      if (chdir(rig.Directory().c_str()) != 0) _exit(126);
      unsetenv("VMQ_MACHINE_FD");
      setenv("VMQ_AUDIO", "none", 1);  // no host audio: the device chooser, answered with No Sound
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      execl("./MAGSHELL", "MAGSHELL", nullptr);
      _exit(127);
    }
    std::mutex lock;
    std::string output;
    std::atomic<bool> done{false};
    std::atomic<long> written{0};
    std::thread reader([&] {
      char buffer[65536];
      while (!done) {
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        written += got;
        std::lock_guard<std::mutex> guard(lock);
        output.append(buffer, static_cast<size_t>(got));
      }
    });
    auto shown = [&](const char* text) {
      for (int i = 0; i < 400; ++i) {
        {
          std::lock_guard<std::mutex> guard(lock);
          if (output.find(text) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      return false;
    };
    bool atMenus = shown("Press a");
    for (int screen = 0; screen < 2 && atMenus; ++screen) {
      [[maybe_unused]] ssize_t sent = write(master, "x", 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    if (atMenus && shown("Output Device")) {
      [[maybe_unused]] ssize_t sent = write(master, "5\r", 2);
    }
    atMenus = atMenus && shown("Korvale Game Reviews");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last frames settle
    double before = ProcessorSeconds(child);
    long bytesBefore = written;
    std::this_thread::sleep_for(std::chrono::seconds(10));
    double used = ProcessorSeconds(child) - before;
    long bytes = written - bytesBefore;
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    done = true;
    close(master);
    reader.join();
    if (!atMenus) state.SkipWithError("the magazine did not reach its menus");
    state.counters["cpu_percent_of_one_core"] = used / 10.0 * 100.0;
    state.counters["bytes_written_while_waiting"] = static_cast<double>(bytes);
  }
}

}  // namespace

BENCHMARK(IdleMenu)->Iterations(1)->Unit(benchmark::kSecond);
