// How the content tools write what the build carries: whole or not at all. The bytes go to a
// file beside the target first and replace it only when they are all written, so a failed or
// interrupted tool never leaves a half-written file for the build to take as done.
#pragma once

#include <string>
#include <string_view>

// Writes the bytes to path; on a failure says so on standard error and returns false.
bool WriteOutputFile(const std::string& path, std::string_view bytes);
