// The contract templates on the office schema: the parties block reads the
// current client and the view's address (with the office library's country
// look-ups), every template is written as an HTML page that tidy accepts,
// and the numbering styles and annexes come out as the templates list them.
// Without a display (start mode 3) dialogs become trace lines.
#include "office_test.h"

#include "doc_texts_support.h"
#include "html_support.h"
#include "output_programs.h"

#include "qm_answers.h"
#include "qm_doc_texts.h"
#include "qm_documents.h"
#include "qm_fields.h"
#include "qm_parameters.h"
#include "qm_report.h"
#include "qm_system.h"
#include "qm_windows.h"
#include "talvo_test_toolkit.h"

#include <filesystem>
#include <string>
#include <vector>

namespace contract_templates_test {
namespace {

using doc_texts_test::callsOf;
using doc_texts_test::DocCall;
using doc_texts_test::positionOf;
using doc_texts_test::recordedDocCalls;
using talvo_test::contains;
using talvo_test::workPath;

using Template = int (*)(Widget, ViewRecord*, XtPointer);

// Writes the contract templates from a database client and an address view, then compares the
// recorded facade calls with the expected ones. The set-up fills the country table and the current
// client and installs the recorder; addressView supplies the other party, and htmlPage runs one
// template between opening and closing a page. The recorded calls are shared by the whole program,
// so a test that writes several pages clears them before each one. The derived fixture sends the
// same templates to a printer definition and checks how their text falls on the pages.
class ContractTemplates : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    // Stops here when the base set-up failed, since the inserts below need its database.
    ASSERT_NO_FATAL_FAILURE(OfficeTest::SetUp());
    // Countries with their debtor collective accounts; "CH" has none.
    insert("insert into land (Mandant_Id, KUERZEL, DEBITORSAMMELKONTO) values "
           "(1, 'D', 1400), (1, 'F', 1410), (1, 'CH', 0)");
    // These client values come back as the LG party in partiesBlock, so a change here has to be
    // made there too.
    setClient("LAND", "D");
    setClient("ANSCHRIFT_TITEL", "Planungsbüro");
    setClient("ANSCHRIFT_NAME", "Nord GmbH");
    setClient("ANSCHRIFT_STRAS", "");
    setClient("ANSCHRIFT_PLORT", "20095 Hamburg");
    tmp_ = workPath("doc-tmp");
    // The folder has to exist before a page is written into it.
    std::filesystem::create_directories(tmp_);
    qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmp_);
    talvosys.VirtuellerSpeicher_Klein = 32000;  // the page buffer of the HTML page
    // The viewer is registered with the recording programs before the client names it, so that the
    // name belongs to a test program.
    programs_.record("htmlviewer");
    setClient("HTML_VIEWER", "htmlviewer");
    setClient("HTML_VIEWER_PFAD", "");
    // Calls left over from an earlier test are dropped before the recorder starts.
    recordedDocCalls().clear();
    qmDoc_SetCallRecorder(doc_texts_test::recordDocCall);
  }
  void TearDown() override {
    // The recorder is a global hook and is taken out first, so the base tear-down is not recorded.
    qmDoc_SetCallRecorder(nullptr);
    // htmlPage leaves the global output kind at 1; it is set to 2 here so that the next test does
    // not inherit HTML output.
    qmDoc_document.doc_outp = 2;
    OfficeTest::TearDown();
  }

  // Columns are named rather than numbered, with the index looked up in the table at each call, so
  // the tests do not depend on the column order.
  static void setClient(const char* column, const char* value) {
    const int clients = dbnr("mandant");
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, column), value);
  }

  // A view holding the address (its row stored, so that the look-ups by
  // account find it).
  struct Address {
    // Used twice in the stored row: as the account number and, with an "S" in front, as the search
    // term, so account 10001 is stored under "S10001". Accounts have to differ within a test to
    // keep the rows apart.
    const char* account;
    // Shares a line with the title, as in "Herrn Dr."; without a salutation the line is just
    // "Dr.".
    const char* salutation;
    const char* title;
    // Joined with the name on one line, as in "Hans Meier".
    const char* firstName;
    const char* name;
    // Gets a line of its own, which is left out when there is no addition.
    const char* addition;
    const char* street;
    // Put before the postcode with a hyphen, as in "D-12345 Berlin"; without a country the line is
    // "12345 Berlin".
    const char* country;
    const char* postcode;
    const char* town;
  };
  ViewRecord* addressView(const Address& a) {
    // The leading std::string makes each + a string concatenation. The values go into the
    // statement as they are, so an account or country must not contain a quote.
    insert(std::string("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, LAND) ") +
           "values (1, 'S" + a.account + "', 1, '" + a.account + "', '" + a.country + "')");
    ViewRecord* view = newView("adressen");
    // The defaults come before the single values, which they could otherwise overwrite.
    defaults(view, "adressen");
    // The stored row holds only the account and the country; the parts of the address that get
    // printed exist in the view alone.
    const std::pair<const char*, const char*> values[] = {
        {"KONTENNUMMER", a.account}, {"ANREDE", a.salutation}, {"TITEL", a.title},
        {"FIRMA_VORNAME", a.firstName}, {"NAME", a.name}, {"ZUSATZ", a.addition},
        {"STRASSE", a.street}, {"LAND", a.country}, {"PLZ", a.postcode}, {"ORT", a.town}};
    for (const auto& [column, value] : values) set(view, "adressen", column, value);
    return view;
  }

  // Writes into the HTML page "<tmp>/<name>.html"; its path.
  std::string htmlPage(const char* name, Template write, ViewRecord* view) {
    // Set before the opening, which has to know the output kind. The template then runs with no
    // parent widget and no extra argument, so its content comes from the view and the database.
    qmDoc_document.doc_outp = 1;
    EXPECT_TRUE(qmDoc_InitDocumentPage(nullptr, name, "Talvo", "Vertrag", ""));
    write(nullptr, view, nullptr);
    qmDoc_FinishDocumentPage(nullptr);
    return tmp_ + "/" + name + ".html";
  }

  std::string tmp_;
  talvo_test::OutputPrograms programs_;
};

