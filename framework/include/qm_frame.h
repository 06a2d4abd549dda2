// The program frame of libqum: start-up, event loop and orderly end.
#pragma once

// Opens the top-level window (start mode 0 to 3); false when a start-up step
// failed, and the program then goes no further.
bool qmVw_InitToplevelForm(int argc, char** argv, const char* programName,
                           char** fallbackResources, int startMode);

// Runs the event loop until the program ends.
bool qmVw_RunProgram();
