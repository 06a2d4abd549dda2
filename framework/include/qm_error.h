// Error chain of libqum: recoverable errors (qm_Error) and fatal ones
// (servus_err). Codes: 0 open, 1 write, 2 read, 3 seek, 4 no memory,
// 5 program or user error, 6 font error, 7 the user ended the program.
#pragma once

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

// Reports a recoverable error and returns.
void qm_Error(int code, const char* message, const char* sourceFile,
              const char* function, int line);

// Reports a fatal error and ends the program with status 9.
[[noreturn]] void servus_err(int code, const char* message,
                             const char* sourceFile, const char* function,
                             int line);

// Installs the crash handlers; 0 on success.
int qm_SetErrorSignal();
