// The music kit: plays one four-channel module in the background.
#pragma once

// Stops the module that plays, if one does, and gives back what playing took; otherwise does
// nothing. May be called at any time.
void StopModule();
