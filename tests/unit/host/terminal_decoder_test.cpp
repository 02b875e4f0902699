#include "platform/host/terminal_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Event = TerminalInputEvent;

Event Key(uint16_t word) {
  Event event;
  event.KeyWord = word;
  return event;
}
Event Break() {
  Event event;
  event.EventKind = Event::Kind::CtrlBreak;
  return event;
}
Event Mouse(int column, int row, uint16_t buttons) {
  Event event;
  event.EventKind = Event::Kind::Mouse;
  event.Column = column;
  event.Row = row;
  event.Buttons = buttons;
  return event;
}
Event Sync(bool supported) {
  Event event;
  event.EventKind = Event::Kind::SyncOutputReply;
  event.Supported = supported;
  return event;
}

std::string Describe(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events) {
    char buffer[64];
    switch (e.EventKind) {
      case Event::Kind::Key: std::snprintf(buffer, sizeof buffer, "key %04X ", e.KeyWord); break;
      case Event::Kind::CtrlBreak: std::snprintf(buffer, sizeof buffer, "break "); break;
      case Event::Kind::Mouse: std::snprintf(buffer, sizeof buffer, "mouse %d,%d:%u ", e.Column, e.Row, e.Buttons); break;
      case Event::Kind::SyncOutputReply: std::snprintf(buffer, sizeof buffer, "sync %d ", e.Supported); break;
    }
    text += buffer;
  }
  return text;
}

std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      text += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      text += buffer;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

struct Case {
  std::string Bytes;
  std::vector<Event> Expected;
};

