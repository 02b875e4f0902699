#include "platform/host/terminal_decoder.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/bios/mouse_driver.h"
#include "platform/cp437/cp437.h"

namespace {

using Event = TerminalInputEvent;

constexpr char Escape = 0x1B;

// The scan code of each ASCII character's key on a US keyboard.
constexpr std::array<uint8_t, 128> MakeScanCodes() {
  std::array<uint8_t, 128> codes{};
  constexpr std::string_view rows[] = {
      // characters, then their shifted forms, in the order of scan codes from 02h
      "1234567890-=", "!@#$%^&*()_+",
  };
  for (int i = 0; i < 12; ++i) {
    codes[static_cast<uint8_t>(rows[0][i])] = static_cast<uint8_t>(0x02 + i);
    codes[static_cast<uint8_t>(rows[1][i])] = static_cast<uint8_t>(0x02 + i);
  }
  struct Run {
    std::string_view Plain, Shifted;
    uint8_t First;
  };
  constexpr Run runs[] = {{"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
                          {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
                          {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B}};
  for (const Run& run : runs) {
    for (size_t i = 0; i < run.Plain.size(); ++i) {
      codes[static_cast<uint8_t>(run.Plain[i])] = static_cast<uint8_t>(run.First + i);
      codes[static_cast<uint8_t>(run.Shifted[i])] = static_cast<uint8_t>(run.First + i);
    }
  }
  codes[' '] = 0x39;
  return codes;
}
constexpr std::array<uint8_t, 128> ScanCodes = MakeScanCodes();

constexpr uint16_t Word(uint8_t scan, uint8_t character) { return static_cast<uint16_t>(scan << 8 | character); }

// The key word of each byte as typed; 0 for none. Control bytes are Ctrl and a letter (with the
// letter's scan code), except those that have keys of their own.
constexpr std::array<uint16_t, 128> MakePlainKeys() {
  std::array<uint16_t, 128> keys{};
  for (int c = 0x20; c < 0x7F; ++c) keys[c] = Word(ScanCodes[c], static_cast<uint8_t>(c));
  for (int c = 1; c <= 26; ++c) keys[c] = Word(ScanCodes['a' + c - 1], static_cast<uint8_t>(c));
  keys[0x00] = Word(0x03, 0x00);  // Ctrl-2
  keys[0x08] = Word(0x0E, 0x08);  // Backspace, as terminals send it when DEL is not their choice
  keys[0x09] = Word(0x0F, 0x09);
  keys[0x0D] = Word(0x1C, 0x0D);
  keys[0x1B] = Word(0x01, 0x1B);
  keys[0x1C] = Word(0x2B, 0x1C);  // Ctrl-\ .
  keys[0x1D] = Word(0x1B, 0x1D);  // Ctrl-]
  keys[0x1E] = Word(0x07, 0x1E);  // Ctrl-6
  keys[0x1F] = Word(0x0C, 0x1F);  // Ctrl--
  keys[0x7F] = Word(0x0E, 0x08);
  return keys;
}
constexpr std::array<uint16_t, 128> PlainKeys = MakePlainKeys();

// Alt and a character key: the key's scan code and no character. The PC has these for letters,
// digits, '-' and '=' only; the Shift key makes no difference.
constexpr std::array<uint16_t, 128> MakeAltKeys() {
  std::array<uint16_t, 128> keys{};
  for (int c = 'a'; c <= 'z'; ++c) keys[c] = keys[c - 'a' + 'A'] = Word(ScanCodes[c], 0);
  constexpr std::string_view plain = "1234567890-=", shifted = "!@#$%^&*()_+";
  for (int i = 0; i < 12; ++i)
    keys[static_cast<uint8_t>(plain[i])] = keys[static_cast<uint8_t>(shifted[i])] = Word(static_cast<uint8_t>(0x78 + i), 0);
  return keys;
}
constexpr std::array<uint16_t, 128> AltKeys = MakeAltKeys();

// The keys that terminals send as sequences, and what the BIOS gives for them alone and with
// Shift, Ctrl or Alt. A 0 is a combination that the keyboard services' function 00h drops.
enum class SpecialKey : uint8_t {
  None, Up, Down, Right, Left, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab,
};
struct SpecialKeyWords {
  uint16_t Plain, Shift, Ctrl, Alt;
};
constexpr SpecialKeyWords SpecialKeyTable[] = {
    {0, 0, 0, 0},                           // None
    {0x4800, 0x4800, 0, 0},                 // Up
    {0x5000, 0x5000, 0, 0},                 // Down
    {0x4D00, 0x4D00, 0x7400, 0},            // Right
    {0x4B00, 0x4B00, 0x7300, 0},            // Left
    {0x4700, 0x4700, 0x7700, 0},            // Home
    {0x4F00, 0x4F00, 0x7500, 0},            // End
    {0x4900, 0x4900, 0x8400, 0},            // PageUp
    {0x5100, 0x5100, 0x7600, 0},            // PageDown
    {0x5200, 0x5200, 0, 0},                 // Insert
    {0x5300, 0x5300, 0, 0},                 // Delete
    {0x3B00, 0x5400, 0x5E00, 0x6800},       // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},       // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},       // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},       // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},       // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},       // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},       // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},       // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},       // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},       // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},       // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},       // F12
    {0x0F00, 0x0F00, 0, 0},                 // BackTab (Shift-Tab)
};

// The modifier bits of xterm's parameter (the parameter less one).
constexpr int ShiftBit = 1, AltBit = 2, CtrlBit = 4, MetaBit = 8;

int ModifiersFromParameter(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// Alt goes before Ctrl, and Ctrl before Shift, as in the BIOS.
uint16_t SpecialKeyWord(SpecialKey key, int modifiers) {
  const SpecialKeyWords& words = SpecialKeyTable[static_cast<int>(key)];
  if ((modifiers & (AltBit | MetaBit)) != 0) return words.Alt;
  if ((modifiers & CtrlBit) != 0) return words.Ctrl;
  if ((modifiers & ShiftBit) != 0) return words.Shift;
  return words.Plain;
}

// CSI n ~ (VT220, xterm, rxvt, the Linux console). 25 to 34 are the VT220's F13 to F20, which
// xterm and the Linux console send for Shift-F1 to Shift-F8.
SpecialKey TildeKey(int code, int& modifiers) {
  switch (code) {
    case 1: case 7: return SpecialKey::Home;
    case 2: return SpecialKey::Insert;
    case 3: return SpecialKey::Delete;
    case 4: case 8: return SpecialKey::End;
    case 5: return SpecialKey::PageUp;
    case 6: return SpecialKey::PageDown;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + code - 11);
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F6) + code - 17);
    case 23: return SpecialKey::F11;
    case 24: return SpecialKey::F12;
    default: break;
  }
  constexpr int shiftedFunctionCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (shiftedFunctionCodes[i] == code) {
      modifiers |= ShiftBit;
      return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + i);
    }
  }
  return SpecialKey::None;
}