// The parties block's calls with the LN party's calls in between.
std::vector<DocCall> partiesBlock(const std::vector<DocCall>& licensee) {
  // The opening part: the LG party, indented by a step to the right and back, followed by the step
  // to the right for the second party. The matching step to the left is in the closing part, so
  // the licensee calls stand between the two.
  std::vector<DocCall> calls = {
      {"qmDoc_NewLine"},  {"qmDoc_NewLine"},   {"qmDoc_Print", "zwischen"},
      {"qmDoc_NewLine"},  {"qmDoc_NewLine"},   {"qmDoc_StepRight"},
      {"qmDoc_Print", "Planungsbüro"},         {"qmDoc_Print", "Nord GmbH"},
      {"qmDoc_NewLine"},  {"qmDoc_Print", "20095 Hamburg"},
      {"qmDoc_StepLeft"}, {"qmDoc_NewLine"},   {"qmDoc_Print", "Im folgenden LG genannt, und"},
      {"qmDoc_NewLine"},  {"qmDoc_NewLine"},   {"qmDoc_StepRight"}};
  calls.insert(calls.end(), licensee.begin(), licensee.end());
  const std::vector<DocCall> end = {{"qmDoc_StepLeft"}, {"qmDoc_NewLine"},
                                    {"qmDoc_Print", "Im folgenden LN genannt."},
                                    {"qmDoc_NewLine"}, {"qmDoc_NewLine"}};
  calls.insert(calls.end(), end.begin(), end.end());
  return calls;
}

// Round brackets select the constructor that repeats one value count times. The count must not be
// negative, as the cast would turn it into a huge size.
std::vector<DocCall> emptyLines(int count) {
  return std::vector<DocCall>(static_cast<std::size_t>(count), DocCall{"qmDoc_NewLine"});
}

