// The host's sound through SDL: only its audio part, without its signal handlers (the host keeps
// its own), the device at the host's own rate, pulled by SDL's audio thread through the kit's
// callback. Nothing of SDL may reach a child program: the descriptors it opens are closed at the
// start of every child, and no code of it runs between the fork and the exec of a program start
// (the start calls nothing but the system there).
#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdlib>
#include <set>

#include "platform/music/audio_sink.h"

namespace {

constexpr int PreferredRate = 48000;
constexpr Uint16 BufferFrames = 1024;

// The host's sound libraries write their complaints to standard error, which is the terminal the
// host draws on: they are kept quiet. (A host without audio is normal here, not an error.)
void Quiet(void*, int, SDL_LogPriority, const char*) {}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceHostSoundLibraries() {
  SDL_LogSetOutputFunction(Quiet, nullptr);
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(QuietAlsa);
}

std::set<int> OpenDescriptors() {
  std::set<int> descriptors;
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) return descriptors;
  int own = dirfd(directory);  // the listing's own, closed again at once
  while (dirent* entry = readdir(directory)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && fd != own) descriptors.insert(static_cast<int>(fd));
  }
  closedir(directory);
  return descriptors;
}

// Whatever SDL and the sound server's library opened is closed for the programs started later.
void CloseOnExec(const std::set<int>& before) {
  for (int fd : OpenDescriptors()) {
    if (before.count(fd) != 0) continue;
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

class SdlAudioSink : public AudioSink {
 public:
  SdlAudioSink(SDL_AudioDeviceID device, const SDL_AudioSpec& spec) : Device(device), Spec(spec) {}
  ~SdlAudioSink() override {
    SDL_CloseAudioDevice(Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
  }
  bool ReachesHost() const override { return true; }
  unsigned Rate() const override { return static_cast<unsigned>(Spec.freq); }
  unsigned BufferFrames() const override { return Spec.samples; }
  void SetPulling(bool pulling) override { SDL_PauseAudioDevice(Device, pulling ? 0 : 1); }
  void Lock() override { SDL_LockAudioDevice(Device); }
  void Unlock() override { SDL_UnlockAudioDevice(Device); }

 private:
  SDL_AudioDeviceID Device;
  SDL_AudioSpec Spec;
};

AudioPull ThePull = nullptr;  // one device a process

void Callback(void*, Uint8* stream, int length) {
  ThePull(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
}

}  // namespace

std::unique_ptr<AudioSink> OpenSdlAudioSink(AudioPull pull) {
  std::set<int> before = OpenDescriptors();
  SilenceHostSoundLibraries();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    CloseOnExec(before);
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = PreferredRate;
  SDL_AudioSpec hostSpec{};
  char* hostDevice = nullptr;
  if (SDL_GetDefaultAudioInfo(&hostDevice, &hostSpec, 0) == 0 && hostSpec.freq > 0) wanted.freq = hostSpec.freq;
  SDL_free(hostDevice);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = BufferFrames;
  wanted.callback = Callback;
  ThePull = pull;
  SDL_AudioSpec obtained{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  CloseOnExec(before);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlAudioSink>(device, obtained);
}
