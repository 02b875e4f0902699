// The three animations MAGSHELL carries resident for the content routines of its overlay file.
// Each writes its own stream to the console device "CON" through a text file of its own, line by
// line, the I/O result tested after the opening, every line and the closing. They read and change
// no state of the shell; all they do goes through the console device.
#pragma once

#include <cstdint>

// A's stream, then BuiltInAnimationB: one animation in two opens of "CON".
void BuiltInAnimationA();
// B's stream, which goes on where A stopped; called only by A.
void BuiltInAnimationB();
// C's stream: its first 8 characters are drawn where the cursor was last saved.
void BuiltInAnimationC();

// The overlay's built-in animation step: 1 plays A (and so B), 3 plays C; the overlay manager
// lets no other number through.
void RunBuiltInAnimation(uint8_t number);
