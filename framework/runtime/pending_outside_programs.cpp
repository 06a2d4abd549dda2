// Stand-ins for the sound player and the keypad map until the outside
// programs of the frame are built: nothing is played or remapped.
#include "qm_outside.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <string>

int soundausgabe(const char* soundFile) {
  if (talvosys.Use_Sound == 0) return 0;
  std::string text = "soundausgabe: Tonausgabe noch nicht verfügbar: ";
  text += soundFile != nullptr ? soundFile : "";
  ctrace(1, text.c_str());
  return -1;
}

void setcursorblock(int) {
  if (talvosys.Use_SetCursorBlock2Num != -1) return;
  ctrace(1, "setcursorblock: Tastaturbelegung noch nicht verfügbar");
}
