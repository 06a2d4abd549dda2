// The calling protocol of the drawing-command handlers (new_...): phases,
// point flags and handler signatures, and the registry of the commands'
// parameter dialogs.
#pragma once

#include <X11/Intrinsic.h>

// Phases a handler is called with.
inline constexpr short kPhaseStart = 1;      // a zero result ends the command
inline constexpr short kPhaseStep = 3;       // pointer event or point
inline constexpr short kPhaseEnd = 5;
inline constexpr short kPhaseDropPoint = 6;  // new_collectline only: drop the last point

// Point flags.
inline constexpr short kPointMotion = 0;   // the pointer only moved
inline constexpr short kPointGiven = 1;    // by a button or typed coordinates
inline constexpr short kPointForced = -1;  // through NEXTPOINT

// The command numbers the dispatch tables cover.
inline constexpr short kFirstDispatchedCommand = 10;
inline constexpr short kLastDispatchedCommand = 453;

// A handler: widget = the drawing area, x, y, z in model coordinates.
using CommandHandler = short (*)(Widget widget, short command, short phase, float x,
                                 float y, float z, short pointFlag);
// new_collectline: the phase before the command; the dispatch tests the
// result as a byte.
using CollectLineHandler = short (*)(Widget widget, short phase, short command, float x,
                                     float y, float z, short pointFlag);
// new_drawwall.
using DrawWallHandler = short (*)(Widget widget, short phase, float x, float y, float z,
                                  short command, short pointFlag);

inline constexpr int kParameterDialogSlots = 36;

// A parameter dialog opened for a command: its shell and whether the
// running command uses it.
struct ParameterDialogSlot {
  Widget shell;
  unsigned char open;
};

extern ParameterDialogSlot dialflag[kParameterDialogSlots];
