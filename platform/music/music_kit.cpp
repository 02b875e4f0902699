#include "platform/music/music.h"

// No module can be playing yet: the player itself arrives with the sound output.
void StopModule() {}
