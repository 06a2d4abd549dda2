// The manual notice and the installation chapter, written through the
// document facade: in HTML (recorded calls, tidy) and printed (the pages read
// back from the PDF).
#include "documentation_fixture.h"

#include "doc_texts_support.h"
#include "html_support.h"
#include "output_programs.h"

#include "qm_answers.h"
#include "qm_dates.h"
#include "qm_doc_texts.h"
#include "qm_documents.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_probes.h"
#include "qm_trace.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace install_text_test {
namespace {

using doc_texts_test::callsOf;
using doc_texts_test::DocCall;
using doc_texts_test::positionOf;
using talvo_test::contains;
using talvo_test::readFile;
using talvo_test::workPath;

// Runs the manual's texts through the document facade and checks them from three sides: the
// recorded facade calls, the finished HTML page, and the pages read back from a print. A test
// first puts known values into the global state the texts report on, such as the font table and
// the folder arrays. It then hands a writer to the HTML or the print helper and reads the results.
// That state has to be set before the writer runs, because the text is built from it at that
// moment.
class InstallationChapter : public documentation_test::DocumentationFixture {
 protected:
  void SetUp() override {
    // A fatal failure inside the base set-up only leaves that function. This check ends the set-up
    // here as well, before qum_ is used as the target of a copy.
    ASSERT_NO_FATAL_FAILURE(DocumentationFixture::SetUp());
    // Without the overwrite option, copy_file reports an error when the target already exists.
    std::filesystem::copy_file(std::string(TALVO_SOURCE_DIR) + "/share/supplier.ini",
                               qum_ + "/supplier.ini",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    // After useFonts the global table points into fonts_, which dies with this fixture object, so
    // those pointers have to be replaced before the object goes.
    for (int i = 0; i < kFonts; ++i) FTool[i] = savedFonts_[i];
    DocumentationFixture::TearDown();
  }

  // The font table's first entries: these names, found unless marked "-".
  void useFonts(const std::vector<std::string>& names) {
    // All eight slots are cleared first, so slots beyond the given names stay null. Call this once
    // per test: a second call would save the fixture's own entries as the ones to put back.
    for (int i = 0; i < kFonts; ++i) {
      savedFonts_[i] = FTool[i];
      FTool[i] = nullptr;
    }
    // Names beyond the eighth are ignored, because the table part managed here ends at kFonts.
    for (std::size_t i = 0; i < names.size() && i < kFonts; ++i) {
      fonts_[i] = FontEntry{};
      // "-fehlt" becomes an entry named "fehlt" with found 0, while "b" keeps its whole name and
      // gets found 1.
      const bool missing = names[i][0] == '-';
      fonts_[i].found = missing ? 0 : 1;
      qm_field::fillTerminated(fonts_[i].name, names[i].substr(missing ? 1 : 0));
      FTool[i] = &fonts_[i];
    }
  }

  // Writes into the HTML page "<tmp>/<name>.html"; its path.
  template <typename Write>
  std::string htmlPage(const char* name, Write write) {
    // The output kind has to be chosen before the page is opened. The opening is checked with
    // EXPECT, since a function that returns a value cannot use the ASSERT macros, so the writer
    // runs even after a failed opening.
    qmDoc_document.doc_outp = 1;
    EXPECT_TRUE(qmDoc_InitDocumentPage(nullptr, name, "Talvo", "User", ""));
    write();
    qmDoc_FinishDocumentPage(nullptr);
    return tmp_ + "/" + name + ".html";
  }

  // Writes a printed document; the pages read back.
  template <typename Write>
  std::vector<std::string> printedPages(Write write) {
    return doc_texts_test::printDocument(printerPath("datei.prd"), "Talvo_user", "User",
                                         workPath("handbuch.ps"), write);
  }

  // Bounds both arrays below and each loop over the font table.
  static constexpr int kFonts = 8;
  FontEntry* savedFonts_[kFonts] = {};
  FontEntry fonts_[kFonts] = {};
};

TEST_F(InstallationChapter, HeadingsComeInTheirOrderWithTheDrawingFilesAndTheStart) {
  // An empty font table keeps the chapter independent of the fonts found at start-up.
  useFonts({});
  const std::string page =
      htmlPage("Talvo_user", [] { _doc_InstallationDocText(nullptr, nullptr, nullptr); });
  const std::vector<DocCall> headings = callsOf({"qmDoc_Chapter", "qmDoc_Header"});
  // Each call is held as its name followed by its arguments as text, so a header's level is the
  // string "1" or "2". The whole list is compared, and a missing, additional or swapped heading
  // fails.
  const std::vector<DocCall> expected = {
      {"qmDoc_Chapter", "SYSTEM"},
      {"qmDoc_Header", "1", "Unterstützte Mäuse"},
      {"qmDoc_Header", "2", "Unterstützte Plotter / DRUCKER"},
      {"qmDoc_Header", "1", "Sonstige Ausgaben"},
      {"qmDoc_Header", "1", "Installation LINUX-Version"},
      {"qmDoc_Header", "1", "Programm starten."},
      {"qmDoc_Header", "1", "Swap Partition und ARBEITSSPEICHER"},
      {"qmDoc_Header", "1", "Dateien einer Zeichnung"},
      {"qmDoc_Header", "1", "Einstellungen"},
      {"qmDoc_Header", "2", "Grundeinstellungen"},
      {"qmDoc_Header", "1", "Zeichnungszeichensätze"},
  };
  EXPECT_EQ(headings, expected);

  // The lines under their headings, in this order.
  const std::vector<DocCall> ordered = {
      {"qmDoc_Text", "Unterstützte Betriebssysteme"},
      {"qmDoc_Header", "1", "Unterstützte Mäuse"},
      {"qmDoc_Text", "3-Tasten-Mäuse"},
      {"qmDoc_Header", "1", "Installation LINUX-Version"},
      {"qmDoc_Text", "Hinweis:"},
      {"qmDoc_Header", "1", "Programm starten."},
      {"qmDoc_Text", "Thats all, folks..."},
      {"qmDoc_Header", "1", "Dateien einer Zeichnung"},
      {"qmDoc_Text", "*.sss\tStatus der Zeichnung"},
      {"qmDoc_Text", "*.xpm\tIkon der Zeichnung"},
      {"qmDoc_Text", "*.iii\tIndex der Zeichnung (Wichtig)"},
      {"qmDoc_Text", "*.ddd\tDaten der Zeichnung (Wichtig)"},
      {"qmDoc_NewLine"},
      {"qmDoc_Header", "1", "Einstellungen"},
  };
  // Each search begins just past the previous hit. Other calls may lie in between, but the order
  // must hold and one call cannot satisfy two entries. The headings in the list pin the texts to
  // their sections.
  std::size_t at = 0;
  for (const DocCall& call : ordered) {
    SCOPED_TRACE(call.back());
    const std::size_t found = positionOf(call, at);
    // A position equal to the number of recorded calls means not found. The test stops there,
    // because the later searches would have no valid starting point.
    ASSERT_LT(found, doc_texts_test::recordedDocCalls().size()) << "not after the call before";
    at = found + 1;
  }
  EXPECT_EQ(html_test::tidyErrors(page), "");
  // The recorded calls only show what was asked of the facade; this shows that the text reached
  // the file.
  EXPECT_TRUE(contains(readFile(page), "Thats all, folks...")) << page;
}

TEST_F(InstallationChapter, StatesTheFoldersSettingsLogAndFontsOfThisInstallation) {
  // Six fonts are present and one is missing. That is enough to see the list break after five
  // names, with "f.ttf" alone on the second line, and to see that "fehlt" is passed over.
  useFonts({"arialn", "-fehlt", "b", "c", "d", "e", "f"});
  const std::string privateFolder = workPath("privat");
  qm_field::fillTerminated(talvosys.directory[SYSDIR_PROGRAM], privateFolder);
  qm_field::fillTerminated(talvosys.directory[SYSDIR_USE], workPath("use"));
  qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_MAS], "");
  const std::string page =
      htmlPage("Talvo_user", [] { _doc_InstallationDocText(nullptr, nullptr, nullptr); });

