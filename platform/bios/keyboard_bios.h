// The BIOS keyboard services over the type-ahead buffer of the machine, and the keyboard
// hardware's side of it: what the host does when a key arrives.
#pragma once

#include <cstdint>

// A BIOS key word: scan code in the high byte, character in the low byte.
using KeyWord = uint16_t;

// True when a key word is waiting in the type-ahead buffer (it stays there). A program that
// polls this in a loop is waiting for a key: on the turbo clock a look that finds none waits a
// little for input (see Clock::EmptyPollWait).
bool BiosKeyWaiting();
// The same look once, never waiting: for a service that takes a key only if one is there.
bool BiosKeyInBuffer();
// Takes the next key word, waiting without using the processor until one comes.
KeyWord BiosReadKey();
// Empties the type-ahead buffer.
void BiosFlushKeyboard();

// Ctrl-Break: true when the keyboard saw one that nobody has acted on yet. The flag is cleared.
bool BiosTakeBreak();

// The input hardware's event count, for a reader that looks at the keyboard and the mouse in
// turn: it takes the mark, looks, and when it found nothing waits for an event after the mark
// (or for half a second, or a power-off).
uint32_t InputEventMark();
void WaitForInputEvent(uint32_t mark);

// The hardware side, used by the host's input: a key put into the type-ahead buffer (dropped,
// as on a PC, when the buffer is full), and Ctrl-Break, which also puts the key word 0000h in.
void KeyboardPressKey(KeyWord word);
void KeyboardBreak();