// The final letter of CSI and SS3 key sequences: cursor keys, Home and End, F1 to F4, Shift-Tab.
SpecialKey LetterKey(char final) {
  switch (final) {
    case 'A': return SpecialKey::Up;
    case 'B': return SpecialKey::Down;
    case 'C': return SpecialKey::Right;
    case 'D': return SpecialKey::Left;
    case 'H': return SpecialKey::Home;
    case 'F': return SpecialKey::End;
    case 'P': return SpecialKey::F1;
    case 'Q': return SpecialKey::F2;
    case 'R': return SpecialKey::F3;
    case 'S': return SpecialKey::F4;
    case 'Z': return SpecialKey::BackTab;
    default: return SpecialKey::None;
  }
}

// rxvt's cursor keys with a modifier: CSI a..d with Shift, SS3 a..d with Ctrl.
SpecialKey RxvtCursorKey(char final) {
  switch (final) {
    case 'a': return SpecialKey::Up;
    case 'b': return SpecialKey::Down;
    case 'c': return SpecialKey::Right;
    case 'd': return SpecialKey::Left;
    default: return SpecialKey::None;
  }
}

// A control sequence as far as the decoder cares: private marker, parameters (the first part of
// each, sub-parameters after ':' are passed over), intermediate and final byte.
constexpr int ParameterLimit = 8;
// Longer than any sequence a terminal sends unasked or in reply to us.
constexpr size_t SequenceLimit = 48;

struct ControlSequence {
  enum class Status : uint8_t { Complete, Incomplete, Malformed, TooLong };
  Status State = Status::Incomplete;
  size_t Length = 0;  // bytes of the body; for Malformed, the bytes before the offending one
  char Private = 0;
  char Intermediate = 0;
  char Final = 0;
  int Count = 0;
  int Parameters[ParameterLimit] = {};

