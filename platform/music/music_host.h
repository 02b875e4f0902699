// The music kit towards the host, for the platform, the tests and the benchmarks: the output its
// sound goes to and what can be seen of what plays. The programs use music.h only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/music/audio_sink.h"
#include "platform/music/music.h"

// The kit's callback, which every sink pulls: the frames of the song that plays, silence
// otherwise.
void PullMusicFrames(int16_t* frames, size_t count);

// The host's sound through this sink rather than the one VMQ_AUDIO names (a fake of the tests,
// a benchmark's). Whatever was open is closed first.
void OpenHostAudioThrough(std::unique_ptr<AudioSink> sink);
// Stops the music and closes the host's sound properly; the next use opens it again as
// VMQ_AUDIO says. Every end of the program does this.
void CloseHostAudio();

bool SoundDevicePresent(SoundDeviceCode device);
// The device the song plays on, after an absent one gave way; NoSoundDevice when none plays.
SoundDeviceCode PlayingDevice();
// Where the song that plays stands, in milliseconds of the song.
int PlayingModuleMilliseconds();

// How the pulls went since the sink opened: how many, the longest one and the longest time
// between two starts (nanoseconds), and how many came more than two buffer periods after the
// one before (the output ran dry in between).
struct MusicPullStatistics {
  uint64_t Pulls = 0;
  uint64_t LongestPullNanos = 0;
  uint64_t LongestGapNanos = 0;
  uint64_t LatePulls = 0;
};
MusicPullStatistics PullStatistics();
