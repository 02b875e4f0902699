// The meaning of every key in the shell's menus: the list menu's key hook, the action of each of
// the 125 entries, the slide back of the menu screen, and the reboot.
#pragma once

#include <cstdint>

#include "platform/keyinput/keyinput.h"

void MenuDispatch(KeyCode& key, uint8_t current);

// The common end of every action that returns: the captured menu screen slides back in from one
// of four sides, chosen at random, and the list keeps its place.
void SlideMenuBack();

// The way (0 to 3, as WipeInScreen takes it) that one seed of the time of day gives; each seed's
// way is an independent draw.
int SlideWayOfSeed(uint32_t seed);

// The closing screen, the renames back, a blank screen, the music off, and the jump to the
// processor's reset entry. Never returns.
[[noreturn]] void RebootMachine();

// Content routine n (1..24) of the overlay file.
void OverlayContent(int n);
