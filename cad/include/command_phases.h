// The phases and point flags a drawing-command handler (new_...) is called
// with; also for the handlers below the command layer (the backups'
// restore in drawings/).
#pragma once

// Phases a handler is called with.
inline constexpr short kPhaseStart = 1;      // a zero result ends the command
inline constexpr short kPhaseStep = 3;       // pointer event or point
inline constexpr short kPhaseEnd = 5;
inline constexpr short kPhaseDropPoint = 6;  // new_collectline only: drop the last point

// Point flags.
inline constexpr short kPointMotion = 0;   // the pointer only moved
inline constexpr short kPointGiven = 1;    // by a button or typed coordinates
inline constexpr short kPointForced = -1;  // through NEXTPOINT
