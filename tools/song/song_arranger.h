// From a song's source to the module: every name looked up, the instruments synthesized, the
// order played out position by position into rows of the four channels (phrases one after
// another, echoes copied from the channel they follow), the speed and tempo set on the first
// row, short patterns broken off, and the positions that came out alike sharing one pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/song/module_writer.h"
#include "tools/song/song_source.h"

// The module of a source that has been read; faults go to errors (and the module is then empty).
ModuleContent ArrangeSong(const SongSource& song, std::vector<SongError>& errors);

// The whole way from a source's text to the bytes of its module file, checked at the end with
// the music kit's own format check. False, with the faults, when the source cannot be one.
bool BuildSongModule(const std::string& path, std::string_view text, std::vector<uint8_t>& bytes,
                     std::vector<SongError>& errors);

// How long the song plays before it starts again, from its rows, speed and tempo.
double SongSeconds(const SongSource& song);
