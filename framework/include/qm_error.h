// Error chain of libqum: recoverable errors (qm_Error), fatal ones
// (servus_err and last_hero_action), the crash handlers and the error
// report. Every fatal road ends the process with status 9.
#pragma once

typedef struct _WidgetRec* Widget;

enum QmErrorCode : int {
  QM_ERR_OPEN = 0,
  QM_ERR_WRITE = 1,
  QM_ERR_READ = 2,
  QM_ERR_SEEK = 3,
  QM_ERR_MEMORY = 4,
  QM_ERR_PROGRAM = 5,
  QM_ERR_FONT = 6,
  QM_ERR_USER_END = 7,
};

// Reports a recoverable error (system log, error sound, error window; in
// start mode 3 the window goes to the trace) and returns. Only the low 16
// bits of the code count.
void qm_Error(int code, const char* message, const char* sourceFile,
              const char* function, int line);

// Reports a fatal error through last_hero_action; ends with status 9.
[[noreturn]] void servus_err(int code, const char* message,
                             const char* sourceFile, const char* function,
                             int line);

// The fatal road: trace and system log, buffered files flushed, error
// window, report offer, keypad restored, work arrays freed, exit 9. A
// second call (a fatal error during the road) exits 9 at once.
[[noreturn]] void last_hero_action(const char* errorText);
// The fatal road of a lost X server: as last_hero_action without the error
// window, the report offer and the keypad's restore, which need the server.
[[noreturn]] void qm_EndForLostDisplay(const char* errorText);

// The text of an error code (scratch ring); the line is not used.
char* qm_Error2(int code, int line);

// The handler installed for SIGSEGV, SIGBUS, SIGINT, SIGILL, SIGTRAP,
// SIGABRT, SIGFPE and SIGTERM. Crash signals write every dirty page back,
// store a memory map in "traceback.txt" of the private temporary folder and
// end with status 9. SIGINT and SIGTERM are only passed to the self-pipe,
// except in start mode 3, where they take the crash road.
void handle_crash(int signalNumber);

// Installs handle_crash, creates the self-pipe and (once) a write-back of
// every dirty page at exit(), and makes running out of memory fatal (a
// new-handler that writes the pages back and takes the fatal road with code
// 4); 0 when every signal installation succeeded, else the result of the
// last one.
int qm_SetErrorSignal();

// Read end of the self-pipe (-1 before qm_SetErrorSignal). The event loop
// watches it and calls qm_HandlePendingSignal when it is readable.
int qm_SignalPipeFd();
// Takes a pending SIGINT or SIGTERM from the self-pipe: writes the
// traceback and ends through last_hero_action with the signal's name.
// Returns at once when nothing is pending.
void qm_HandlePendingSignal();

// Offers the error report when an error-report address is configured and
// mails it on "Ja". 1 when the mail was handed over, else 0.
int mail2developer(Widget widget, const char* unused, const char* errorText);
