// Recording stand-ins of the outside programs reports hand their output
// to (lpr, kprinter, sendmail, viewers): a script on a folder of its own in
// front of PATH that saves each run's argument vector (one argument a line)
// and standard input, and exits with the status the test set; optionally it
// then runs the real program with the same arguments.
#pragma once

#include "talvo_test.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo_test {

class OutputPrograms {
 public:
  // Fresh folders below the work folder (one pair per recorder set), the
  // programs' one put in front of PATH.
  OutputPrograms()
      : bin_(workPath("output-bin-" + std::to_string(++serial()))),
        log_(bin_ + "/../output-log-" + std::to_string(serial())) {
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(log_);
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    setenv("PATH", (bin_ + ":" + savedPath_).c_str(), 1);
  }
  ~OutputPrograms() { setenv("PATH", savedPath_.c_str(), 1); }
  OutputPrograms(const OutputPrograms&) = delete;
  OutputPrograms& operator=(const OutputPrograms&) = delete;

  // Installs the recorder `name`, exiting with `status`; with `real` set,
  // the real program of that path runs after the record (its status then
  // counts unless `status` is not 0).
  void record(const std::string& name, int status = 0, const std::string& real = "") {
    const std::string base = log_ + "/" + name;
    // The work folder's path holds no character a shell would expand.
    std::string script = "#!/bin/sh\nb=\"" + base + "\"\nn=1\n" +
                         "while [ -e \"$b.$n.args\" ]; do n=$((n+1)); done\n";
    script += real.empty() ? "/bin/cat > \"$b.$n.in\"\n" : ": > \"$b.$n.in\"\n";
    script += "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$b.$n.part\"\n" +
              std::string("/bin/mv \"$b.$n.part\" \"$b.$n.args\"\n");
    if (status != 0 || real.empty())
      script += "exit " + std::to_string(status) + "\n";
    else
      script += "exec \"" + real + "\" \"$@\"\n";
    const std::string path = bin_ + "/" + name;
    std::filesystem::remove(path);
    writeFile(path, script);
    chmod(path.c_str(), 0755);
  }

  // The argument vectors of the runs of `name` so far, oldest first.
  std::vector<std::vector<std::string>> runs(const std::string& name) const {
    std::vector<std::vector<std::string>> all;
    for (int n = 1;; ++n) {
      const std::string args = log_ + "/" + name + "." + std::to_string(n) + ".args";
      if (!fileExists(args)) break;
      std::vector<std::string> words;
      std::string word;
      for (char c : readFile(args)) {
        if (c != '\n') {
          word.push_back(c);
          continue;
        }
        words.push_back(word);
        word.clear();
      }
      all.push_back(words);
    }
    return all;
  }
  // Standard input of run `n` (from 1) of `name`.
  std::string input(const std::string& name, int n) const {
    return readFile(log_ + "/" + name + "." + std::to_string(n) + ".in");
  }
  // The argument file of run `n`, for waits on a program started in the
  // background.
  std::string argumentFile(const std::string& name, int n) const {
    return log_ + "/" + name + "." + std::to_string(n) + ".args";
  }
  // PATH becomes the recorder folder with links to the given real programs
  // only (a PATH without gs, sendmail ...).
  void onlyThese(const std::vector<std::string>& realPrograms) {
    for (const std::string& real : realPrograms) {
      const std::string link = bin_ + "/" + std::filesystem::path(real).filename().string();
      std::filesystem::remove(link);
      std::filesystem::create_symlink(real, link);
    }
    setenv("PATH", bin_.c_str(), 1);
  }
  const std::string& bin() const { return bin_; }

 private:
  static int& serial() {
    static int count = 0;
    return count;
  }
  std::string bin_, log_, savedPath_;
};

}  // namespace talvo_test
