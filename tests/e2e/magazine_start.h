// How the rig tests bring the shell up: the two title screens, then the sound output. A program
// the rig starts reaches the host's sound only when VMQ_AUDIO asks for it; without it the
// output-device chooser comes, and No Sound goes on to the install and the menus at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/rig/rig.h"

// VMQ_AUDIO for the programs the rig starts from now on ("none", or "wav:PATH" for a recording).
inline void UseHostAudio(const std::string& setting) { setenv("VMQ_AUDIO", setting.c_str(), 1); }

// A key for each title screen.
inline void PassTitleScreens(Rig& rig) {
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type(" ");
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type(" ");
}

// The chooser answered with No Sound: no song chooser and no music follow.
inline void ChooseNoSound(Rig& rig) {
  ASSERT_TRUE(rig.WaitForText("Output Device", 9));
  rig.Type("5");
  rig.PressEnter();
}

// MAGSHELL without host audio, through the title screens and the chooser.
inline void StartMagazineWithoutSound(Rig& rig, const std::string& argument = "") {
  UseHostAudio("none");
  rig.Start("MAGSHELL", argument);
  PassTitleScreens(rig);
  ChooseNoSound(rig);
}