// Where the first call that begins with these texts is recorded; the count
// of calls when none does.
std::size_t startingWith(const DocCall& prefix) {
  // The size check keeps std::equal from reading past a shorter call. Arguments are compared as
  // whole strings: {"qmDoc_Item", "1."} does not match an item called "1. Allgemeines". An empty
  // prefix would match the first call, so callers must leave it out.
  const std::vector<DocCall>& calls = recordedDocCalls();
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), calls[i].begin()))
      return i;
  return calls.size();
}

// The calls between the facade's opening and closing.
std::vector<DocCall> writtenCalls() {
  // Works on a copy, so the recorded list stays complete for the position searches.
  std::vector<DocCall> calls = recordedDocCalls();
  if (!calls.empty() && calls.front()[0] == "qmDoc_InitDocumentPage") calls.erase(calls.begin());
  // Emptiness is tested again because removing the opening call may have taken the last one.
  if (!calls.empty() && calls.back()[0] == "qmDoc_FinishDocumentPage") calls.pop_back();
  return calls;
}

TEST_F(ContractTemplates, ThePartiesBlockPrintsTheClientAndTheAddressOrLeavesRoom) {
  // One address with the calls expected for the second party; the frame around them is the same
  // for each row and comes from partiesBlock.
  struct Case {
    const char* shows;
    Address address;
    std::vector<DocCall> licensee;
  };
  // The last two rows test the account look-up. 1410 is the collective account stored for F, so no
  // address is printed and twelve blank lines leave room to write one in. Account 0 equals the 0
  // stored for CH, yet the address must be printed: a 0 there means the country has no collective
  // account.
  const Case cases[] = {
      {"a full address with its country",
       {"10001", "Herrn", "Dr.", "Hans", "Meier", "Planung", "Hauptstr. 5", "D", "12345", "Berlin"},
       {{"qmDoc_Print", "Herrn Dr."}, {"qmDoc_Print", "Hans Meier"}, {"qmDoc_Print", "Planung"},
        {"qmDoc_Print", "Hauptstr. 5"}, {"qmDoc_NewLine"}, {"qmDoc_Print", "D-12345 Berlin"}}},
      {"without country, salutation and first name",
       {"10002", "", "Dr.", "", "Meier", "", "Ring 1", "", "12345", "Berlin"},
       {{"qmDoc_Print", "Dr."}, {"qmDoc_Print", "Meier"}, {"qmDoc_Print", "Ring 1"},
        {"qmDoc_NewLine"}, {"qmDoc_Print", "12345 Berlin"}}},
      {"the country's debtor collective account",
       {"1410", "Herrn", "", "", "Sammelkunde", "", "Rue 2", "F", "75001", "Paris"},
       emptyLines(12)},
      {"an account number 0 in a country without collective account",
       {"0", "", "", "", "Bar", "", "", "CH", "8000", "Zürich"},
       {{"qmDoc_Print", "Bar"}, {"qmDoc_NewLine"}, {"qmDoc_Print", "CH-8000 Zürich"}}},
  };
  // Numbers the pages, from "Talvo_parteien1" on, so that no case overwrites the page of another.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    ViewRecord* view = addressView(c.address);
    // Without this the calls of the previous case would be compared as well.
    recordedDocCalls().clear();
    const std::string name = "Talvo_parteien" + std::to_string(++n);
    const std::string page = htmlPage(name.c_str(), qmDoc_PrintVertragHeader, view);
    // The full sequence is compared, so a stray blank line or a missing step back to the left
    // fails too.
    EXPECT_EQ(writtenCalls(), partiesBlock(c.licensee));
    EXPECT_EQ(html_test::tidyErrors(page), "");
  }
}

