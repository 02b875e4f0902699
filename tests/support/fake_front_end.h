// A front end for the host loop's own tests: it keeps every image it was handed with the time,
// takes input events from the test, and counts how often it was given back and taken again.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/host/front_end.h"
#include "platform/host/host_loop.h"

class FakeFrontEnd : public FrontEnd {
 public:
  struct Shown {
    uint64_t Time;
    std::shared_ptr<ScreenImage> Image;
    uint32_t Bells;
  };

  explicit FakeFrontEnd(Clock& clock) : TheClock(clock) {
    if (pipe2(Wake, O_NONBLOCK | O_CLOEXEC) != 0) Wake[0] = Wake[1] = -1;
  }
  ~FakeFrontEnd() override {
    close(Wake[0]);
    close(Wake[1]);
  }

  // Input as the user makes it: the loop sees it at its next turn.
  void Type(const TerminalInputEvent& event) {
    {
      std::lock_guard<std::mutex> lock(Guard);
      Queue.push_back(event);
    }
    char one = 1;
    [[maybe_unused]] ssize_t written = write(Wake[1], &one, 1);
  }

  std::vector<Shown> Frames() {
    std::lock_guard<std::mutex> lock(Guard);
    return Presented;
  }

  int AddDescriptors(pollfd* descriptors, int room) override {
    if (room < 1) return 0;
    descriptors[0] = pollfd{Wake[0], POLLIN, 0};
    return 1;
  }
  void Service(const pollfd* descriptors, int count, uint64_t, std::vector<TerminalInputEvent>& events) override {
    if (count < 1 || (descriptors[0].revents & POLLIN) == 0) return;
    char drain[64];
    while (read(Wake[0], drain, sizeof drain) > 0) {
    }
    std::lock_guard<std::mutex> lock(Guard);
    events.insert(events.end(), Queue.begin(), Queue.end());
    Queue.clear();
  }
  bool ShowsFrames() const override { return true; }
  void Present(const ScreenImage& image, uint32_t bells) override {
    std::lock_guard<std::mutex> lock(Guard);
    Presented.push_back(Shown{TheClock.Now(), std::make_shared<ScreenImage>(image), bells});
  }
  bool HasPointer() const override { return true; }
  bool ShowsNotice() const override { return NoticeShown; }
  bool Gone() const override { return IsGone; }
  void Suspend() override { ++Suspends; }
  void Resume() override { ++Resumes; }
  void Restore() override { ++Restores; }
  void RestoreFromSignal() override { ++Restores; }

  bool IsGone = false;
  bool NoticeShown = false;  // the terminal is too small: a notice stands in place of the screen
  int Suspends = 0;
  int Resumes = 0;
  int Restores = 0;

 private:
  Clock& TheClock;
  int Wake[2] = {-1, -1};
  std::mutex Guard;
  std::vector<TerminalInputEvent> Queue;
  std::vector<Shown> Presented;
};

// Signals as the test sends them, through a pipe.
class PipeSignals : public SignalSource {
 public:
  PipeSignals() {
    if (pipe2(Fds, O_NONBLOCK | O_CLOEXEC) != 0) Fds[0] = Fds[1] = -1;
  }
  ~PipeSignals() override {
    close(Fds[0]);
    close(Fds[1]);
  }
  void Send(int signal) { [[maybe_unused]] ssize_t written = write(Fds[1], &signal, sizeof signal); }
  int Descriptor() const override { return Fds[0]; }
  int Take() override {
    int signal = 0;
    return read(Fds[0], &signal, sizeof signal) == static_cast<ssize_t>(sizeof signal) ? signal : 0;
  }

 private:
  int Fds[2] = {-1, -1};
};
