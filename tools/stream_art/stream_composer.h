// The stream generator's drawing: a recipe's steps carried out with its pictures, giving the
// lines of the stream.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/stream_art/art_source.h"
#include "tools/stream_art/stream_recipe.h"

struct ComposedStream {
  std::vector<std::string> Lines;
  std::vector<std::string> Errors;  // the stream is good when empty
};

// The pictures by the recipe's keys.
ComposedStream ComposeStream(const Recipe& recipe, const std::map<std::string, ArtPicture>& pictures);

// Reads the recipe and its pictures (paths relative to the recipe's folder) and composes it;
// the pictures' paths are added to inputs when given.
ComposedStream ComposeRecipeFile(const std::string& recipePath, std::vector<std::string>* inputs = nullptr);