TEST_F(ContractTemplates, AViewWithoutAddressesGetsTheDialogAndRoomForTheParty) {
  // The view covers only the country table, so the template finds no address table in it.
  ViewRecord* view = newView("land");
  // Marks the trace before the template runs, so that traced() is limited to what the page adds.
  markTrace();
  htmlPage("Talvo_ohne_adressen", qmDoc_PrintVertragHeader, view);
  // The same twelve blank lines as for a collective account: the template goes on after the dialog
  // and still writes the complete block.
  EXPECT_EQ(writtenCalls(), partiesBlock(emptyLines(12)));
  EXPECT_TRUE(contains(traced(), "Die Datenbanktabelle adressen ist noch nicht definiert."))
      << traced();
  EXPECT_TRUE(contains(traced(), "CBdbnr")) << traced();
}

TEST_F(ContractTemplates, EveryTemplateIsAPageTidyAcceptsWithItsTitleAndNumbering) {
  ViewRecord* view = addressView(
      {"10001", "Frau", "", "Eva", "Kunz", "", "Weg 3", "D", "54321", "Trier"});
  // What one template must show: its chapter title and two calls that mark the start and the end
  // of its numbering.
  struct Case {
    const char* name;
    Template write;
    const char* chapter;  // "" for none
    // Only the beginning of a call is needed, so long paragraph texts can be left out. An empty
    // call turns the numbering check off for that template.
    DocCall first;  // the start of the first and of the last numbered call
    DocCall last;
  };
  // Numbering differs by template: "1.", "§1" or Roman "I.", sometimes with the title in the same
  // argument and sometimes in the next. "Abnahme" has no numbered items and is pinned by a header
  // and its signature line instead.
  const Case cases[] = {
      {"Lauffaehigkeit", qmDoc_Vertrag_Lauffaehigkeit, "Gefordertes Rechnersystem",
       {"qmDoc_Item", "Betriebssystem"}, {"qmDoc_Item", "Maus"}},
      {"AGB", qmDoc_Vertrag_Allgemeine_Geschaeftsbedingungen,
       "Allgemeine Geschäftsbedingungen Stand: Oct 20 2006", {"qmDoc_Item", "1. Allgemeines", ""},
       {"qmDoc_Item", "13. Sonstiges", ""}},
      {"Provisionen", qmDoc_Vertrag_Provisionen_Anhang, "Anhang Umsatzerwartungen und Provisionen",
       {"qmDoc_Item", "1. Mindestabnahme", ""}, {"qmDoc_Item", "4. Umsatzerwartung", ""}},
      {"Preisliste", qmDoc_Vertrag_Preisliste, "Produkt VK-Preisliste Stand: Oct 20 2006",
       {"qmDoc_Item", "1. Talvo", ""}, {"qmDoc_Item", "3. Leistungen des LG", ""}},
      {"Distribution", qmDoc_Vertrag_Distributionsvertrag, "DISTRIBUTIONSVERTRAG",
       {"qmDoc_Item", "§1 Rechte des LNs", ""}, {"qmDoc_Item", "§16 Schlussbestimmungen", ""}},
      {"Vertrieb", qmDoc_Vertrag_Vertrieb, "SOFTWARE VERTRIEBSVEREINBARUNG",
       {"qmDoc_Item", "I.", "VERTRAGSGEGENSTAND"},
       {"qmDoc_Item", "XIII.", "RECHTLICH WIRKSAME BESTIMMUNGEN"}},
      {"Werkvertrag", qmDoc_Vertrag_Werkvertrag, "Werkvertrag", {}, {}},
      {"HaftungText", qmDoc_Vertrag_Haftungsausschluss_Text, "", {}, {}},
      {"Haftung", qmDoc_Vertrag_Haftungsausschluss, "Haftungsausschluss", {}, {}},
      {"OEM2", qmDoc_Vertrag_OEMVertrag2, "OEM (Official Equipment Manufacturer)- Vertrag",
       {"qmDoc_Item", "§1 Vertragsgegenstand", ""}, {"qmDoc_Item", "§13 Schlussbestimmungen", ""}},
      {"OEM", qmDoc_Vertrag_OEMVertrag, "OEM-Vertrag", {"qmDoc_Item", "1."},
       {"qmDoc_Item", "16."}},
      {"Leasing", qmDoc_Vertrag_Leasing_Vollamortisation,
       "Leasingvertrag für Hardware und Software (Vollamortisation)",
       {"qmDoc_Item", "§1", "Vertragsgegenstand"}, {"qmDoc_Item", "§18", "Sonstige Bestimmungen"}},
      {"Abnahme", qmDoc_Vertrag_Abnahme_Dienstleistung,
       "Bestätigung einer Dienstleistung\nDienstleistungsprotokoll",
       {"qmDoc_Header", "3", "Techniker, Name"},
       {"qmDoc_Text", "Unterschrift, Firmenstempel, Ort und Datum"}},
      {"Dienstleistung", qmDoc_Vertrag_Dienstleistung, "Anforderung einer Dienstleistung",
       {"qmDoc_Item", "1. Preisangaben", ""}, {"qmDoc_Item", "3. Anforderungsbedingungen", ""}},
      {"Hotline", qmDoc_Vertrag_Hotline, "Hotlinevereinbarung",
       {"qmDoc_Item", "1. Vertragsgegenstand", ""},
       {"qmDoc_Item", "7. Zusatzleistungen, besondere Vereinbarungen", ""}},
      {"Wartung", qmDoc_Vertrag_Wartung, "Wartungsvertrag",
       {"qmDoc_Item", "1. Vertragsgegenstand", ""},
       {"qmDoc_Item", "7. Zusatzleistungen, besondere Vereinbarungen", ">\n>\n>"}},
      {"Endkunde", qmDoc_Vertrag_Haftungsausschluss_Endkunde,
       "Supportvereinbarung / Haftungsausschluss", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recordedDocCalls().clear();
    const std::string page = htmlPage((std::string("Talvo_") + c.name).c_str(), c.write, view);
    EXPECT_EQ(html_test::tidyErrors(page), "");
    const std::vector<DocCall> written = writtenCalls();
    // front() below needs at least one call.
    ASSERT_FALSE(written.empty());
    // A template with a title must open with its chapter, before any other output. "HaftungText"
    // is the row without one and must not write a chapter at all.
    if (c.chapter[0] != '\0')
      EXPECT_EQ(written.front(), (DocCall{"qmDoc_Chapter", c.chapter}));
    else
      EXPECT_TRUE(callsOf({"qmDoc_Chapter"}).empty());
    if (!c.first.empty()) {
      // Both positions are indexes into the full recorded list, where the number of calls stands
      // for not found. They are compared with that size first, then with each other.
      const std::size_t first = startingWith(c.first), last = startingWith(c.last);
      EXPECT_LT(first, recordedDocCalls().size()) << c.first[1];
      EXPECT_LT(last, recordedDocCalls().size()) << c.last[1];
      EXPECT_LT(first, last);
    }
  }
}

TEST_F(ContractTemplates, DistributionAndSalesContractsSignTwiceAndCarryTheAnnexesInOrder) {
  ViewRecord* view = addressView(
      {"10001", "Frau", "", "Eva", "Kunz", "", "Weg 3", "D", "54321", "Trier"});
  // The order matters: the list is appended to the contract's own title and compared with the
  // chapters as they were written.
  const std::vector<std::string> annexes = {
      "Haftungsausschluss", "Gefordertes Rechnersystem", "Produkt VK-Preisliste Stand: Oct 20 2006",
      "Anhang Umsatzerwartungen und Provisionen",
      "Allgemeine Geschäftsbedingungen Stand: Oct 20 2006"};
  struct Case {
    const char* name;
    Template write;
    const char* title;
  };
  for (const Case& c : {Case{"Talvo_distribution", qmDoc_Vertrag_Distributionsvertrag,
                             "DISTRIBUTIONSVERTRAG"},
                        Case{"Talvo_vertrieb", qmDoc_Vertrag_Vertrieb,
                             "SOFTWARE VERTRIEBSVEREINBARUNG"}}) {
    SCOPED_TRACE(c.name);
    recordedDocCalls().clear();
    const std::string page = htmlPage(c.name, c.write, view);
    EXPECT_EQ(html_test::tidyErrors(page), "");
    std::vector<std::string> chapters;
    // Element 0 of a call is the function's name, so the title is element 1.
    for (const DocCall& call : callsOf({"qmDoc_Chapter"})) chapters.push_back(call[1]);
    std::vector<std::string> expected = {c.title};
    expected.insert(expected.end(), annexes.begin(), annexes.end());
    EXPECT_EQ(chapters, expected);
    // This line stands for a whole signature block, as each block contains it once.
    const DocCall licensor = {"qmDoc_Text", "Lizenzgeber (LG), Name und Funktion, Ort und Datum"};
    const std::size_t firstSignature = positionOf(licensor);
    const std::size_t liability = positionOf({"qmDoc_Chapter", "Haftungsausschluss"});
    // Starts one past the first hit, which would otherwise be found again.
    const std::size_t secondSignature = positionOf(licensor, firstSignature + 1);
    const std::size_t runnability = positionOf({"qmDoc_Chapter", "Gefordertes Rechnersystem"});
    // The expected order is contract, first signature, liability chapter, second signature,
    // runnability chapter. So the second signature closes the liability annex, and the annexes
    // after it are not signed.
    EXPECT_LT(firstSignature, liability);
    EXPECT_LT(liability, secondSignature);
    EXPECT_LT(secondSignature, runnability);
    // A third search that ends at the number of calls proves that there is no further block.
    EXPECT_EQ(positionOf(licensor, secondSignature + 1), recordedDocCalls().size())
        << "exactly two signature blocks";
  }
}

// Printed through a printer definition that copies the spool to a file,
// chosen through the answer queue; colours are looked up on the test display.
class PrintedContract : public ContractTemplates {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ContractTemplates::SetUp());
    TALVO_REQUIRE_DISPLAY(display);
    // The macro introduces the variable; the cast marks it as used, because only the presence of a
    // display matters here.
    static_cast<void>(display);
    modul_init_mode = 1;
    talvo_test::openFrameTopLevel("Talvo", 200, 100);
    const std::string qum = talvo_test::qmDir("QM_QUM");
    qm_field::fillTerminated(talvosys.directory[SYSDIR_QUM], qum);
    // The folder is created before the definition file is written into it.
    std::filesystem::create_directories(qum + "/printer");
    // Ends in a slash, because file names are appended to it directly.
    printers_ = qum + "/printer/";
    talvo_test::writeFile(printers_ + "datei.prd",
                          "Testdefinition\n\\START\nVersion=0.84/R10\nName=Datei\n"
                          "Konvertierung=0\nOptionen=-P test\nAusgabe=2\nSchritt X=0.025\n"
                          "Schritt Y=0.025\nRand links=10\nRand rechts=10\nRand oben=10\n"
                          "Rand unten=10\nReserviert=frei\nDrehen=0\nFuellung=0\n");
    talvosys.Print_Fontsize = 9;
    // The printer folder and the project folder are pointed at the test's own directories, so
    // printing does not depend on an installed definition.
    qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PRINTERS], printers_);
    qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], workPath(""));
  }
  void TearDown() override {
    // A report still held by the global document is released before the base tear-down; the check
    // covers tests that end without one.
    if (qmDoc_document.report != nullptr) qm_FreeCBMemory(&qmDoc_document.report);
    ContractTemplates::TearDown();
  }

  // The pages of the template printed for the view.
  std::vector<std::string> printed(Template write, ViewRecord* view) {
    // The lambda gives the template the argument-free form that printDocument takes. Capturing by
    // reference is enough, as the pages are returned only after it has run.
    return doc_texts_test::printDocument(printers_ + "datei.prd", "Talvo_vertrag", "Vertrag",
                                         workPath("vertrag.ps"),
                                         [&] { write(nullptr, view, nullptr); });
  }

  std::string printers_;
};

