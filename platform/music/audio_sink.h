// Where the kit's sound leaves for the host: an output that pulls mono 16-bit frames from the
// kit at its own rate, from its own thread. Three of them: SDL's audio device, a WAV file written
// in real time, and none at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The kit's callback: fills count frames. It runs with the sink's lock held.
using AudioPull = void (*)(int16_t* frames, size_t count);

class AudioSink {
 public:
  virtual ~AudioSink() = default;  // closes the output properly
  // Whether sound reaches the host at all; without it the PC has no printer-port sound and no
  // Sound Blaster.
  virtual bool ReachesHost() const = 0;
  virtual unsigned Rate() const = 0;          // frames a second
  virtual unsigned BufferFrames() const = 0;  // frames a pull asks for
  // While the sink does not pull, it is silent.
  virtual void SetPulling(bool pulling) = 0;
  // Keeps the pull out while held.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

class AudioSinkLock {
 public:
  explicit AudioSinkLock(AudioSink& sink) : Sink(sink) { Sink.Lock(); }
  ~AudioSinkLock() { Sink.Unlock(); }
  AudioSinkLock(const AudioSinkLock&) = delete;
  AudioSinkLock& operator=(const AudioSinkLock&) = delete;

 private:
  AudioSink& Sink;
};

// SDL's choice of device at the host's rate; nothing when the host has no audio.
std::unique_ptr<AudioSink> OpenSdlAudioSink(AudioPull pull);
// A 16-bit mono WAV file at 44100 Hz, written as the time passes; nothing when it cannot be made.
inline constexpr unsigned WavRate = 44100;
std::unique_ptr<AudioSink> OpenWavAudioSink(const std::string& path, AudioPull pull);
// No host audio.
std::unique_ptr<AudioSink> OpenNoAudioSink();

// The 44-byte header of a WAV file of that many frames.
std::string WavHeader(unsigned rate, uint64_t frames);
