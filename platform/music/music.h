// The music kit: plays one four-channel, 31-instrument module in the background on one of the
// PC's sound outputs, from its start until StopModule, also while a child program runs.
#pragma once

#include <cstdint>
#include <string>

// The output devices the kit knows, by their codes (only the low byte is read).
using SoundDeviceCode = uint16_t;
inline constexpr SoundDeviceCode PcSpeakerDevice = 0;
inline constexpr SoundDeviceCode DacOnLpt1Device = 1;
inline constexpr SoundDeviceCode SoundBlasterDevice = 7;
inline constexpr SoundDeviceCode DisneySoundSourceLpt1Device = 11;
inline constexpr SoundDeviceCode NoSoundDevice = 15;

// What PlayModule reports.
using PlayModuleStatus = uint16_t;
inline constexpr PlayModuleStatus ModulePlaying = 0;
inline constexpr PlayModuleStatus ModuleNotLoaded = 1;   // cannot be opened or read, or not a module the kit plays
inline constexpr PlayModuleStatus ModuleAlreadyPlaying = 2;
inline constexpr PlayModuleStatus ModuleOutOfMemory = 4;

// Settles which devices are present: the PC speaker always; the printer port's devices and a
// Sound Blaster only when the host's sound can be reached.
void DetectSoundDevices();

// The four channel volumes (low byte, 0..255); also sets the overall volume to 255. The overall
// volume starts at 0, so without this call the music is silent.
void SetChannelVolumes(uint16_t volume1, uint16_t volume2, uint16_t volume3, uint16_t volume4);

// Loads the module file from the current directory and starts it on the device at the rate
// (samples a second). slideOff 1 ignores volume slides; endMode 4 restarts the song at its first
// position when it ends. Returns at once. An absent device gives way to the next present one.
void PlayModule(PlayModuleStatus& status, SoundDeviceCode device, uint16_t rate, uint16_t slideOff,
                uint16_t endMode, const std::string& fileName);

// Stops the module that plays, if one does, and gives back what playing took; otherwise does
// nothing. May be called at any time.
void StopModule();

// Whether this program reaches the host's sound (VMQ_AUDIO and a working output). The first call
// of this, DetectSoundDevices or PlayModule opens it; every end of the program closes it. Without
// it the emulated PC carries no printer-port device and no Sound Blaster.
bool HostAudioOpen();