  int Parameter(int index, int otherwise = 0) const {
    return index < Count && Parameters[index] != 0 ? Parameters[index] : otherwise;
  }
};

// Reads the body of a sequence (what follows CSI or SS3). rxvt ends some key sequences with
// '$', an intermediate byte by the standard; it is taken as final where no private marker says
// that the sequence is a report.
ControlSequence ScanControlSequence(std::string_view body) {
  ControlSequence sequence;
  size_t i = 0;
  if (!body.empty() && body[0] >= 0x3C && body[0] <= 0x3F) sequence.Private = body[i++];
  int value = 0;
  bool started = false;
  bool inSubParameter = false;
  auto endParameter = [&] {
    if (sequence.Count < ParameterLimit) sequence.Parameters[sequence.Count] = value;
    ++sequence.Count;
    value = 0;
    started = false;
    inSubParameter = false;
  };
  for (; i < body.size(); ++i) {
    if (i >= SequenceLimit) {
      sequence.State = ControlSequence::Status::TooLong;
      sequence.Length = i;
      return sequence;
    }
    char c = body[i];
    if (c >= '0' && c <= '9') {
      if (!inSubParameter && value < 100000) value = value * 10 + (c - '0');
      started = true;
    } else if (c == ';') {
      endParameter();
    } else if (c == ':') {
      inSubParameter = true;
      started = true;
    } else if (c >= 0x3C && c <= 0x3F) {
      // a private marker out of place: tolerated, the sequence is unknown anyway
    } else if (c >= 0x20 && c <= 0x2F && !(c == '$' && sequence.Private == 0)) {
      sequence.Intermediate = c;
    } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {
      if (started || sequence.Count > 0) endParameter();
      if (sequence.Count > ParameterLimit) sequence.Count = ParameterLimit;
      sequence.Final = c;
      sequence.State = ControlSequence::Status::Complete;
      sequence.Length = i + 1;
      return sequence;
    } else {
      sequence.State = ControlSequence::Status::Malformed;
      sequence.Length = i;
      return sequence;
    }
  }
  sequence.State = ControlSequence::Status::Incomplete;
  return sequence;
}

Event KeyEvent(uint16_t word) {
  Event event;
  event.EventKind = Event::Kind::Key;
  event.KeyWord = word;
  return event;
}

Event BreakEvent() {
  Event event;
  event.EventKind = Event::Kind::CtrlBreak;
  return event;
}

void AddKey(std::vector<Event>& events, uint16_t word) {
  if (word != 0) events.push_back(KeyEvent(word));
}

// A character typed that ASCII has not: its CP437 code with no scan code, as a PC gives a
// character entered by its number.
void AddUnicodeCharacter(std::vector<Event>& events, char32_t character) {
  if (character < 0x80) {
    AddKey(events, PlainKeys[character]);
  } else if (std::optional<uint8_t> code = UnicodeToCp437(character)) {
    events.push_back(KeyEvent(*code));
  }
}

// A key reported by its character with modifiers (CSI u, and xterm's CSI 27;m;c ~).
void AddModifiedCharacter(std::vector<Event>& events, int character, int modifiers) {
  if (character < 0 || character > 0x10FFFF) return;
  if ((modifiers & (AltBit | MetaBit)) != 0) {
    if (character < 0x80) AddKey(events, AltKeys[character]);
    return;
  }
  if ((modifiers & CtrlBit) != 0) {
    if (character == 'c' || character == 'C') {
      events.push_back(BreakEvent());
    } else if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')) {
      AddKey(events, Word(ScanCodes[character | 0x20], static_cast<uint8_t>(character & 0x1F)));
    } else {
      switch (character) {
        case '2': case '@': case ' ': AddKey(events, Word(0x03, 0x00)); break;
        case '6': case '^': AddKey(events, Word(0x07, 0x1E)); break;
        case '-': case '_': AddKey(events, Word(0x0C, 0x1F)); break;
        case '[': AddKey(events, Word(0x1A, 0x1B)); break;
        case '\\': AddKey(events, Word(0x2B, 0x1C)); break;
        case ']': AddKey(events, Word(0x1B, 0x1D)); break;
        case 0x0D: AddKey(events, Word(0x1C, 0x0A)); break;  // Ctrl-Enter
        case 0x08: case 0x7F: AddKey(events, Word(0x0E, 0x7F)); break;  // Ctrl-Backspace
        default: break;
      }
    }
    return;
  }
  if (character == 0x09 && (modifiers & ShiftBit) != 0) {
    AddKey(events, SpecialKeyTable[static_cast<int>(SpecialKey::BackTab)].Plain);
    return;
  }
  if (character == 0x03) return;  // not a way to send Ctrl-C; Ctrl and 'c' is
  AddUnicodeCharacter(events, static_cast<char32_t>(character));
}

