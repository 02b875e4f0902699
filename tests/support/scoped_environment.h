// Environment variables set (or unset) for as long as the object lives, given back after.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironment {
 public:
  // value nullptr: the variable is unset for the while.
  ScopedEnvironment(const char* name, const char* value) : Name(name) {
    if (const char* old = std::getenv(name)) Old = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (Old) {
      setenv(Name, Old->c_str(), 1);
    } else {
      unsetenv(Name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* Name;
  std::optional<std::string> Old;
};
