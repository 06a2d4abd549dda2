// Private folders of the benchmark binary: made below TMPDIR (else /tmp)
// and removed, with everything in them, when the process ends.
#pragma once

#include <string>

namespace talvo_bench {

// A new folder "<TMPDIR>/talvo-<stem>-XXXXXX", removed at exit; aborts when
// none can be made.
const std::string& scratchFolder(const char* stem);

}  // namespace talvo_bench
