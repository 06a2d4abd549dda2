// The one way libqum starts outside programs: an argument vector, never a
// shell. The program is looked up on PATH; its standard input can come from
// a file, its standard output is read line by line.
#pragma once

#include <string>
#include <vector>

struct QmProcessResult {
  bool started = false;            // false when the program could not be run
  int status = -1;                 // exit status; -1 when ended by a signal
  std::vector<std::string> lines;  // standard output, line ends removed
  bool timedOut = false;           // killed at the deadline (status -1)
};

// How long qm_LaunchProgram waits for a program (and its output) unless its
// place says otherwise: ten minutes.
constexpr int kQmLaunchSeconds = 600;

// Where and with what environment a program runs: an empty folder keeps
// the caller's; each "NAME=value" of `environment` replaces or adds that
// variable in the child's copy of the caller's environment. A program still
// running (or whose output is still open) after `timeoutSeconds` is killed.
struct QmLaunchPlace {
  std::string workingFolder;
  std::vector<std::string> environment;
  int timeoutSeconds = kQmLaunchSeconds;
};

// Runs argv[0] with the arguments argv and waits for it. `inputFile` (or
// null for /dev/null) becomes its standard input; with `captureOutput` its
// standard output is returned in lines of at most `maxLineLength`
// characters (a longer line continues in the next one), otherwise it goes
// to /dev/null. Standard error is discarded. The wait is bounded by the
// place's timeout (kQmLaunchSeconds without a place): then the program is
// killed, what it wrote so far is returned, `timedOut` is set and a trace
// line names the program.
QmProcessResult qm_LaunchProgram(const std::vector<std::string>& argv,
                                 const char* inputFile = nullptr,
                                 bool captureOutput = true,
                                 std::size_t maxLineLength = 1023,
                                 const QmLaunchPlace* place = nullptr);

// One exit status per stage of a pipeline: -1 after a signal, 127 when the
// stage could not be run.
struct QmPipelineResult {
  bool started = false;  // the target was opened and every stage started
  std::vector<int> statuses;
  // 0 when every stage exited 0, else the first other status (127 when a
  // stage could not be started).
  int firstFailure() const;
};

// Runs the stages as one pipeline: each stage's standard output is the next
// one's standard input, the first reads `inputFile` (null: /dev/null), the
// last writes into `targetFile` (created or truncated). Standard error is
// discarded. Waits for every stage; nothing runs when the target cannot be
// opened.
QmPipelineResult qm_LaunchPipeline(const std::vector<std::vector<std::string>>& stages,
                                   const char* targetFile, const char* inputFile = nullptr);

// Starts argv[0] in the background and does not wait; true when it runs.
bool qm_LaunchProgramDetached(const std::vector<std::string>& argv);

// True when `program` is found on PATH (or is an executable path).
bool qm_ProgramExists(const std::string& program);

// True when an operand from outside (a path, an address) starts with "-"
// and a program could take it for an option. Callers put "--" before such
// operands where the program knows it, and refuse them where it does not.
bool qm_LooksLikeOption(const std::string& operand);