  // Every directory variable, in the start-up's order, with its default
  // and the folder this run uses.
  const std::vector<DocCall> items = callsOf({"qmDoc_Item"});
  const std::vector<std::string> names = {
      "QM_QUM", "QM_SHARE", "QM_USE", "QM_EXE", "QM_DOC", "QM_IMG", "QM_DAT", "QM_PRO", "QM_IOU",
      "QM_WOH", "QM_KUB",   "QM_RBU", "QM_LIB", "QM_MAU", "QM_FAX", "QM_PIC", "QM_MAS", "QM_BAC"};
  // The sizes must agree before the loop indexes both lists.
  ASSERT_EQ(items.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(items[i][1], names[i]);
  // One expectation about an item's text: the item's index in names, the part to look for, and
  // whether it must be there or must be absent.
  struct Folder {
    std::size_t item;
    std::string shows;
    bool shown;
  };
  // The indexes follow names: 0 is QM_QUM, 4 QM_DOC, 7 QM_PRO, 17 QM_BAC and 16 QM_MAS, the folder
  // emptied above.
  const Folder folders[] = {
      {0, "Vorgabe: der Ordner des Programms; zur Zeit: " + qum_, true},
      {4, "Vorgabe: der Ordner des Programms, sonst ~/.Talvo/doc", true},
      {7, "Vorgabe: ~/.Talvo/pro; zur Zeit: " + workPath(""), true},
      {17, "Vorgabe: ~/.Talvo/sic", true},
      {16, "zur Zeit:", false},  // an unset folder shows no current value
  };
  for (const Folder& f : folders) {
    SCOPED_TRACE(items[f.item][1]);
    EXPECT_EQ(contains(items[f.item][2], f.shows), f.shown) << items[f.item][2];
  }

  const std::string texts = doc_texts_test::recordedTexts();
  // The log path is made absolute and normalised before the comparison, so a relative name or "."
  // segments in the trace file's path do not matter.
  for (const std::string& part :
       {std::string("\"system.ini\" im Ordner \"~/.Talvo\""),
        "Die Datei dieses Benutzers: " + privateFolder + "/system.ini",
        std::string("\"Talvo.log\" in den Ordner, in dem es gestartet wird"),
        "Die Protokolldatei dieses Laufs: " + std::filesystem::absolute(getctracefile())
                                                  .lexically_normal()
                                                  .string(),
        std::string("talvo eingeben"), std::string("scripts/run"),
        "fnt von QM_USE (zur Zeit: " + workPath("use") + "/fnt)",
        std::string("Liberation Sans Narrow"),
        std::string("Folgende Zeichensätze sind zur Zeit verfügbar:\n"
                    "arialn.ttf, b.ttf, c.ttf, d.ttf, e.ttf\nf.ttf\n")})
    EXPECT_TRUE(contains(texts, part)) << part;
  // Paths of another installation are gone.
  for (const char* other : {"/opt/quilmer", "/home/<user>", "\"start\""})
    EXPECT_FALSE(contains(texts, other)) << other;
  // A font that is in the table but not found must not be listed.
  EXPECT_FALSE(contains(texts, "fehlt.ttf"));
  EXPECT_EQ(html_test::tidyErrors(page), "");
}

TEST_F(InstallationChapter, WithoutFontsTheListSaysNone) {
  // The table is not empty here, but its single entry is not found, which must read the same as
  // having no font.
  useFonts({"-fehlt"});
  htmlPage("Talvo_user", [] { _doc_InstallationDocText(nullptr, nullptr, nullptr); });
  const std::size_t lead =
      positionOf({"qmDoc_Text", "Folgende Zeichensätze sind zur Zeit verfügbar:"});
  // Guards the index below, and also fails when the lead line is missing, since lead is then the
  // number of calls.
  ASSERT_LT(lead + 1, doc_texts_test::recordedDocCalls().size());
  EXPECT_EQ(doc_texts_test::recordedDocCalls()[lead + 1], (DocCall{"qmDoc_Text", "keine"}));
}

TEST_F(InstallationChapter, TheNoticeFillsTheCoverAndThePageAboutThisManual) {
  const std::vector<std::string> pages =
      printedPages([] { _doc_LizenzHinweis(nullptr); });
  // Both pages are indexed below, so any other count ends the test.
  ASSERT_EQ(pages.size(), 2u);
  const std::string version = getprogrammversion_parsed();
  // When the version text has no line break, find gives npos and substr takes the whole text.
  const std::string firstVersionLine = version.substr(0, version.find('\n'));
  // Each part must be on the cover and absent from the second page; the next loop checks the
  // reverse, so text that slips across the page break fails.
  for (const std::string& part :
       {firstVersionLine, std::string("Ihr Ansprechpartner:"), std::string("Ihr Fachhändler"),
        std::string("Musterstraße 1"), "Gedruckt am " + std::string(qm_GetDate())}) {
    EXPECT_TRUE(contains(pages[0], doc_texts_test::asPrinted(part))) << part << "\n" << pages[0];
    EXPECT_FALSE(contains(pages[1], doc_texts_test::asPrinted(part))) << part;
  }
  for (const char* part : {"Zu diesem Handbuch", "urheberrechtlich", "Quilmer-Reihe",
                           "UNIX", "OSF/Motif", "X Window System", "Microsoft"}) {
    EXPECT_TRUE(contains(pages[1], doc_texts_test::asPrinted(part))) << part << "\n" << pages[1];
    EXPECT_FALSE(contains(pages[0], doc_texts_test::asPrinted(part))) << part;
  }
  // The headings of the cover, levels 2 to 4, then the page's level 1.
  const std::vector<DocCall> headings = callsOf({"qmDoc_Header"});
  ASSERT_EQ(headings.size(), 4u);
  // The first three headings give "2", "3" and "4" from i + 2, and the last one gives "1".
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(headings[i][1], std::to_string(i == 3 ? 1 : i + 2));
  EXPECT_EQ(headings[3][2], "Zu diesem Handbuch");
  EXPECT_EQ(callsOf({"qmDoc_Text"}).size(), 9u) << "four paragraphs, rights, four trademarks";
}

TEST_F(InstallationChapter, PrintedTheChapterKeepsItsLinesAndStartsNoPage) {
  useFonts({"arialn"});
  // Page numbers are switched on before printing, which the check for "Seite 1" relies on.
  qmDoc_document.pageNumbers = 1;
  const std::vector<std::string> pages = printedPages(
      [] { _doc_InstallationDocText(nullptr, nullptr, nullptr); });
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(contains(pages[0], "SYSTEM")) << "no chapter came before: no page break";
  EXPECT_TRUE(contains(pages[0], "Seite 1")) << pages[0];
  // The pages are joined because the lines below may fall on whichever page the layout gives them.
  std::string all;
  for (const std::string& page : pages) all += page;
  for (const char* line : {"Status der Zeichnung", "Ikon der Zeichnung",
                           "Index der Zeichnung (Wichtig)", "Daten der Zeichnung (Wichtig)",
                           "Thats all, folks...", "QM_BAC", "arialn.ttf"})
    EXPECT_TRUE(contains(all, line)) << line;
  // An exact count also catches a line that is printed twice.
  for (const char* file : {"*.sss", "*.xpm", "*.iii", "*.ddd"})
    EXPECT_EQ(talvo_test::occurrences(all, file), 1u) << file;
}

}  // namespace
}  // namespace install_text_test
