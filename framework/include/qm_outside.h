// Outside programs of the framework: sounds, the picture viewer, the job
// window and the keypad map. Every program runs from an argument vector.
#pragma once

typedef struct _WidgetRec* Widget;

// Plays a sound file of the "sounds" folder of QM_QUM with `play` and waits;
// 0 when sounds are off, else the player's exit status (127 when `play`
// cannot be run).
int soundausgabe(const char* soundFile);

// Plays the job-done sound the same way.
int nacharbeitton();

// Rings the bell of the widget's display at `volumePercent` (-100..100) of
// the base volume; nothing without a widget.
void qm_WarnTon(Widget widget, int volumePercent);

// Starts "<QM_QUM>/bin/start_bitmapviewer" with the path (and the display of
// "-display") in the background; 0 when it runs, else 127 (also for a path
// starting with "-", refused and traced). The mode and scale are passed by
// callers but play no part.
int viewpicture(const char* path, int mode = 0, double scale = 1.0);

// Runs the command line (split into words at blanks, no shell syntax) in the
// job window and shows its output; progress lines "%%<n>" show as
// "finished: <n>%" once per tens. With `printOnly` the line is only printed
// as "Job: <line>". Result: 0 done (last progress 100-109, or print-only),
// 1 ended without that, 2 could not be started. The widget plays no part.
int qm_ExecuteSystemCommand(Widget widget, const char* commandLine, int printOnly);

// Maps the keypad for drawing (code 0) or restores it (code 1) through
// ".XKeyMap" of the temporary folder and `xmodmap`; only when the setting
// Use_SetCursorBlock2Num is -1. The first map reads the keys it changes
// (`xmodmap -pke`) and keeps them in ".XKeyMapBefore" of that folder until
// they are given back; when the display shows the drawing map itself (a
// run before was killed), the keys that run kept there are taken instead.
// The restore gives those back (the standard keypad when none were read)
// and does nothing while no map is in force. exit() after a map restores,
// unless the display was lost.
void setcursorblock(int code);
// The restore of the crash road: async-signal-safe (fork and exec of a
// command made ready by the map); nothing while no map is in force.
void qm_RestoreKeypadInSignal();

// --- Viewers of the current client ------------------------------------------------

// Starts the viewer `program` (in `directory` when not empty, else on PATH)
// in the background with the file and, when the program was started with
// one, "-display" and the display name. 0 when started, -1 otherwise: an
// empty program ("Bitte erstellen Sie zuerst den Mandanten.") and a viewer
// not installed ("Das Programm wird nicht gefunden.") are shown as errors.
int _ShowFile(Widget widget, const char* directory, const char* program, const char* file);
// The same with HTML_VIEWER, PS_VIEWER or PDF_VIEWER and its _PFAD folder
// of the current client's row.
int qm_ShowURL(Widget widget, const char* file);
int qm_ShowPS(Widget widget, const char* file);
int qm_ShowPDF(Widget widget, const char* file);
