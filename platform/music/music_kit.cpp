// The music kit: the four operations over the module's owner, the devices' outputs and the host's
// sound. Everything runs in the program's main flow but the pull, which the sink's thread calls
// with the sink's lock held. Every call on a module the pull can reach is made under that lock:
// a song is made whole before it is handed to the pull, and taken apart only once the pull has
// let go of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/music/audio_setting.h"
#include "platform/music/device_output.h"
#include "platform/music/mix_feed.h"
#include "platform/music/module_format.h"
#include "platform/music/module_player.h"
#include "platform/music/music.h"
#include "platform/music/music_host.h"
#include "platform/runtime/runtime.h"

namespace {

constexpr unsigned LowestRate = 100;
constexpr unsigned HighestRate = 44100;
constexpr int DeviceCodeCount = 16;

// The module that plays, with what takes its samples to the output.
struct PlayingSong {
  ModulePlayer Player;
  std::unique_ptr<ModuleMixFeed> Feed;
  std::unique_ptr<DeviceOutput> Output;
  SoundDeviceCode Device = NoSoundDevice;
  uint16_t MemorySegment = 0;
};

std::unique_ptr<AudioSink> Sink;
std::unique_ptr<PlayingSong> Song;   // owned by the main flow
PlayingSong* PulledSong = nullptr;   // what the pull reads; changed under the sink's lock
std::array<unsigned, ModuleChannelCount> ChannelVolumes{};
unsigned OverallVolume = 0;
std::array<bool, DeviceCodeCount> Present{};
bool Detected = false;

// The pull's own record, read by the benchmarks.
std::atomic<uint64_t> Pulls{0}, LongestPull{0}, LongestGap{0}, LatePulls{0};
uint64_t LastPullStart = 0;
uint64_t BufferPeriodNanos = 0;

uint64_t MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void RaiseTo(std::atomic<uint64_t>& value, uint64_t candidate) {
  if (candidate > value.load(std::memory_order_relaxed)) value.store(candidate, std::memory_order_relaxed);
}

// A wrong VMQ_AUDIO is refused when the program starts, while the terminal is still the user's
// and before anything runs; a recording that cannot be written is refused with it, and so is one
// whose file is already there: a recording never overwrites a file.
[[maybe_unused]] const bool AudioSettingChecked = [] {
  AudioSetting setting;
  std::string complaint;
  if (!AudioSettingFromEnvironment(setting, complaint)) {
    std::fprintf(stderr, "%s\n", complaint.c_str());
    std::exit(1);
  }
  if (setting.Output == AudioSetting::Kind::Wav) {
    int fd = open(setting.WavPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
      std::fprintf(stderr, "vmq: %s=wav:%s names a file that is already there; name a new one\n",
                   AudioEnvironmentVariable, setting.WavPath.c_str());
      std::exit(1);
    }
    if (fd < 0) {
      std::fprintf(stderr, "vmq: %s=wav:%s cannot be written: %s\n", AudioEnvironmentVariable, setting.WavPath.c_str(),
                   std::strerror(errno));
      std::exit(1);
    }
    close(fd);
  }
  return true;
}();

void StopMusicAndCloseOutput() { CloseHostAudio(); }

AudioSink& HostSink() {
  if (Sink) return *Sink;
  AudioSetting setting;
  std::string complaint;
  AudioSettingFromEnvironment(setting, complaint);  // checked at the start
  if (setting.Output == AudioSetting::Kind::Sdl) Sink = OpenSdlAudioSink(PullMusicFrames);
  if (setting.Output == AudioSetting::Kind::Wav) Sink = OpenWavAudioSink(setting.WavPath, PullMusicFrames);
  if (!Sink) Sink = OpenNoAudioSink();  // also a host without audio
  BufferPeriodNanos = 1000000000ull * Sink->BufferFrames() / std::max(Sink->Rate(), 1u);
  // Every end of the program stops the music and closes the output, orderly or not.
  static bool closesAtExit = false;
  if (!closesAtExit) AddExitProcedure(StopMusicAndCloseOutput);
  closesAtExit = true;
  return *Sink;
}

// The emulated PC as it stands: the speaker always; LPT1 (with a D/A converter or a Sound Source
// on it) and a Sound Blaster only when the host's sound is there. No second or third printer
// port, no stereo adapter.
void SettleDevices() {
  bool host = HostSink().ReachesHost();
  Present.fill(false);
  Present[PcSpeakerDevice] = true;
  Present[NoSoundDevice] = true;
  Present[DacOnLpt1Device] = host;
  Present[SoundBlasterDevice] = host;
  Present[DisneySoundSourceLpt1Device] = host;
  Detected = true;
}

// An absent device gives way to the next present one above it; no sound is always there.
SoundDeviceCode PresentDeviceFrom(SoundDeviceCode device) {
  if (!Detected) SettleDevices();
  for (unsigned code = device & 0xFF; code < DeviceCodeCount; ++code)
    if (Present[code]) return static_cast<SoundDeviceCode>(code);
  return NoSoundDevice;
}

void ApplyVolumes(PlayingSong& song) {
  for (int channel = 0; channel < ModuleChannelCount; ++channel)
    song.Player.SetChannelVolume(channel, ChannelVolumes[channel] * OverallVolume / 255);
}

enum class FileRead { Read, CannotRead, TooLarge };

// The file whole, from the current directory. Only a plain file is read (the console device, a
// pipe or a directory of that name is not a module), and nothing of one too large for the free
// memory.
FileRead ReadModuleFile(const std::string& name, std::vector<uint8_t>& bytes) {
  if (name.empty()) return FileRead::CannotRead;
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FileRead::CannotRead;
  struct stat status{};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return FileRead::CannotRead;
  }
  uint64_t size = static_cast<uint64_t>(status.st_size);
  if ((size + ParagraphBytes - 1) / ParagraphBytes > DosLargestFreeBlock()) {
    close(fd);
    return FileRead::TooLarge;
  }
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(done);  // a file that shrank meanwhile is what it holds now
  return FileRead::Read;
}

}  // namespace