// What terminals send, and the key words a PC keyboard gives for the same keys. A 'q' after a
// sequence shows that nothing of the sequence leaked out as keys.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // characters with their US scan codes
      {"a", {Key(0x1E61)}}, {"A", {Key(0x1E41)}}, {"z", {Key(0x2C7A)}}, {"1", {Key(0x0231)}},
      {"0", {Key(0x0B30)}}, {" ", {Key(0x3920)}}, {"!", {Key(0x0221)}}, {"@", {Key(0x0340)}},
      {"~", {Key(0x297E)}}, {"\\", {Key(0x2B5C)}}, {"/", {Key(0x352F)}}, {"?", {Key(0x353F)}},
      {"\"", {Key(0x2822)}}, {"{", {Key(0x1A7B)}}, {"=", {Key(0x0D3D)}}, {"_", {Key(0x0C5F)}},
      // keys of their own, Ctrl and a letter, Ctrl-Break
      {"\r", {Key(0x1C0D)}}, {"\x7F", {Key(0x0E08)}}, {"\b", {Key(0x0E08)}}, {"\t", {Key(0x0F09)}},
      {"\x1b[Z", {Key(0x0F00)}}, {"\x01", {Key(0x1E01)}}, {"\x1A", {Key(0x2C1A)}}, {"\n", {Key(0x240A)}},
      {std::string(1, '\0'), {Key(0x0300)}}, {"\x1C", {Key(0x2B1C)}}, {"\x1E", {Key(0x071E)}},
      {"\x03", {Break()}},
      // F1 to F12 in the xterm, VT220, rxvt and Linux console forms
      {"\x1bOP", {Key(0x3B00)}}, {"\x1bOQ", {Key(0x3C00)}}, {"\x1bOR", {Key(0x3D00)}}, {"\x1bOS", {Key(0x3E00)}},
      {"\x1b[11~", {Key(0x3B00)}}, {"\x1b[14~", {Key(0x3E00)}}, {"\x1b[15~", {Key(0x3F00)}},
      {"\x1b[17~", {Key(0x4000)}}, {"\x1b[18~", {Key(0x4100)}}, {"\x1b[19~", {Key(0x4200)}},
      {"\x1b[20~", {Key(0x4300)}}, {"\x1b[21~", {Key(0x4400)}}, {"\x1b[23~", {Key(0x8500)}},
      {"\x1b[24~", {Key(0x8600)}}, {"\x1b[[A", {Key(0x3B00)}}, {"\x1b[[C", {Key(0x3D00)}}, {"\x1b[[E", {Key(0x3F00)}},
      // function keys with Shift, Ctrl, Alt
      {"\x1b[1;2P", {Key(0x5400)}}, {"\x1b[1;5P", {Key(0x5E00)}}, {"\x1b[1;3P", {Key(0x6800)}},
      {"\x1b[1;2S", {Key(0x5700)}}, {"\x1bO2P", {Key(0x5400)}}, {"\x1b[15;2~", {Key(0x5800)}},
      {"\x1b[21;5~", {Key(0x6700)}}, {"\x1b[21;3~", {Key(0x7100)}}, {"\x1b[18;7~", {Key(0x6E00)}},
      {"\x1b[23;2~", {Key(0x8700)}}, {"\x1b[24;2~", {Key(0x8800)}}, {"\x1b[23;5~", {Key(0x8900)}},
      {"\x1b[24;5~", {Key(0x8A00)}}, {"\x1b[23;3~", {Key(0x8B00)}}, {"\x1b[24;3~", {Key(0x8C00)}},
      {"\x1b[25~", {Key(0x5400)}}, {"\x1b[34~", {Key(0x5B00)}}, {"\x1b[11^", {Key(0x5E00)}},
      {"\x1b[23$", {Key(0x8700)}},
      // the cursor keys and the six above them
      {"\x1b[A", {Key(0x4800)}}, {"\x1bOA", {Key(0x4800)}}, {"\x1b[B", {Key(0x5000)}}, {"\x1bOB", {Key(0x5000)}},
      {"\x1b[C", {Key(0x4D00)}}, {"\x1b[D", {Key(0x4B00)}}, {"\x1b[H", {Key(0x4700)}}, {"\x1bOH", {Key(0x4700)}},
      {"\x1b[F", {Key(0x4F00)}}, {"\x1bOF", {Key(0x4F00)}}, {"\x1b[1~", {Key(0x4700)}}, {"\x1b[7~", {Key(0x4700)}},
      {"\x1b[4~", {Key(0x4F00)}}, {"\x1b[8~", {Key(0x4F00)}}, {"\x1b[2~", {Key(0x5200)}}, {"\x1b[3~", {Key(0x5300)}},
      {"\x1b[5~", {Key(0x4900)}}, {"\x1b[6~", {Key(0x5100)}},
      // ... with modifiers; what function 00h has not is dropped
      {"\x1b[1;5D", {Key(0x7300)}}, {"\x1b[1;5C", {Key(0x7400)}}, {"\x1b[1;5H", {Key(0x7700)}},
      {"\x1b[1;5F", {Key(0x7500)}}, {"\x1b[5;5~", {Key(0x8400)}}, {"\x1b[6;5~", {Key(0x7600)}},
      {"\x1b[7^", {Key(0x7700)}}, {"\x1bOd", {Key(0x7300)}}, {"\x1bOc", {Key(0x7400)}},
      {"\x1b[1;6D", {Key(0x7300)}}, {"\x1b[1;5:1D", {Key(0x7300)}}, {"\x1b[1;2A", {Key(0x4800)}},
      {"\x1b[a", {Key(0x4800)}}, {"\x1b[2$", {Key(0x5200)}}, {"\x1b[1;5Aq", {Key(0x1071)}},
      {"\x1b[1;3Bq", {Key(0x1071)}}, {"\x1b[3;5~q", {Key(0x1071)}},
      // Alt and a key: ESC first, or the CSI u and modifyOtherKeys forms
      {"\x1b" "a", {Key(0x1E00)}}, {"\x1b" "A", {Key(0x1E00)}}, {"\x1bz", {Key(0x2C00)}}, {"\x1b" "1", {Key(0x7800)}},
      {"\x1b" "0", {Key(0x8100)}}, {"\x1b-", {Key(0x8200)}}, {"\x1b=", {Key(0x8300)}}, {"\x1b!", {Key(0x7800)}},
      {"\x1b;q", {Key(0x1071)}}, {"\x1b\x1b[A", {Key(0x011B), Key(0x4800)}},
      {"\x1b[97;3u", {Key(0x1E00)}}, {"\x1b[97;5u", {Key(0x1E01)}}, {"\x1b[99;5u", {Break()}},
      {"\x1b[97u", {Key(0x1E61)}}, {"\x1b[13u", {Key(0x1C0D)}}, {"\x1b[27u", {Key(0x011B)}},
      {"\x1b[27;5;97~", {Key(0x1E01)}}, {"\x1b[27;3;49~", {Key(0x7800)}}, {"\x1b[27;5;13~", {Key(0x1C0A)}},
      // characters beyond ASCII: their CP437 codes, or nothing
      {"\xC3\xA9", {Key(0x0082)}}, {"\xE2\x95\x94", {Key(0x00C9)}}, {"\xE2\x98\xBA", {Key(0x0001)}},
      {"\xC3\x9F", {Key(0x00E1)}}, {"\xE2\x82\xACq", {Key(0x1071)}}, {"\xFFq", {Key(0x1071)}},
      {"\xE2q", {Key(0x1071)}},
      // sequences that mean nothing here are swallowed whole
      {"\x1b[?1;2cq", {Key(0x1071)}}, {"\x1b[>0;95;0cq", {Key(0x1071)}}, {"\x1b[Iq", {Key(0x1071)}},
      {"\x1b[12;34;56Xq", {Key(0x1071)}}, {"\x1b[Eq", {Key(0x1071)}}, {"\x1bOxq", {Key(0x1071)}},
      {"\x1b[201~q", {Key(0x1071)}}, {"\x1b[99~q", {Key(0x1071)}}, {"\x1b[1 @q", {Key(0x1071)}},
      {"\x1b[" + std::string(100, '7') + "mq", {Key(0x1071)}},
      {"\x1b[1;5\x1b[B", {Key(0x5000)}},
      // pointer reports: presses, motion, releases; the wheel is no button
      {"\x1b[<0;10;5M", {Mouse(10, 5, 1)}},
      {"\x1b[<0;10;5M\x1b[<32;11;6M\x1b[<0;11;6m", {Mouse(10, 5, 1), Mouse(11, 6, 1), Mouse(11, 6, 0)}},
      {"\x1b[<2;1;1M\x1b[<1;2;2M\x1b[<2;2;2m", {Mouse(1, 1, 2), Mouse(2, 2, 6), Mouse(2, 2, 4)}},
      {"\x1b[<0;3;3M\x1b[<64;3;4M\x1b[<65;3;4M", {Mouse(3, 3, 1), Mouse(3, 4, 1), Mouse(3, 4, 1)}},
      {"\x1b[<35;7;8M", {Mouse(7, 8, 0)}}, {"\x1b[<0;300;200M", {Mouse(300, 200, 1)}},
      {"\x1b[<4;5:1;6M", {Mouse(5, 6, 1)}},
      {"\x1b[M %'\x1b[M#&(", {Mouse(5, 7, 1), Mouse(6, 8, 0)}},
      // the reply on synchronized output
      {"\x1b[?2026;1$y", {Sync(true)}}, {"\x1b[?2026;2$y", {Sync(true)}}, {"\x1b[?2026;0$y", {Sync(false)}},
      {"\x1b[?2026;4$y", {Sync(false)}}, {"\x1b[?2027;2$yq", {Key(0x1071)}},
      // a bracketed paste is text as typed: line ends are Enter, no sequence
      {"\x1b[200~ab\r\ncd\nX\x1b[A\xC3\xA9\x1b[201~\x03",
       {Key(0x1E61), Key(0x3062), Key(0x1C0D), Key(0x2E63), Key(0x2064), Key(0x1C0D), Key(0x2D58), Key(0x1A5B),
        Key(0x1E41), Key(0x0082), Break()}},
      {"\x1b[200~\r\r\x1b[201~", {Key(0x1C0D), Key(0x1C0D)}},
      // ... but Ctrl-C in one is Ctrl-Break and ends it: what follows acts as typed
      {"\x1b[200~x\x03\x1b[A\x1b[201~", {Key(0x2D78), Break(), Key(0x4800)}},
  };
  return cases;
}

