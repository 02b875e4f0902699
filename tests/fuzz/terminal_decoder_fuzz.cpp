// The terminal input decoder over any bytes: what the terminal sends decodes to the same events
// whether it comes in one read or cut into reads anywhere, and the timeout's flush leaves
// nothing held.
//
// Input: a seed for the cuts (2 bytes), then the bytes from the terminal.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/terminal_decoder.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::string Describe(const std::vector<TerminalInputEvent>& events) {
  std::string text;
  for (const TerminalInputEvent& e : events) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d:%04X:%d,%d:%u:%d ", static_cast<int>(e.EventKind), e.KeyWord, e.Column,
                  e.Row, e.Buttons, e.Supported);
    text += buffer;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  FuzzSplitter splitter(input.Word());
  std::string_view bytes = input.Rest();

  TerminalInputDecoder whole;
  std::vector<TerminalInputEvent> wholeEvents;
  whole.Feed(bytes.data(), bytes.size(), wholeEvents);
  whole.FlushPending(wholeEvents);
  FUZZ_CHECK(!whole.HasPending(), "held after the flush");

  TerminalInputDecoder pieces;
  std::vector<TerminalInputEvent> pieceEvents;
  for (size_t at = 0; at < bytes.size();) {
    size_t length = splitter.NextPieceLength(bytes.size() - at);
    pieces.Feed(bytes.data() + at, length, pieceEvents);
    at += length;
  }
  pieces.FlushPending(pieceEvents);
  FUZZ_CHECK(!pieces.HasPending(), "held after the flush");

  FUZZ_CHECK(Describe(wholeEvents) == Describe(pieceEvents),
             "whole: " + Describe(wholeEvents) + "\npieces: " + Describe(pieceEvents));
  for (const TerminalInputEvent& event : wholeEvents)
    FUZZ_CHECK(event.EventKind != TerminalInputEvent::Kind::Key || event.KeyWord != 0, "a key of no key word");
  return 0;
}
