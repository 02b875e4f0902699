// Decodes what a terminal sends (keys, escape sequences, SGR mouse reports, bracketed paste,
// replies to the host's queries) into the events of a PC: BIOS key words as the keyboard gives
// them, Ctrl-Break, and pointer reports. Table-driven; no terminal library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TerminalInputEvent {
  enum class Kind : uint8_t {
    Key,            // KeyWord holds the BIOS key word
    CtrlBreak,      // Ctrl-C
    Mouse,          // Column, Row (1-based terminal cells) and Buttons held after the report
    SyncOutputReply // the terminal answered the query for mode 2026; Supported says how
  };
  Kind EventKind = Kind::Key;
  uint16_t KeyWord = 0;
  int Column = 0;
  int Row = 0;
  uint16_t Buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle, as the mouse driver counts them
  bool Supported = false;
  friend bool operator==(const TerminalInputEvent&, const TerminalInputEvent&) = default;
};

class TerminalInputDecoder {
 public:
  // Decodes the bytes; a sequence that is not complete yet waits for the next bytes.
  void Feed(const char* bytes, size_t count, std::vector<TerminalInputEvent>& events);
  // No byte came within the timeout: what is held is taken as typed (a lone ESC is the Esc key;
  // ESC and a character an Alt key), and a paste still open is over, its closing marker lost.
  void FlushPending(std::vector<TerminalInputEvent>& events);
  // True while bytes are held, waiting for the rest of a sequence, and while a paste is open.
  bool HasPending() const;
  // How long the host waits for the next byte before it flushes what is pending.
  int PendingTimeoutMilliseconds() const;

 private:
  struct Impl;
  std::string Pending;
  bool InPaste = false;
  // A control sequence grew too long to be one of ours: the rest of it is skipped as it comes.
  bool SkippingSequence = false;
  uint16_t MouseButtons = 0;
};

// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
inline constexpr int EscapeTimeoutMilliseconds = 25;
// How long an open paste waits for its next byte before it counts as ended. A terminal sends a
// paste in one go; a gap this long means the closing marker is not coming, and the keys that
// follow must act again.
inline constexpr int PasteTimeoutMilliseconds = 100;
