// The step walker of the built-in manuals: which call each step makes, how
// the pending text is joined, and formats whose values are not passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manual_steps.h"
#include "qm_documents.h"
#include "qm_mail.h"

namespace {

using namespace talvo_manual;

// File-level because the recorder is a plain function pointer and cannot carry a fixture member;
// SetUp empties it so that no test sees the calls of the one before.
std::vector<std::vector<std::string>> calls;
void recordCall(const char* operation, int count, const char* const* arguments) {
  std::vector<std::string> call{operation};
  for (int i = 0; i < count; ++i) call.emplace_back(arguments[i]);
  calls.push_back(call);
}

// Routes the document calls of each test into the list above while the output mode is 0, so the
// tests can walk steps with no document open.
class ManualSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    qmDoc_document.doc_outp = 0;  // recorded, nothing written
    qmDoc_SetCallRecorder(recordCall);
  }
  void TearDown() override {
    qmDoc_SetCallRecorder(nullptr);
    // A fixed mode is set here, not the one found in SetUp; later tests in the same process start
    // from 2.
    qmDoc_document.doc_outp = 2;
  }
};

// Text steps only collect: line starts a new line, glue continues the current one, arg fills the
// next %s of the format. The next step that takes text joins and empties them, so line(""),
// line("<"), glue, glue after "Erster Satz." end as "Erster Satz.\n\n<Zeichnungsname>.iii" in one
// qmDoc_Text call.
TEST_F(ManualSteps, EachStepMakesItsCallWithThePendingTextJoined) {
  constexpr Step steps[] = {
      chapter(M_("Präambel")),
      beginBlock(),
      line(M_("Vergleichsoperatoren")), line(" $<$"), header(2),
      line(M_("Erster Satz.")), line(""), line("<"), glue(M_("Zeichnungsname")), glue(">.iii"),
      text(),
      format(M_("Statt %s geben Sie unter LINUX %s ein.")), arg("'COPY A:TEST.DXF'"), arg("cp"),
      line(M_("Danach.")), absatz(M_("Titel")),
      line(M_("Erklärung.")), item("7\\2"),
      line(M_("Frage?")), line(M_("Noch eine Zeile?")), beginSubItem(), text(M_("Antwort.")),
      dialogPicture(M_("Fangeigenschaften"), "dialogfangeigenschaften.jpg"),
      endSubItem(),
      align(), illustration("OPENGL", "ss1.jpg"), endAlign(),
      keyPicture(M_("Enter Taste"), "Tastaturbedienung_enter.jpg"),
      index(M_("Diskettenlaufwerk")), label("Bedienung"), referenz("text"),
      endBlock(),
  };
  walkManual(steps);
  // Held in a string because the dialog picture passes the same address twice. The picture steps
  // differ only in their arguments: a dialog repeats the address with 0 and 200, an illustration
  // leaves the second empty with 0 and 0, a key picture uses 160 and 100.
  const std::string dialog = _AddPICURL("dialogfangeigenschaften.jpg");
  // Where a step brings its own short text, that comes first and the collected lines follow as the
  // body: item("7\\2") after "Erklärung." records {"qmDoc_Item", "7\\2", "Erklärung."}.
  const std::vector<std::vector<std::string>> expected = {
      {"qmDoc_Chapter", "Präambel"},
      {"qmDoc_BeginTextInfoBlock"},
      {"qmDoc_Header", "2", "Vergleichsoperatoren\n $<$"},
      {"qmDoc_Text", "Erster Satz.\n\n<Zeichnungsname>.iii"},
      {"qmDoc_Absatz", "Titel",
       "Statt 'COPY A:TEST.DXF' geben Sie unter LINUX cp ein.\nDanach."},
      {"qmDoc_Item", "7\\2", "Erklärung."},
      {"qmDoc_BeginSubItem", "Frage?\nNoch eine Zeile?"},
      {"qmDoc_Text", "Antwort."},
      {"qmDoc_DisplayImage", "Fangeigenschaften", dialog, dialog, "0", "200", ""},
      {"qmDoc_EndSubItem"},
      {"qmDoc_Align", "1"},
      {"qmDoc_DisplayImage", "OPENGL", _AddPICURL("ss1.jpg"), "", "0", "0", ""},
      {"qmDoc_EndAlign", "1"},
      {"qmDoc_DisplayImage", "Enter Taste", _AddPICURL("Tastaturbedienung_enter.jpg"), "", "160",
       "100", ""},
      {"qmDoc_SetIndex", "Diskettenlaufwerk"},
      {"qmDoc_SetLabel", "Bedienung"},
      {"qmDoc_SetReferenz", "text"},
      {"qmDoc_EndTextInfoBlock"},
  };
  // Must stop the test on a mismatch, since the loop indexes both lists up to the expected size.
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(calls[i], expected[i]) << "call " << i;
}

TEST_F(ManualSteps, AFormatGetsOnlyTheValuesPassedAndTheEmptyMessageStaysEmpty) {
  constexpr Step steps[] = {
      format(M_("%s und %s")), arg("eins"), text(),
      line(M_("")), text(),
  };
  walkManual(steps);
  ASSERT_EQ(calls.size(), 2u);
  // The second %s has no arg step, so it is filled with nothing and the blank before it remains.
  EXPECT_EQ(calls[0], (std::vector<std::string>{"qmDoc_Text", "eins und "}));
  // An empty message is never looked up: the catalogue's header would come back.
  EXPECT_EQ(calls[1], (std::vector<std::string>{"qmDoc_Text", ""}));
  EXPECT_STREQ(translated(""), "");
  EXPECT_STREQ(checkedFormat("Statt %s geben Sie %s ein."), "Statt %s geben Sie %s ein.");
}

// The align step makes its call without taking the collected lines, so they pass over it and
// arrive as the last argument of the picture. The picture empties them: the text after it holds
// "Danach." alone.
TEST_F(ManualSteps, APictureWithoutSubtitleOfItsOwnTakesThePendingLines) {
  constexpr Step steps[] = {
      line(M_("Links das Bild.")), line(M_("Rechts die Linien.")),
      align(), illustrationWithText(M_("Visualisierung"), "vekt001.jpg"), endAlign(),
      text(M_("Danach.")),
  };
  walkManual(steps);
  const std::vector<std::vector<std::string>> expected = {
      {"qmDoc_Align", "1"},
      {"qmDoc_DisplayImage", "Visualisierung", _AddPICURL("vekt001.jpg"), "", "0", "0",
       "Links das Bild.\nRechts die Linien."},
      {"qmDoc_EndAlign", "1"},
      {"qmDoc_Text", "Danach."},
  };
  EXPECT_EQ(calls, expected);
}

}  // namespace
