// The meaning of every key in the shell's menus: the list menu's key hook.
#pragma once

#include <cstdint>

#include "platform/keyinput/keyinput.h"

void MenuDispatch(KeyCode& key, uint8_t current);

// The orderly end of the shell; does not return.
[[noreturn]] void QuitMagazine();
