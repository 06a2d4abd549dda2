// Two users of one drawing in a test: a process of its own that runs one
// step at a time on the test's word (a second user of the project folder
// with opens of its own), and a drawing's saved lines counted from outside,
// in its files.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace talvo_test {

// A forked process that runs step `number` when the test asks and answers
// each with a line ("ok" or what went wrong). Made before the test opens a
// drawing, so that it shares none of the test's open files; its end is
// waited for (bounded), a process that does not end is killed.
class StepProcess {
 public:
  using Step = std::function<std::string(int)>;
  explicit StepProcess(const Step& step);
  ~StepProcess();
  StepProcess(const StepProcess&) = delete;
  StepProcess& operator=(const StepProcess&) = delete;

  bool started() const { return pid_ > 0 && channel_ >= 0; }
  pid_t pid() const { return pid_; }
  // Runs step `number` in the process; its answer, or `what` and why none
  // came within the bound (the process ended, or the bound ran out).
  std::string run(int number, const std::string& what);
  // The same in two halves, so that the test can act while the step runs:
  // send starts it (false when the process is gone), await takes its answer.
  bool send(int number);
  std::string await(const std::string& what);
  // Whether an answer lies ready to be taken, looked for up to
  // `milliseconds`; the answer stays for await.
  bool answered(int milliseconds) const;

 private:
  pid_t pid_ = -1;
  int channel_ = -1;
};

// A second user who holds a drawing: step 0 opens it through `open` (its
// answer is the step's), 1 appends 100 lines (counting on from `first`
// records) and saves, any other closes it.
StepProcess holdingProcess(const std::function<std::string()>& open, long first = 0);

// The login name of this process's user.
std::string userName();
// The inode of the file at `path`, 0 when there is none.
ino_t inodeOf(const std::string& path);
// Appends `count` lines x = first, first + 1, ... to the current drawing,
// which holds `first` records, and saves it (header and every page written
// back); "ok" or what failed.
std::string appendAndSave(long first, long count);
// Every line 1..count in <dir>/<name> as appendAndSave wrote it (x = n - 1),
// the index holding exactly `count` records and the header's lengths the
// files'; a failure names how many of the saved lines are gone or damaged.
void expectSavedLines(const std::string& dir, const std::string& name, long count);

}  // namespace talvo_test