std::vector<Event> DecodeWhole(const std::string& bytes) {
  TerminalInputDecoder decoder;
  std::vector<Event> events;
  decoder.Feed(bytes.data(), bytes.size(), events);
  EXPECT_FALSE(decoder.HasPending()) << Printable(bytes);
  return events;
}

// One byte per read: every sequence is split at every place.
std::vector<Event> DecodeByteByByte(const std::string& bytes) {
  TerminalInputDecoder decoder;
  std::vector<Event> events;
  for (char c : bytes) decoder.Feed(&c, 1, events);
  EXPECT_FALSE(decoder.HasPending()) << Printable(bytes);
  return events;
}

}  // namespace

TEST(TerminalInputDecoder, DecodesWhatTerminalsSend) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Describe(DecodeWhole(c.Bytes)), Describe(c.Expected)) << Printable(c.Bytes);
    EXPECT_EQ(Describe(DecodeByteByByte(c.Bytes)), Describe(c.Expected)) << "split: " << Printable(c.Bytes);
  }
}

TEST(TerminalInputDecoder, WhatWaitsForMoreIsTakenAsTypedAfterTheTimeout) {
  struct Held {
    std::string Bytes;
    std::vector<Event> Flushed;
  };
  const Held cases[] = {
      {"\x1b", {Key(0x011B)}},       // the Esc key
      {"\x1bO", {Key(0x1800)}},      // Alt-O: no SS3 came of it
      {"\x1b[", {}},                 // Alt-[ is no key of the PC
      {"\x1b[1;5", {}},              // a sequence cut short is never typed out
      {"\x1b[<0;10", {}},
      {"\x1b[M !", {}},
      {"\xE2\x95", {}},
      {"a\x1b", {Key(0x011B)}},
  };
  for (const Held& held : cases) {
    TerminalInputDecoder decoder;
    std::vector<Event> events;
    decoder.Feed(held.Bytes.data(), held.Bytes.size(), events);
    EXPECT_TRUE(decoder.HasPending()) << Printable(held.Bytes);
    events.clear();
    decoder.FlushPending(events);
    EXPECT_FALSE(decoder.HasPending());
    EXPECT_EQ(Describe(events), Describe(held.Flushed)) << Printable(held.Bytes);
    // And what comes next starts afresh.
    decoder.Feed("x", 1, events);
    EXPECT_EQ(events.back(), Key(0x2D78)) << Printable(held.Bytes);
  }
}

