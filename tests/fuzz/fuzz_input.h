// The bytes of one fuzz input, taken from the front as the target needs them: a byte, a number,
// or all that is left. Past the end every byte reads as 0, so that any input is a whole one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : Data(data), Size(size) {}

  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  uint16_t Word() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  // Up to count bytes, fewer where the input ends.
  std::string_view Take(size_t count) {
    size_t taken = count < Size - At ? count : Size - At;
    std::string_view bytes(reinterpret_cast<const char*>(Data + At), taken);
    At += taken;
    return bytes;
  }
  std::string_view Rest() { return Take(Size - At); }
  size_t Left() const { return Size - At; }

 private:
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

// Where a target feeds the same bytes in pieces: a small generator, seeded from the input, that
// cuts them at places of its choosing, from single bytes to long runs.
class FuzzSplitter {
 public:
  explicit FuzzSplitter(uint32_t seed) : State(seed * 2654435761u + 1) {}
  size_t NextPieceLength(size_t left) {
    State = State * 1103515245u + 12345u;
    uint32_t choice = State >> 16;
    size_t length = (choice & 3) == 0 ? 1 + (choice >> 2) % 3 : 1 + (choice >> 2) % 64;
    return length < left ? length : left;
  }

 private:
  uint32_t State;
};

// A check of a target that failed: printed with what failed, then the process aborts, so that
// the fuzzer keeps the input and the replay test fails on it.
[[noreturn]] void FuzzCheckFailed(const char* file, int line, const char* condition, const std::string& detail);
#define FUZZ_CHECK(condition, detail)                                             \
  do {                                                                            \
    if (!(condition)) FuzzCheckFailed(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)