TEST_F(PrintedContract, SignatureBlocksStayOnOnePageAndChaptersStartPages) {
  ViewRecord* view = addressView(
      {"10001", "Frau", "", "Eva", "Kunz", "", "Weg 3", "D", "54321", "Trier"});
  const std::vector<std::string> pages = printed(qmDoc_Vertrag_Distributionsvertrag, view);
  // The contract and its five annexes are six chapters that each start a page, so fewer than six
  // pages means a page break was lost.
  ASSERT_GT(pages.size(), 5u);
  int signatures = 0;
  for (const std::string& page : pages) {
    // Pages without the licensor's line are skipped. On the others, the licensee's line and the
    // closing sentence must be there too, so a block split by a page break fails.
    if (!contains(page, "Lizenzgeber (LG), Name und Funktion, Ort und Datum")) continue;
    ++signatures;
    EXPECT_TRUE(contains(page, "Lizenznehmer (LN), Name und Funktion, Ort und Datum")) << page;
    EXPECT_TRUE(contains(page, "Angefertigt in doppelter Ausführung.")) << page;
  }
  // Counts pages rather than lines: two blocks on one page would give 1 and fail.
  EXPECT_EQ(signatures, 2);
  EXPECT_TRUE(contains(pages[0], "DISTRIBUTIONSVERTRAG"));
  EXPECT_TRUE(contains(pages[0], "§1 Rechte des LNs")) << pages[0];
  // The country D and the postcode 54321 of the view appear as one printed line, which shows that
  // the address reached the printed contract.
  EXPECT_TRUE(contains(pages[0], doc_texts_test::asPrinted("D-54321 Trier"))) << pages[0];
  // Each annex begins a page of its own, its chapter in the page header.
  for (const char* annex : {"Gefordertes Rechnersystem", "Anhang Umsatzerwartungen und Provisionen"}) {
    SCOPED_TRACE(annex);
    // The search takes a page's text only up to the end of the line with "Talvo Vertrag", so a
    // mention of the annex in the body does not count.
    const auto page = std::find_if(pages.begin(), pages.end(), [&](const std::string& p) {
      return contains(p.substr(0, p.find('\n', p.find("Talvo Vertrag"))), annex);
    });
    // The iterator is used below and must point to a page.
    ASSERT_NE(page, pages.end());
    // The page before must not contain the title anywhere; otherwise the annex would have begun
    // further down that page.
    EXPECT_FALSE(contains(*(page - 1), annex)) << "the chapter starts its page";
  }
}