constexpr std::string_view PasteEnd = "\x1b[201~";

}  // namespace

struct TerminalInputDecoder::Impl {
  // What a sequence means, once it is complete. Anything not listed is swallowed.
  static void ApplyControlSequence(TerminalInputDecoder& decoder, const ControlSequence& sequence,
                                   std::vector<Event>& events) {
    char final = sequence.Final;
    if (sequence.Private == '<') {
      if ((final == 'M' || final == 'm') && sequence.Count >= 3)
        AddMouseReport(decoder, sequence.Parameter(0), final == 'm', sequence.Parameter(1), sequence.Parameter(2),
                       events);
      return;
    }
    if (sequence.Private == '?') {
      if (sequence.Intermediate == '$' && final == 'y' && sequence.Parameter(0) == 2026) {
        Event event;
        event.EventKind = Event::Kind::SyncOutputReply;
        int state = sequence.Parameter(1);
        event.Supported = state == 1 || state == 2;
        events.push_back(event);
      }
      return;
    }
    if (sequence.Private != 0 || sequence.Intermediate != 0) return;
    switch (final) {
      case '~': case '$': case '^': case '@': {
        int code = sequence.Parameter(0);
        if (final == '~' && code == 200) {
          decoder.InPaste = true;
          return;
        }
        if (final == '~' && code == 27 && sequence.Count >= 3) {
          AddModifiedCharacter(events, sequence.Parameter(2), ModifiersFromParameter(sequence.Parameter(1)));
          return;
        }
        // rxvt says the modifier by the final byte: '$' Shift, '^' Ctrl, '@' Ctrl and Shift.
        int modifiers = final == '$' ? ShiftBit : final == '^' ? CtrlBit : final == '@' ? CtrlBit | ShiftBit
                                                                          : ModifiersFromParameter(sequence.Parameter(1));
        SpecialKey key = TildeKey(code, modifiers);
        if (key != SpecialKey::None) AddKey(events, SpecialKeyWord(key, modifiers));
        return;
      }
      case 'u':
        AddModifiedCharacter(events, sequence.Parameter(0), ModifiersFromParameter(sequence.Parameter(1)));
        return;
      case 'a': case 'b': case 'c': case 'd':
        AddKey(events, SpecialKeyWord(RxvtCursorKey(final), ShiftBit));
        return;
      default: {
        SpecialKey key = LetterKey(final);
        if (key != SpecialKey::None) AddKey(events, SpecialKeyWord(key, ModifiersFromParameter(sequence.Parameter(1))));
        return;
      }
    }
  }

  // SS3: xterm's cursor keys and F1 to F4, and rxvt's Ctrl and a cursor key. Old xterms put the
  // modifier in the only parameter, newer ones in the second.
  static void ApplySingleShift(const ControlSequence& sequence, std::vector<Event>& events) {
    if (sequence.Private != 0 || sequence.Intermediate != 0) return;
    int modifiers = ModifiersFromParameter(sequence.Count > 0 ? sequence.Parameter(sequence.Count - 1) : 0);
    SpecialKey key = RxvtCursorKey(sequence.Final);
    if (key != SpecialKey::None) {
      modifiers |= CtrlBit;
    } else {
      key = LetterKey(sequence.Final);
    }
    if (key != SpecialKey::None) AddKey(events, SpecialKeyWord(key, modifiers));
  }

