// The reference manual of the program's whole menu bar: the body's calls
// that record an entry of the document's index table (headings, index
// terms, captions, labels, references) fit the table, so the counting pass
// drops nothing of the last menus.
#include <gtest/gtest.h>

#include <string>

#include "manual_record.h"
#include "menu_support.h"
#include "qm_docviews.h"
#include "qm_documents.h"
#include "qm_trace.h"
#include "talvo_test.h"

namespace reference_bar_test {

const MenuDescription* programBar = nullptr;

int buildReference(Widget, XtPointer, XtPointer) {
  _doc_BuildRefDoc(nullptr, programBar);
  return 0;
}

TEST(ReferenceManualOfTheBar, ItsListedEntriesFitTheIndexTable) {
  std::string why;
  ASSERT_NE(talvo_test::display(&why), nullptr) << "building the menu bar: " << why;
  ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  menu_test::useSettingsWithAdministrator(true);
  menu_test::useTestDirectories();
  programBar = menu_test::buildProgramMenuBar();
  ASSERT_NE(programBar, nullptr);

  const std::vector<manual_test::Call> calls = manual_test::recordWriter(buildReference);
  int headings = 0, terms = 0, captions = 0, links = 0;
  for (const manual_test::Call& call : calls) {
    if (call[0] == "qmDoc_Header") ++headings;
    if (call[0] == "qmDoc_SetIndex") ++terms;
    if (call[0] == "qmDoc_DisplayImage" && call.size() > 1 && !call[1].empty()) ++captions;
    if (call[0] == "qmDoc_SetLabel" || call[0] == "qmDoc_SetReferenz") ++links;
  }
  EXPECT_GT(headings, 300) << "the bar's menus and entries are headings";
  EXPECT_GT(links, 0) << "the bar's help records hold links";
  EXPECT_LE(headings + terms + captions + links, kDocIndexLast)
      << headings << " headings, " << terms << " index terms, " << captions << " captions, "
      << links << " labels and references";
}

}  // namespace reference_bar_test
