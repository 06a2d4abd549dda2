// Trace log of libqum. Every call opens, writes, flushes and closes the log
// "<program>.log" in the log directory, so the log survives a crash; the
// first line of a run empties the file and writes the header first.
// Levels: 0 and 4 information (file only), 1 warning, 2 error, 3 system
// message (coloured echo), 5 information with a plain echo, 6 and above
// (and negative levels) information with a coloured echo.
#pragma once

#include <cstdio>

int ctrace(short level, const char* text);
void ctrace_init(const char* header, const char* directory,
                 const char* programName, int unused);
// The log's path "<directory>/<program>.log", as a ring copy.
char* getctracefile();
// Writes the file text to an open stream and, unless the level is 0 or 4,
// the console text to standard output.
void doctrace(FILE* stream, short level, const char* fileText,
              const char* consoleText);
void syslogerror(const char* text);
[[noreturn]] void qm_Exit(int status, const char* functionName);
[[noreturn]] void b_manual(const char* text);
void QumDebugMsg(const char* unused, const char* text);
void setProgrammName(const char* name);
char* getProgrammName();