  // SGR button codes: 0 left, 1 middle, 2 right, 3 none; 32 marks motion, 64 the wheel and 128
  // the extra buttons, which the PC's mouse has not.
  static void AddMouseReport(TerminalInputDecoder& decoder, int code, bool release, int column, int row,
                             std::vector<Event>& events) {
    if ((code & (64 | 128)) == 0) {
      static constexpr uint16_t bits[4] = {MouseLeftBit, MouseMiddleBit, MouseRightBit, 0};
      uint16_t bit = bits[code & 3];
      if (release) {
        decoder.MouseButtons = bit != 0 ? static_cast<uint16_t>(decoder.MouseButtons & ~bit) : 0;
      } else if ((code & 32) != 0 && bit == 0) {
        decoder.MouseButtons = 0;  // motion with no button held
      } else {
        decoder.MouseButtons |= bit;
      }
    }
    Event event;
    event.EventKind = Event::Kind::Mouse;
    event.Column = column;
    event.Row = row;
    event.Buttons = decoder.MouseButtons;
    events.push_back(event);
  }

  // Decodes the held bytes from the front; returns how many were used. Without `final`, a
  // sequence that may still be completed stops the decoding; with it, the bytes are taken as
  // they are.
  static size_t Decode(TerminalInputDecoder& decoder, std::vector<Event>& events, bool final) {
    std::string_view bytes = decoder.Pending;
    size_t at = 0;
    while (at < bytes.size()) {
      size_t used = 0;
      if (decoder.SkippingSequence) {
        char c = bytes[at];
        if (c >= 0x20 && c <= 0x3F) {
          used = 1;
        } else {
          decoder.SkippingSequence = false;
          used = c >= 0x40 && c <= 0x7E ? 1 : 0;
          if (used == 0) continue;
        }
      } else if (decoder.InPaste) {
        used = DecodePasted(decoder, bytes.substr(at), events, final);
      } else {
        used = DecodeTyped(decoder, bytes.substr(at), events, final);
      }
      if (used == 0) break;
      at += used;
    }
    return at;
  }

  static size_t DecodeTyped(TerminalInputDecoder& decoder, std::string_view bytes, std::vector<Event>& events,
                            bool final) {
    uint8_t lead = static_cast<uint8_t>(bytes[0]);
    if (lead == Escape) return DecodeEscape(decoder, bytes, events, final);
    if (lead == 0x03) {
      events.push_back(BreakEvent());
      return 1;
    }
    if (lead < 0x80) {
      AddKey(events, PlainKeys[lead]);
      return 1;
    }
    return DecodeUtf8(bytes, events, final);
  }

  static size_t DecodeUtf8(std::string_view bytes, std::vector<Event>& events, bool final) {
    Utf8Character character = DecodeUtf8Character(bytes);
    switch (character.State) {
      case Utf8Character::Status::Complete:
        AddUnicodeCharacter(events, character.CodePoint);
        return character.Length;
      case Utf8Character::Status::Incomplete:
        return final ? bytes.size() : 0;
      case Utf8Character::Status::Invalid:
        break;
    }
    return character.Length;
  }

  static size_t DecodeEscape(TerminalInputDecoder& decoder, std::string_view bytes, std::vector<Event>& events,
                             bool final) {
    if (bytes.size() < 2) {
      if (!final) return 0;
      AddKey(events, PlainKeys[Escape]);
      return 1;
    }
    char second = bytes[1];
    if (second == '[') return DecodeControlSequence(decoder, bytes, events, final);
    if (second == 'O') return DecodeSingleShift(bytes, events, final);
    if (second == Escape) {
      AddKey(events, PlainKeys[Escape]);  // the second one starts afresh
      return 1;
    }
    if (static_cast<uint8_t>(second) < 0x80) {
      AddKey(events, AltKeys[static_cast<uint8_t>(second)]);  // none for Alt and most punctuation
      return 2;
    }
    AddKey(events, PlainKeys[Escape]);
    return 1;
  }

