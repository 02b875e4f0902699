// The recording: what the reader would hear, written to a WAV file as the time passes. A thread
// wakes every buffer period and writes the frames that the clock says are due, pulled from the
// kit while it plays and silent otherwise; the header's sizes are brought up to date after every
// write, so that the file is whole whenever and however the program ends.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/music/audio_sink.h"

namespace {

constexpr unsigned WavBufferFrames = 1024;
constexpr size_t HeaderBytes = 44;

void PutLittleEndian(std::string& bytes, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool WriteAllAt(int fd, const void* data, size_t size, off_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = pwrite(fd, bytes, size, offset);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
    offset += written;
  }
  return true;
}

class WavAudioSink : public AudioSink {
 public:
  WavAudioSink(int fd, AudioPull pull) : File(fd), Pull(pull), Start(std::chrono::steady_clock::now()) {
    WriteHeader();
    Writer = std::thread([this] { WriteLoop(); });
  }

  ~WavAudioSink() override {
    {
      std::lock_guard<std::mutex> guard(StateLock);
      Stopping = true;
    }
    Wake.notify_all();
    Writer.join();
    WriteDueFrames();  // up to the moment of closing
    close(File);
  }

  bool ReachesHost() const override { return true; }
  unsigned Rate() const override { return WavRate; }
  unsigned BufferFrames() const override { return WavBufferFrames; }
  void SetPulling(bool pulling) override { Pulling.store(pulling); }
  void Lock() override { PullLock.lock(); }
  void Unlock() override { PullLock.unlock(); }

 private:
  void WriteLoop() {
    auto period = std::chrono::nanoseconds(1000000000ull * WavBufferFrames / WavRate);
    std::unique_lock<std::mutex> state(StateLock);
    while (!Stopping) {
      Wake.wait_for(state, period, [this] { return Stopping; });
      if (Stopping) break;
      state.unlock();
      WriteDueFrames();
      state.lock();
    }
  }

  // Every frame whose time has come, pulled or silent, then the sizes in the header.
  void WriteDueFrames() {
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start);
    uint64_t due = static_cast<uint64_t>(elapsed.count()) / 1000 * WavRate / 1000000;
    if (Failed || due <= Frames) return;
    std::vector<int16_t> buffer(WavBufferFrames);
    while (Frames < due) {
      size_t count = static_cast<size_t>(std::min<uint64_t>(WavBufferFrames, due - Frames));
      if (Pulling.load()) {
        std::lock_guard<std::mutex> guard(PullLock);
        Pull(buffer.data(), count);
      } else {
        std::fill(buffer.begin(), buffer.begin() + static_cast<long>(count), int16_t{0});
      }
      if (!WriteAllAt(File, buffer.data(), count * sizeof(int16_t), static_cast<off_t>(HeaderBytes + Frames * 2))) {
        Failed = true;  // a full disk ends the recording; the program goes on
        break;
      }
      Frames += count;
    }
    WriteHeader();
  }

  void WriteHeader() {
    std::string header = WavHeader(WavRate, Frames);
    if (!WriteAllAt(File, header.data(), header.size(), 0)) Failed = true;
  }

  int File;
  AudioPull Pull;
  std::chrono::steady_clock::time_point Start;
  uint64_t Frames = 0;  // the writer thread's, and the closing's once it has ended
  bool Failed = false;
  std::atomic<bool> Pulling{false};
  std::mutex PullLock;
  std::mutex StateLock;
  std::condition_variable Wake;
  bool Stopping = false;
  std::thread Writer;
};

class NoAudioSink : public AudioSink {
 public:
  bool ReachesHost() const override { return false; }
  unsigned Rate() const override { return WavRate; }
  unsigned BufferFrames() const override { return WavBufferFrames; }
  void SetPulling(bool) override {}
  void Lock() override {}
  void Unlock() override {}
};

}  // namespace

std::string WavHeader(unsigned rate, uint64_t frames) {
  uint64_t dataBytes = frames * 2;
  std::string header = "RIFF";
  PutLittleEndian(header, std::min<uint64_t>(dataBytes + 36, 0xFFFFFFFFu), 4);
  header += "WAVEfmt ";
  PutLittleEndian(header, 16, 4);    // the format chunk's size
  PutLittleEndian(header, 1, 2);     // PCM
  PutLittleEndian(header, 1, 2);     // one channel
  PutLittleEndian(header, rate, 4);
  PutLittleEndian(header, rate * 2, 4);  // bytes a second
  PutLittleEndian(header, 2, 2);     // bytes a frame
  PutLittleEndian(header, 16, 2);    // bits a sample
  header += "data";
  PutLittleEndian(header, std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36), 4);
  return header;
}

std::unique_ptr<AudioSink> OpenWavAudioSink(const std::string& path, AudioPull pull) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<WavAudioSink>(fd, pull);
}

std::unique_ptr<AudioSink> OpenNoAudioSink() { return std::make_unique<NoAudioSink>(); }
