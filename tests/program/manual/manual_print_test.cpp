// The user manual printed through qm_PrintDocUser and read back from the
// PDF: contents, index and list of pictures point at the pages that hold
// their entries; with no picture file at all every picture is traced in
// each pass, prints nothing and keeps its caption in the list.
#include "../../documents/documentation_fixture.h"  // before the X headers

#include "manual_record.h"
#include "output_programs.h"

#include "qm_answers.h"
#include "qm_docviews.h"
#include "qm_documents.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_windows.h"
#include "talvo_program.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace manual_print_test {

using manual_test::Call;

using documentation_test::pageHolding;
using documentation_test::pageNumbered;
using documentation_test::recordedCalls;

class ManualPrint : public documentation_test::PrintedDocumentFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(report_test::openColourDisplay());
    setProgrammName("Talvo");
    useCopyingDefinition();
    useTmpFolder("doc-tmp");
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    ctrace(0, "manual print test");
    recordedCalls().clear();
  }
  void TearDown() override {
    resetDocument();
    ReportFixture::TearDown();
  }

  // Prints the user manual through the copying definition; its pages as
  // pdftotext -layout reads them.
  std::vector<std::string> printManual() {
    const std::string target = queuePrintedRun(talvo_test::workPath("handbuch.ps"));
    qmDoc_SetCallRecorder(documentation_test::recordCall);
    qm_PrintDocUser(nullptr, nullptr, nullptr);
    qmDoc_SetCallRecorder(nullptr);
    return pages(target);
  }
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) lines.push_back(line.substr(start));
  }
  return lines;
}

// The page numbers the contents give `heading` (each line "heading ... N").
std::vector<int> contentsPages(const std::string& contents, const std::string& heading) {
  std::vector<int> numbers;
  const std::regex numbered("^(.*\\S)\\s+([0-9]+)\\s*$");
  for (const std::string& line : linesOf(contents)) {
    std::smatch match;
    if (std::regex_match(line, match, numbered) && match[1] == heading)
      numbers.push_back(std::stoi(match[2]));
  }
  return numbers;
}

// The list lines ("term, 3, 7") that start with `term` and a comma.
std::vector<std::string> entriesOf(const std::string& list, const std::string& term) {
  std::vector<std::string> entries;
  for (const std::string& line : linesOf(list))
    if (line.rfind(term + ",", 0) == 0) entries.push_back(line);
  return entries;
}

// A text as pdftotext reads it back: the printed fonts show the straight
// quote as itself.
std::string asRead(std::string text) { return text; }

// The recorded calls without the level-1 heading a chapter writes of its
// own title (the facade's chapter makes it).
std::vector<Call> withoutChapterHeadings(const std::vector<Call>& calls) {
  std::vector<Call> kept;
  for (const Call& call : calls) {
    const bool ownHeading = !kept.empty() && kept.back()[0] == "qmDoc_Chapter" &&
                            call == Call{"qmDoc_Header", "1", kept.back()[1]};
    if (!ownHeading) kept.push_back(call);
  }
  return kept;
}

TEST_F(ManualPrint, ContentsIndexAndPicturesPointAtThePagesThatHoldThem) {
  const std::vector<Call> calls = manual_test::recordWriter(qmUser_DocDokumentationUser);
  const std::size_t mark = talvo_test::traceMark();
  const std::vector<std::string> pages = printManual();
  ASSERT_FALSE(pages.empty());

  // Contents: between the contents' first page and the body's page 1.
  const int contentsStart = pageHolding(pages, "Inhalt");
  const int bodyStart = pageNumbered(pages, 1);
  ASSERT_GT(contentsStart, 0);
  ASSERT_GT(bodyStart, contentsStart);
  std::string contents;
  for (int i = contentsStart; i < bodyStart; ++i) contents += pages[i] + "\n";
  const struct {
    const char* heading;
    std::size_t times;
  } headings[] = {{"Kartesisches Koordinatensystem", 2}, {"Mausbedienung", 2}, {"Visualisierung", 2}};
  for (const auto& row : headings) {
    SCOPED_TRACE(row.heading);
    const std::vector<int> numbers = contentsPages(contents, row.heading);
    EXPECT_EQ(numbers.size(), row.times) << contents;
    for (int number : numbers) {
      const int page = pageNumbered(pages, number);
      ASSERT_GE(page, bodyStart) << "no body page Seite " << number;
      EXPECT_NE(pages[page].find(row.heading), std::string::npos) << pages[page];
    }
  }

  // List of pictures and index, after the body.
  const int pictures = pageHolding(pages, "Bilderverzeichnis", bodyStart);
  ASSERT_GT(pictures, bodyStart);
  const int index = pageHolding(pages, "Index", pictures + 1);
  ASSERT_GT(index, pictures);
  std::string pictureList, indexList;
  for (int i = pictures; i < index; ++i) pictureList += pages[i] + "\n";
  for (int i = index; i < static_cast<int>(pages.size()); ++i) indexList += pages[i] + "\n";
  EXPECT_EQ(entriesOf(pictureList, "Manipulieren").size(), 1u) << pictureList;
  EXPECT_EQ(pictureList.find("plotparameter"), std::string::npos);
  // Every non-empty caption is listed although no picture file exists.
  for (const Call& call : calls) {
    if (call[0] == "qmDoc_DisplayImage" && !call[1].empty()) {
      EXPECT_NE(pictureList.find(asRead(call[1]).substr(0, 40)), std::string::npos) << call[1];
    }
  }

  const std::regex twoPages("^Rechte Hand Regel, ([0-9]+), ([0-9]+)$");
  const std::vector<std::string> rechteHand = entriesOf(indexList, "Rechte Hand Regel");
  ASSERT_EQ(rechteHand.size(), 1u) << indexList;
  std::smatch match;
  ASSERT_TRUE(std::regex_match(rechteHand[0], match, twoPages)) << rechteHand[0];
  for (int group : {1, 2}) {
    const int page = pageNumbered(pages, std::stoi(match[group]));
    ASSERT_GE(page, bodyStart);
  }
  for (const char* term : {"Diskettenlaufwerk", "Folien", "Layer", "Schraffur"})
    EXPECT_EQ(entriesOf(indexList, term).size(), 1u) << term << "\n" << indexList;
  const std::vector<std::string> diskette = entriesOf(indexList, "Diskettenlaufwerk");
  if (!diskette.empty()) {
    EXPECT_TRUE(std::regex_match(diskette[0], std::regex("^Diskettenlaufwerk, ([0-9]+), \\1$")))
        << diskette[0];
  }

  // No picture file: one trace per picture and pass, the calls unchanged.
  std::size_t pictureCalls = 0;
  for (const Call& call : calls) pictureCalls += call[0] == "qmDoc_DisplayImage";
  EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark), "could not be found"),
            2 * pictureCalls);
  const std::vector<Call> printed = withoutChapterHeadings(recordedCalls());
  std::size_t runs = 0;
  for (std::size_t at = 0; at + calls.size() <= printed.size(); ++at)
    if (std::equal(calls.begin(), calls.end(), printed.begin() + at)) ++runs;
  EXPECT_EQ(runs, 2u) << "the hook's calls in both passes";
}

}  // namespace manual_print_test
