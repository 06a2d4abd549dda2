// Shared pieces of the tests of the written documents (manuals, tutorials,
// manual notice, installation chapter, contract templates): the facade's
// calls as the recorder saw them, searches over them, printed pages read
// back through ps2pdf13 and pdftotext, and searches over those pages.
#pragma once

#include "talvo_test.h"

#include "qm_answers.h"
#include "qm_documents.h"
#include "qm_windows.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace doc_texts_test {

// One facade call: the operation, then its arguments.
using DocCall = std::vector<std::string>;

inline std::vector<DocCall>& recordedDocCalls() {
  static std::vector<DocCall> calls;
  return calls;
}
inline void recordDocCall(const char* operation, int count, const char* const* arguments) {
  DocCall call{operation};
  for (int i = 0; i < count; ++i) call.emplace_back(arguments[i]);
  recordedDocCalls().push_back(call);
}

// The recorded calls of the operations named, in order.
inline std::vector<DocCall> callsOf(const std::vector<std::string>& operations) {
  std::vector<DocCall> found;
  for (const DocCall& call : recordedDocCalls())
    if (std::find(operations.begin(), operations.end(), call[0]) != operations.end())
      found.push_back(call);
  return found;
}

// Where the call is recorded from `from` on; the count of calls when not.
inline std::size_t positionOf(const DocCall& call, std::size_t from = 0) {
  const std::vector<DocCall>& calls = recordedDocCalls();
  from = std::min(from, calls.size());
  return static_cast<std::size_t>(std::find(calls.begin() + static_cast<long>(from), calls.end(),
                                            call) -
                                  calls.begin());
}

// Every recorded text argument joined, one per line.
inline std::string recordedTexts() {
  std::string texts;
  for (const DocCall& call : recordedDocCalls())
    for (std::size_t i = 1; i < call.size(); ++i) texts += call[i] + "\n";
  return texts;
}

// Runs the program with its arguments in a child, at most 120 s.
inline talvo_test::ChildResult runProgram(const std::vector<std::string>& arguments) {
  return talvo_test::runInChild(
      [&] {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
          argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
      },
      120);
}

// Runs a program, at most 120 s; true when it ended with status 0.
inline bool runsToEnd(const std::vector<std::string>& arguments) {
  const talvo_test::ChildResult result = runProgram(arguments);
  return result.exited && result.status == 0;
}

// A text as pdftotext reads it from a printed page: hyphens come back as
// minus signs.
inline std::string asPrinted(const std::string& text) {
  std::string printed;
  for (char c : text) printed += c == '-' ? std::string("\u2212") : std::string(1, c);
  return printed;
}

// The pages of a PostScript file as pdftotext -layout reads them.
inline std::vector<std::string> printedPages(const std::string& ps) {
  const std::string pdf = ps + ".pdf", text = ps + ".txt";
  EXPECT_TRUE(runsToEnd({"ps2pdf13", ps, pdf})) << "ps2pdf13 " << ps;
  EXPECT_TRUE(runsToEnd({"pdftotext", "-layout", pdf, text})) << "pdftotext " << pdf;
  std::vector<std::string> pages(1);
  for (char c : talvo_test::readFile(text)) {
    if (c == '\f')
      pages.emplace_back();
    else
      pages.back() += c;
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

// Queues the answer of a file chooser: `path` chosen.
inline void queueChosenFile(const std::string& path) {
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(path.c_str());
}

// Writes a printed document on the printer definition `definition`, its
// spool copied to `target`; the pages read back.
template <typename Write>
std::vector<std::string> printDocument(const std::string& definition, const char* name,
                                       const char* subtitle, const std::string& target,
                                       Write write) {
  qmDoc_document.doc_outp = 2;
  queueChosenFile(definition);
  EXPECT_TRUE(qmDoc_InitDocumentPage(nullptr, name, "Talvo", subtitle, ""));
  write();
  queueChosenFile(target);
  qmDoc_FinishDocumentPage(nullptr);
  return printedPages(target);
}

// The lines of a text as getline reads them: a final line feed ends the
// last line.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The pieces of a text between its line feeds, the empty one after a final
// line feed included.
inline std::vector<std::string> piecesBetweenLineFeeds(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// The index of the first page from `from` on that holds `text`, or -1.
inline int pageHolding(const std::vector<std::string>& pages, const std::string& text,
                       int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(pages.size()); ++i)
    if (pages[i].find(text) != std::string::npos) return i;
  return -1;
}

// The index of the first page from `from` on with a line that is `line`
// (blanks around it ignored), or -1: a list's heading, not a word of a text.
inline int pageWithLine(const std::vector<std::string>& pages, const std::string& line,
                        int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(pages.size()); ++i) {
    std::istringstream lines(pages[i]);
    std::string each;
    while (std::getline(lines, each)) {
      const std::size_t first = each.find_first_not_of(" \t\r");
      const std::size_t last = each.find_last_not_of(" \t\r");
      if (first != std::string::npos && each.substr(first, last - first + 1) == line) return i;
    }
  }
  return -1;
}

// The index of the page whose footer is "Seite N" (no digit after it), or -1.
inline int pageNumbered(const std::vector<std::string>& pages, int number) {
  const std::string footer = "Seite " + std::to_string(number);
  for (int i = 0; i < static_cast<int>(pages.size()); ++i)
    for (std::size_t at = pages[i].find(footer); at != std::string::npos;
         at = pages[i].find(footer, at + 1)) {
      const std::size_t end = at + footer.size();
      if (end >= pages[i].size() || !std::isdigit(static_cast<unsigned char>(pages[i][end])))
        return i;
    }
  return -1;
}

}  // namespace doc_texts_test
