// Private folders of the benchmark binary: made below TMPDIR (else /tmp)
// and removed, with everything in them, when the process ends; and the
// plain read of a file in them.
#pragma once

#include <string>

namespace talvo_bench {

// A new folder "<TMPDIR>/talvo-<stem>-XXXXXX", removed at exit; aborts when
// none can be made.
const std::string& scratchFolder(const char* stem);

// Reads the file line by line with getline and nothing else: the plain
// baseline of the readers of text files.
void readLinesPlainly(const std::string& path);

}  // namespace talvo_bench
