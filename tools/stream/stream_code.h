// The C++ that carries animation streams into the players: a header that declares one
// AnimationStream constant per stream, and a source per stream holding its line table, so that
// a program links only the streams it plays.
#pragma once

#include <string>

#include "tools/stream/stream_source.h"

// includeName: how program code includes the header, e.g. "content/animation_streams.h".
std::string GeneratedStreamHeader(const std::string& includeName, const std::vector<StreamSource>& streams);
std::string GeneratedStreamSource(const std::string& includeName, const StreamSource& stream);
// The source's file name for a stream file: vuno3_anim1.ans gives vuno3_anim1.cpp.
std::string GeneratedStreamSourceName(const std::string& streamPath);
