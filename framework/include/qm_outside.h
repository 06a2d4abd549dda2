// Outside programs of the framework: sounds and the keypad map.
#pragma once

// Plays a sound file of the "sounds" folder of QM_QUM; 0 when sounds are
// off, else the player's status.
int soundausgabe(const char* soundFile);

// Maps the keypad for drawing (code 0) or restores it (code 1); only when
// the setting Use_SetCursorBlock2Num is -1.
void setcursorblock(int code);
