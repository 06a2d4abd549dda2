// A process's changes of names on disk counted, so that a test can kill or
// stop it at a fixed point of a road that replaces files: rename, link and
// unlink (and their *at forms) of the libraries and the test reach the
// definitions of support_name_changes.cpp first (test binaries export their
// symbols), which count the call and pass it on to the kernel unchanged.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace talvo_test {

enum class AtNameChange { kill, stop };

// From now on, before the `n`-th change of a name in this process (counted
// from 1), the process kills itself (SIGKILL) or stops itself (SIGSTOP;
// SIGCONT lets it go on with that change). 0 disarms; the count restarts.
void armNameChange(int n, AtNameChange what);
// From now on, before each change of a name in this process, `look` is
// called with its number (counted from 1): a test takes the state a kill
// there would leave. Changes made by `look` itself pass uncounted. An arm
// above ends it.
void lookBeforeNameChanges(const std::function<void(int)>& look);
// The changes of names since the last arm.
int nameChangesSinceArmed();
// The change `look` is called before: the name it takes away (the source
// of a rename or link, the name removed) and the name it makes ("" for a
// removal).
struct NameChange {
  std::string from, to;
};
const NameChange& currentNameChange();
// True when the file at `path` was flushed (fsync or fdatasync, seen as the
// renames are, while lookBeforeNameChanges looks) since it last changed:
// its size and modification time are those it had at its last flush.
bool flushedAsItLies(const std::string& path);

}  // namespace talvo_test