TEST_F(PrintedContract, ASignatureBlockNearTheFootOfAPageMovesToTheNext) {
  // The lambda captures nothing, so it converts to the plain function pointer that a template is.
  const std::vector<std::string> pages = printed(
      [](Widget parent, ViewRecord* view, XtPointer flag) {
        // A reference to the running report, whose lines per page give the target height. The
        // position is read again after each filler line, and the limit of 200 ends the loop if it
        // never gets there.
        const ReportState& report = qmDoc_document.report->report;
        // Fill the page up to twelve lines above its foot: the first signature
        // line would still fit there.
        for (int i = 0; i < 200 && qmRp_GetVerticalPosition(qmDoc_document.report) <
                                       report.linesPerPage - 12;
             ++i)
          qmDoc_Text("Zeile");
        // The block is written through the same footer function as in the contracts, starting at
        // the height just reached.
        return qmDoc_PrintVertragFooter(parent, view, flag);
      },
      nullptr);
  // One page of filler and one with the block: a third page would mean that the block was split or
  // pushed too far.
  ASSERT_EQ(pages.size(), 2u);
  // Not even the first signature line may stay behind, although there was room for it; the block
  // moves as a whole.
  EXPECT_FALSE(contains(pages[0], "Lizenzgeber")) << pages[0];
  EXPECT_TRUE(contains(pages[1], "Lizenzgeber (LG), Name und Funktion, Ort und Datum")) << pages[1];
  EXPECT_TRUE(contains(pages[1], "Angefertigt in doppelter Ausführung.")) << pages[1];
}

}  // namespace
}  // namespace contract_templates_test