TEST(TerminalInputDecoder, APasteGoesOnAcrossReadsAndEndsWhenItsBytesStop) {
  TerminalInputDecoder decoder;
  std::vector<Event> events;
  std::string start = "\x1b[200~hi\x1b[20";
  decoder.Feed(start.data(), start.size(), events);
  EXPECT_EQ(Describe(events), Describe({Key(0x2368), Key(0x1769)}));
  // The host waits the paste's longer timeout for the next read.
  EXPECT_TRUE(decoder.HasPending());
  EXPECT_EQ(decoder.PendingTimeoutMilliseconds(), PasteTimeoutMilliseconds);
  std::string rest = "1~\x1b[C";
  decoder.Feed(rest.data(), rest.size(), events);
  EXPECT_EQ(Describe(events), Describe({Key(0x2368), Key(0x1769), Key(0x4D00)}));
  EXPECT_FALSE(decoder.HasPending());
  EXPECT_EQ(decoder.PendingTimeoutMilliseconds(), EscapeTimeoutMilliseconds);

  // A paste whose closing marker never comes ends at the timeout, with the marker's first bytes
  // if they came, or with what it held; the keys after it act again.
  const std::string unclosed[] = {"\x1b[200~", "\x1b[200~\x1b[20", "\x1b[200~a\r"};
  for (const std::string& bytes : unclosed) {
    TerminalInputDecoder cut;
    std::vector<Event> got;
    cut.Feed(bytes.data(), bytes.size(), got);
    EXPECT_TRUE(cut.HasPending()) << Printable(bytes);
    cut.FlushPending(got);
    EXPECT_FALSE(cut.HasPending()) << Printable(bytes);
    std::string after = "\x1b[C\x1b";
    cut.Feed(after.data(), after.size(), got);
    cut.FlushPending(got);
    std::vector<Event> expected;
    if (bytes.back() == '\r') expected = {Key(0x1E61), Key(0x1C0D)};
    expected.push_back(Key(0x4D00));
    expected.push_back(Key(0x011B));
    EXPECT_EQ(Describe(got), Describe(expected)) << Printable(bytes);
  }
}

TEST(TerminalInputDecoder, ButtonsHeldAreRememberedAcrossReads) {
  TerminalInputDecoder decoder;
  std::vector<Event> events;
  std::string press = "\x1b[<0;4;4M";
  std::string drag = "\x1b[<34;5;4M";  // right button reported in motion: it is held as well
  std::string release = "\x1b[<0;5;4m";
  decoder.Feed(press.data(), press.size(), events);
  decoder.Feed(drag.data(), drag.size(), events);
  decoder.Feed(release.data(), release.size(), events);
  EXPECT_EQ(Describe(events), Describe({Mouse(4, 4, 1), Mouse(5, 4, 3), Mouse(5, 4, 2)}));
}
