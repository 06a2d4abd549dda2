// The whole user manual written through the document facade as one HTML
// page: tidy finds no error, every chapter is on it, and key names and file
// patterns in angle brackets are visible text.
#include "../../documents/documentation_fixture.h"  // before the X headers
#include "../../documents/html_support.h"

#include "output_programs.h"

#include "qm_documents.h"
#include "qm_system.h"
#include "talvo_program.h"

#include <filesystem>
#include <regex>
#include <string>

namespace manual_html_test {

class ManualHtmlPage : public documentation_test::DocumentationFixture {};

// Whether `part` occurs outside every tag of the page.
bool visibleText(const std::string& page, const std::string& part) {
  for (std::size_t at = page.find(part); at != std::string::npos; at = page.find(part, at + 1)) {
    const std::size_t open = page.rfind('<', at), close = page.rfind('>', at);
    if (open == std::string::npos || (close != std::string::npos && close > open)) return true;
  }
  return false;
}

TEST_F(ManualHtmlPage, TheWholeManualIsOnePageTidyAcceptsWithBracketedNamesAsText) {
  qmDoc_document.doc_outp = 1;
  ASSERT_TRUE(qmDoc_InitDocumentPage(nullptr, "Talvo_user", "Talvo", "User", ""));
  qmUser_DocDokumentationUser(nullptr, nullptr, nullptr);
  qmDoc_FinishDocumentPage(nullptr);
  const std::string path = tmp_ + "/Talvo_user.html";
  const std::string page = talvo_test::readFile(path);
  EXPECT_EQ(html_test::tidyErrors(path), "");
  for (const char* part : {"&lt;Strg+A&gt;", "&lt;Zeichnungsname&gt;.iii",
                           "H&auml;ufig gestellte Fragen", "Zeichnungsobjekte in TALVO"})
    EXPECT_TRUE(visibleText(page, part)) << part;
  EXPECT_EQ(talvo_test::occurrences(page, "</html>"), 1u);
  // The questions' GIF picture is shown, with its caption.
  EXPECT_TRUE(std::regex_search(page, std::regex("(src|SRC)=\"[^\"]*plazieren\\.gif\"")));
  EXPECT_TRUE(visibleText(page, "Manipulieren"));
  const std::string arguments =
      talvo_test::waitForRecord(programs_.argumentFile("htmlviewer", 1));
  EXPECT_TRUE(talvo_test::contains(arguments, path + "\n"))
      << "waited for the viewer's argument record: " << arguments;
}

}  // namespace manual_html_test