void PullMusicFrames(int16_t* frames, size_t count) {
  uint64_t start = MonotonicNanos();
  if (PulledSong != nullptr) {
    PulledSong->Output->Render(*PulledSong->Feed, frames, count);
  } else {
    std::fill(frames, frames + count, int16_t{0});
  }
  uint64_t end = MonotonicNanos();
  if (LastPullStart != 0) {
    uint64_t gap = start - LastPullStart;
    RaiseTo(LongestGap, gap);
    if (BufferPeriodNanos != 0 && gap > 2 * BufferPeriodNanos) LatePulls.fetch_add(1, std::memory_order_relaxed);
  }
  LastPullStart = start;
  RaiseTo(LongestPull, end - start);
  Pulls.fetch_add(1, std::memory_order_relaxed);
}

void DetectSoundDevices() { SettleDevices(); }

void SetChannelVolumes(uint16_t volume1, uint16_t volume2, uint16_t volume3, uint16_t volume4) {
  ChannelVolumes = {volume1 & 0xFFu, volume2 & 0xFFu, volume3 & 0xFFu, volume4 & 0xFFu};
  OverallVolume = 255;
  if (Song) {
    AudioSinkLock lock(HostSink());
    ApplyVolumes(*Song);
  }
}

void PlayModule(PlayModuleStatus& status, SoundDeviceCode device, uint16_t rate, uint16_t slideOff, uint16_t endMode,
                const std::string& fileName) {
  if (Song) {
    status = ModuleAlreadyPlaying;
    return;
  }
  std::vector<uint8_t> bytes;
  FileRead read = ReadModuleFile(fileName, bytes);
  if (read == FileRead::TooLarge) {
    status = ModuleOutOfMemory;
    return;
  }
  ModuleLayout layout;
  if (read != FileRead::Read || !CheckModuleFormat(bytes, layout)) {
    status = ModuleNotLoaded;
    return;
  }
  auto song = std::make_unique<PlayingSong>();
  uint16_t paragraphs = static_cast<uint16_t>((bytes.size() + ParagraphBytes - 1) / ParagraphBytes);
  if (DosAllocateMemory(paragraphs, song->MemorySegment) != DosSuccess) {
    status = ModuleOutOfMemory;
    return;
  }
  unsigned setRate = std::clamp<unsigned>(rate, LowestRate, HighestRate);
  song->Device = PresentDeviceFrom(device);
  unsigned mixRate = DeviceMixRate(song->Device, setRate);
  ModuleOptions options{slideOff == 1, endMode == 4};
  if (!song->Player.Load(bytes, options) || !song->Player.Start(ModuleMixFeed::RenderRate(mixRate))) {
    DosFreeMemory(song->MemorySegment);
    status = ModuleNotLoaded;
    return;
  }
  AudioSink& sink = HostSink();
  song->Feed = std::make_unique<ModuleMixFeed>(song->Player, mixRate);
  song->Output = MakeDeviceOutput(song->Device, setRate, sink.Rate());
  ApplyVolumes(*song);
  Song = std::move(song);
  {
    AudioSinkLock lock(sink);
    PulledSong = Song.get();
  }
  sink.SetPulling(true);
  status = ModulePlaying;
}

void StopModule() {
  if (!Song) return;
  if (Sink) {
    {
      AudioSinkLock lock(*Sink);
      PulledSong = nullptr;
    }
    Sink->SetPulling(false);
  }
  PulledSong = nullptr;
  DosFreeMemory(Song->MemorySegment);
  Song.reset();
}

bool HostAudioOpen() { return HostSink().ReachesHost(); }

void OpenHostAudioThrough(std::unique_ptr<AudioSink> sink) {
  CloseHostAudio();
  Sink = std::move(sink);
  BufferPeriodNanos = 1000000000ull * Sink->BufferFrames() / std::max(Sink->Rate(), 1u);
  Detected = false;
}

void CloseHostAudio() {
  StopModule();
  Sink.reset();
  Detected = false;
  ChannelVolumes.fill(0);
  OverallVolume = 0;
  Pulls = 0;
  LongestPull = 0;
  LongestGap = 0;
  LatePulls = 0;
  LastPullStart = 0;
}

bool SoundDevicePresent(SoundDeviceCode device) {
  if (!Detected) SettleDevices();
  return device < DeviceCodeCount && Present[device];
}

SoundDeviceCode PlayingDevice() { return Song ? Song->Device : NoSoundDevice; }

int PlayingModuleMilliseconds() {
  if (!Song) return 0;
  AudioSinkLock lock(*Sink);
  return Song->Player.PositionMilliseconds();
}

MusicPullStatistics PullStatistics() {
  return MusicPullStatistics{Pulls.load(), LongestPull.load(), LongestGap.load(), LatePulls.load()};
}
