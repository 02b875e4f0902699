// The machine of a program that runs as host elsewhere (on a pseudo-terminal of its own), seen
// from the test: its block mapped through /proc, so that the test can tell when the program
// waits for input, read its screen, and find the child program it waits for.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "platform/machine/machine_block.h"
#include "tests/support/input_wait.h"

class HostWatcher {
 public:
  // Waits until the process has made its machine, then maps it.
  explicit HostWatcher(pid_t host, std::chrono::milliseconds timeout = std::chrono::seconds(20)) : Host(host) {
    PollUntil(
        [this] {
          Map();
          return Block != nullptr;
        },
        timeout, std::chrono::milliseconds(5));
  }
  ~HostWatcher() {
    if (Block != nullptr) munmap(Block, sizeof(MachineBlock));
  }
  HostWatcher(const HostWatcher&) = delete;
  HostWatcher& operator=(const HostWatcher&) = delete;

  bool Mapped() const { return Block != nullptr; }
  const MachineBlock& Machine() const { return *Block; }

  // Some program of the machine waits for input, has seen every event and left no key waiting.
  bool WaitsForInput() const {
    const KeyboardState& keyboard = Block->Keyboard;
    return DoneWithInput(*Block, keyboard.Head == keyboard.Tail);
  }
  uint32_t InputGeneration() const { return Block->InputGeneration.load(); }

  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < ScreenColumns; ++column)
      text += static_cast<char>(Block->Display.Cells[(row - 1) * ScreenColumns + column].Character);
    return text;
  }
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= ScreenTextRows; ++row) text += Row(row) + "\n";
    return text;
  }

  // The child program the host's program waits for; 0 for none.
  pid_t Child() const {
    std::ifstream children("/proc/" + std::to_string(Host) + "/task/" + std::to_string(Host) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
  }

  static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return PollUntil(condition, timeout, std::chrono::microseconds(500));
  }

 private:
  void Map() {
    std::string folder = "/proc/" + std::to_string(Host) + "/fd";
    DIR* descriptors = opendir(folder.c_str());
    if (descriptors == nullptr) return;
    while (dirent* entry = readdir(descriptors)) {
      std::string path = folder + "/" + entry->d_name;
      char link[256];
      ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
      if (length <= 0) continue;
      link[length] = '\0';
      if (std::string(link).find("memfd:vmq-machine") == std::string::npos) continue;
      int fd = open(path.c_str(), O_RDWR);
      if (fd < 0) continue;
      void* memory = mmap(nullptr, sizeof(MachineBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      close(fd);
      if (memory != MAP_FAILED) {
        auto* block = static_cast<MachineBlock*>(memory);
        if (block->Magic == MachineMagic && block->HostPid == Host) {
          Block = block;
          break;
        }
        munmap(memory, sizeof(MachineBlock));
      }
    }
    closedir(descriptors);
  }

  pid_t Host;
  MachineBlock* Block = nullptr;
};
