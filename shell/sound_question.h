// The start-up's sound question: after the probe, either the window that offers the Sound
// Blaster it found ("Use It?"), or the output-device chooser. The answer goes into CurrentDevice
// and MusicOn; the window stays on the screen for the caller to clear.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyinput/keyinput.h"

extern int16_t YesNoChoice;    // 1 Yes, 2 No; 0 and 3 only until DrawYesNo wraps them
extern KeyCode QuestionKey;    // the key the question read last
extern uint16_t FlashStep;     // 1..15 while the chosen answer flashes
extern uint16_t DeviceChoice;  // what the chooser chose, 1..5; 0 until it chooses

void AskSoundBlaster();
void DrawYesNo();
void HandleYesNoKey();

// The answer blinks in: fifteen steps of 15 ms, the text colour running from 1 to 15 on blue.
void FlashText(int column, int row, std::string_view text, uint16_t& step);
