// Shared set-up of the HTML writer tests: a local directory in the test's
// working folder, the shipped pictures as picture directory, fragments
// captured through a page file, and the outside checkers (tidy, chromium)
// run with a bound.
#pragma once

#include <gtest/gtest.h>

#include "qm_html.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_test.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace html_test {

inline std::string pictureDirectory() { return std::string(TALVO_SOURCE_DIR) + "/share/img"; }

inline std::string localDirectory() {
  const std::string path = talvo_test::workPath("html");
  ::mkdir(path.c_str(), 0755);
  return path;
}

// Points the writer at the local directory (site and URL directory too) and
// the shipped pictures; static links, German, no print layout.
inline void setUpWriter(const std::string& site = "") {
  const std::string local = localDirectory();
  setProgrammName("Talvo");
  ASSERT_NE(qmHtm_SetStdOut2HTM(0, site.c_str(), local.c_str(), local.c_str(), local.c_str(),
                                pictureDirectory().c_str(), ""),
            nullptr);
  std::snprintf(talvosys.FONTCODEPAGE, sizeof talvosys.FONTCODEPAGE, "utf-8");
  qmHtm_SetLanguage("de_DE");
  USED_NATION[0] = '\0';
  html_printlayout(0);
}

// What `write` sends to the channel, read back from a page file.
inline std::string captured(const std::function<void()>& write) {
  const std::string path = talvo_test::workPath("fragment.html");
  FILE* file = std::fopen(path.c_str(), "w");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return "";
  html_sethandle(file);
  write();
  std::fclose(file);
  html_sethandle(stdout);
  return talvo_test::readFile(path);
}

struct ToolRun {
  bool ended = false;
  int status = -1;
  std::string output;
};

// Runs the program with its arguments, standard output and error into one
// file (`outputFile`, or a file of the work folder when empty), at most
// `seconds`; a run that does not start or end is reported, one that does not
// end is killed.
inline ToolRun runTool(const std::vector<std::string>& arguments, int seconds = 60,
                       const std::string& outputFile = "") {
  ToolRun run;
  const std::string out =
      outputFile.empty() ? talvo_test::workPath("tool-output.txt") : outputFile;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    ADD_FAILURE() << arguments[0] << " could not be started";
    return run;
  }
  run.ended = talvo_test::waitForChild(pid, &run.status, seconds * 1000);
  if (!run.ended) {
    ::kill(pid, SIGKILL);
    talvo_test::waitForChild(pid, &run.status, 10000);
    ADD_FAILURE() << arguments[0] << " did not end within " << seconds << " s";
  }
  run.output = talvo_test::readFile(out);
  return run;
}

// The lines of the text that contain `marker`, each with its line feed.
inline std::string linesContaining(const std::string& text, const char* marker) {
  std::string lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find(marker) != std::string::npos) lines += line + "\n";
    start = end + 1;
  }
  return lines;
}

// tidy's error lines of the page ("" when it has none), after checking its
// exit status stays below 2.
inline std::string tidyErrors(const std::string& page) {
  const ToolRun run = runTool({"tidy", "-errors", "-q", page});
  EXPECT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) < 2)
      << "tidy status " << run.status << "\n" << run.output;
  return linesContaining(run.output, "Error:");
}

// The console lines chromium logs while it loads the page and runs its
// scripts for three seconds of virtual time.
inline std::string chromiumConsole(const std::string& page) {
  const std::string profile = talvo_test::workPath("chromium-profile");
  const ToolRun run = runTool({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                               "--disable-background-networking", "--disable-component-update",
                               "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
                               "--virtual-time-budget=3000", "--dump-dom", "file://" + page},
                              120);
  EXPECT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
      << "chromium status " << run.status << "\n" << run.output;
  EXPECT_NE(run.output.find("</html>"), std::string::npos) << "no DOM dumped:\n" << run.output;
  return linesContaining(run.output, ":CONSOLE");
}

// Every picture address (SRC=, src=, BACKGROUND=, image.src=) of the page
// that names no existing file.
inline std::vector<std::string> missingPictures(const std::string& html) {
  std::vector<std::string> missing;
  static const std::regex address(R"((?:SRC|src|BACKGROUND)=\"([^\"]*)\")");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), address);
       it != std::sregex_iterator(); ++it) {
    const std::string path = (*it)[1];
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, ".js") == 0) continue;
    if (!talvo_test::fileExists(path)) missing.push_back(path);
  }
  return missing;
}

}  // namespace html_test