  static size_t DecodeControlSequence(TerminalInputDecoder& decoder, std::string_view bytes,
                                      std::vector<Event>& events, bool final) {
    std::string_view body = bytes.substr(2);
    if (body.empty()) return final ? bytes.size() : 0;  // Alt-[ is no key of the PC
    if (body[0] == '[') {
      // The Linux console's F1 to F5: CSI [ A to CSI [ E.
      if (body.size() < 2) return final ? bytes.size() : 0;
      if (body[1] >= 'A' && body[1] <= 'E')
        AddKey(events, SpecialKeyWord(static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + body[1] - 'A'), 0));
      return body[1] >= 0x20 && body[1] <= 0x7E ? 4 : 3;
    }
    ControlSequence sequence = ScanControlSequence(body);
    switch (sequence.State) {
      case ControlSequence::Status::Incomplete:
        return final ? bytes.size() : 0;
      case ControlSequence::Status::Malformed:
        return 2 + sequence.Length;
      case ControlSequence::Status::TooLong:
        decoder.SkippingSequence = true;
        return 2 + sequence.Length;
      case ControlSequence::Status::Complete:
        break;
    }
    size_t length = 2 + sequence.Length;
    if (sequence.Final == 'M' && sequence.Private == 0 && sequence.Count == 0 && sequence.Intermediate == 0) {
      // A mouse report of the old form, from a terminal without SGR reports: three bytes
      // follow, each a value plus 32.
      if (bytes.size() < length + 3) return final ? bytes.size() : 0;
      auto value = [&](size_t i) { return static_cast<uint8_t>(bytes[length + i]) - 32; };
      int code = value(0);
      // Button code 3 without motion is a release, of no button in particular: all are up.
      bool release = (code & 3) == 3 && (code & (32 | 64)) == 0;
      AddMouseReport(decoder, code, release, value(1), value(2), events);
      return length + 3;
    }
    ApplyControlSequence(decoder, sequence, events);
    return length;
  }

  static size_t DecodeSingleShift(std::string_view bytes, std::vector<Event>& events, bool final) {
    std::string_view body = bytes.substr(2);
    if (body.empty()) {
      if (!final) return 0;
      AddKey(events, AltKeys['O']);
      return 2;
    }
    char c = body[0];
    if (!((c >= '0' && c <= '9') || c == ';' || (c >= 0x40 && c <= 0x7E))) {
      AddKey(events, AltKeys['O']);  // ESC O and then something that is not a sequence
      return 2;
    }
    ControlSequence sequence = ScanControlSequence(body);
    switch (sequence.State) {
      case ControlSequence::Status::Incomplete:
        return final ? bytes.size() : 0;
      case ControlSequence::Status::Malformed:
      case ControlSequence::Status::TooLong:
        return 2 + sequence.Length;
      case ControlSequence::Status::Complete:
        break;
    }
    ApplySingleShift(sequence, events);
    return 2 + sequence.Length;
  }

  // Inside a bracketed paste everything is text as typed, up to the closing marker. Line ends
  // (CR, LF or CR LF) are Enter; ESC is dropped, so no sequence can be pasted. Ctrl-C is
  // Ctrl-Break still, and ends the paste: it is the way out of one whose end never comes.
  static size_t DecodePasted(TerminalInputDecoder& decoder, std::string_view bytes, std::vector<Event>& events,
                             bool final) {
    uint8_t lead = static_cast<uint8_t>(bytes[0]);
    if (lead == 0x03) {
      events.push_back(BreakEvent());
      decoder.InPaste = false;
      return 1;
    }
    if (lead == Escape) {
      if (bytes.substr(0, PasteEnd.size()) == PasteEnd) {
        decoder.InPaste = false;
        return PasteEnd.size();
      }
      if (!final && bytes.size() < PasteEnd.size() && PasteEnd.substr(0, bytes.size()) == bytes) return 0;
      return 1;
    }
    if (lead == 0x0D || lead == 0x0A) {
      if (lead == 0x0D && bytes.size() < 2 && !final) return 0;  // perhaps CR LF
      AddKey(events, PlainKeys[0x0D]);
      return lead == 0x0D && bytes.size() >= 2 && bytes[1] == 0x0A ? 2 : 1;
    }
    if (lead < 0x80) {
      AddKey(events, PlainKeys[lead]);
      return 1;
    }
    return DecodeUtf8(bytes, events, final);
  }
};

void TerminalInputDecoder::Feed(const char* bytes, size_t count, std::vector<TerminalInputEvent>& events) {
  Pending.append(bytes, count);
  Pending.erase(0, Impl::Decode(*this, events, false));
}

void TerminalInputDecoder::FlushPending(std::vector<TerminalInputEvent>& events) {
  // A paste that stopped on the first bytes of its closing marker has ended with them.
  if (!(InPaste && PasteEnd.starts_with(Pending))) Impl::Decode(*this, events, true);
  Pending.clear();
  InPaste = false;
}

bool TerminalInputDecoder::HasPending() const { return !Pending.empty() || InPaste; }

int TerminalInputDecoder::PendingTimeoutMilliseconds() const {
  return InPaste ? PasteTimeoutMilliseconds : EscapeTimeoutMilliseconds;
}
