// The client's letterhead on report pages, from a real client row: the
// first-page and following-page sets, blank lines left out, the title with
// and without the date line, the page number, the no-letterhead flag, and
// a report whose level-1 slots print letterhead, header picture and page
// bottom on three pages, read by Ghostscript and poppler.
#include "report_fixture.h"

#include "qm_dates.h"
#include "qm_identity.h"
#include "qm_text.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::occurrences;

// The letterhead columns of the client table, both sets.
std::string letterheadColumns() {
  // The text begins with a comma because it continues a column list. These two columns exist once
  // and serve both sets; everything in the loop exists twice, plain for the first page and with
  // FS_ for following pages.
  std::string columns = ", KOPFZEILENPOS int, JOBINFO char(1)";
  for (const std::string prefix : {"", "FS_"}) {
    columns += ", " + prefix + "KOPFDRUCKEN char(1)";
    for (int i = 1; i <= 10; ++i) columns += ", " + prefix + "RZEILE" + std::to_string(i) + " varchar(80)";
    for (const std::string which : {"HEADER", "FOOTER"})
      columns += ", " + prefix + "ENABLE" + which + " char(1), " + prefix + which +
                 "PIC varchar(255), " + prefix + which + "PICPOSX int, " + prefix + which +
                 "PICPOSY int, " + prefix + which + "PICSX decimal(6,2), " + prefix + which +
                 "PICSY decimal(6,2)";
  }
  return columns;
}

class ReportLetterhead : public ReportFixture {
 protected:
  // A column that setClient() assigns has to be in the table, so a new letterhead column goes into
  // letterheadColumns() first.
  std::string moreClientColumns() const override { return letterheadColumns(); }
  // The report is started before the client row is filled. RZEILE2 holds blanks so that a gap in
  // the set is covered, and with JOBINFO at N no date line appears unless a test asks for it.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(startA4Report());
    setClient("KOPFDRUCKEN='J', RZEILE1='Planungsbuero Nord', RZEILE2='   ', "
              "RZEILE3='Hafenstrasse 1', FS_KOPFDRUCKEN='J', FS_RZEILE2='Folgeseite', "
              "KOPFZEILENPOS=20, JOBINFO='N'");
  }
  void setClient(const std::string& assignments) {
    // The update has no condition and changes just the columns named, so earlier assignments stay
    // in force until they are overwritten. Loading the client again is what brings the new values
    // to the report.
    ASSERT_TRUE(exec("update mandant set " + assignments));
    loadClient();
  }
  // The PostScript x of a column code's column.
  int columnX(int column) const {
    // Column and margin are cut to whole points separately and then added, and cutting the sum
    // instead could be one point off. Column 20 is int(58.34) = 58 points plus the margin.
    return static_cast<int>(column * 72 * 0.040515) +
           static_cast<int>(72 * view_->report.marginLeft);
  }
  // The PostScript y of a line's baseline.
  int lineY(float line) const {
    // Lines are 6.5 to the inch, about 11.08 points, and are counted from the top while
    // PostScript's y grows upwards. The height goes through float before it is cut, and the margin
    // is cut by itself, so changing the order of the casts can move the result by a point.
    const ReportState& r = view_->report;
    return static_cast<short>(static_cast<float>(r.printableHeight - line / 6.5) * 72.0f) +
           static_cast<int>(72 * r.marginBottom);
  }
  // Builds the exact spool line, with SH for a left-aligned and RS for a right-aligned piece. The
  // text goes in as it is, so a caller with parentheses must escape them first.
  std::string shown(const std::string& text, int column, float line, const char* how) const {
    return "(" + text + ") " + std::to_string(columnX(column)) + " " +
           std::to_string(lineY(line)) + " " + how + "\n";
  }
  std::string written() {
    // The spool is still open for writing, and without the flush the file would lack the bytes in
    // the stream's buffer.
    std::fflush(view_->report.spool);
    return talvo_test::readFile(view_->report.spoolName);
  }
};

TEST_F(ReportLetterhead, TheHeaderPrintsTheSetOfThePageAndMovesTheLineByWhatItPrinted) {
  struct Case {
    const char* what;
    const char* client;  // assignments beyond the fixture's, or ""
    const char* title;
    // Title and number share one line, and either of them is enough to use it. A blank title
    // without the number uses none.
    int titleFlag, numberFlag;
    // completedPages selects the set and the number: 0 gives the first-page set and "-1-", 1 gives
    // the FS_ set and "-2-".
    int noLetterhead, completedPages, spacing;
    float lineAfter;
    // The shown texts may come in any order, since each is searched from the start of this
    // header's output.
    std::vector<std::string> shownTexts, absentTexts;
  };
  const Case cases[] = {
      {"two lines, one empty line", "", "", 0, 0, 0, 0, 1, 3.0f,
       {shown("Planungsbuero Nord", 20, 0, "SH"), shown("Hafenstrasse 1", 20, 1, "SH")},
       {"(Folgeseite)", "(   )"}},
      {"all lines blank", "RZEILE1='', RZEILE3=' '", "", 0, 0, 0, 0, 1, 0.0f, {},
       {"(Planungsbuero"}},
      {"a blank title without number", "", "   ", 1, 0, 0, 0, 1, 3.0f, {}, {"(   )"}},
      {"title and number on one line", "", " Adressliste ", 1, 1, 0, 0, 1, 6.0f,
       {shown("Adressliste", 0, 4, "SH"), shown("-1-", 179, 4, "RS")}, {"), Mandant"}},
      {"line spacing 2", "", "Adressliste", 1, 1, 0, 0, 2, 7.5f,
       {shown("Hafenstrasse 1", 20, 1.25f, "SH"), shown("Adressliste", 0, 5, "SH"),
        shown("-1-", 179, 5, "RS")},
       {}},
      {"the page number alone", "", "Adressliste", 0, 1, 0, 0, 1, 6.0f,
       {shown("-1-", 179, 4, "RS")}, {"(Adressliste)"}},
      {"no letterhead", "", "Adressliste", 1, 1, 1, 0, 1, 3.0f,
       {shown("Adressliste", 0, 1, "SH"), shown("-1-", 179, 1, "RS")},
       {"(Planungsbuero", "(Folgeseite"}},
      {"a following page", "", "Adressliste", 1, 1, 0, 1, 1, 5.0f,
       {shown("Folgeseite", 20, 0, "SH"), shown("-2-", 179, 3, "RS")},
       {"(Planungsbuero", "(Hafenstrasse"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportState& r = view_->report;
    // Cases share one client row. An empty string means that the fixture's row stays as it is.
    if (c.client[0] != '\0') {
      ASSERT_NO_FATAL_FAILURE(setClient(c.client));
    }
    qm_field::fillTerminated(r.title, c.title);
    r.noLetterhead = static_cast<std::uint8_t>(c.noLetterhead);
    r.completedPages = static_cast<std::int16_t>(c.completedPages);
    r.lineSpacing = static_cast<std::int16_t>(c.spacing);
    r.line = 0.0f;
    r.pendingLine = 5.0f;  // cleared by the header
    // The spool keeps growing through the loop. Remembering its size before the call limits the
    // checks to what this header wrote.
    const std::size_t mark = written().size();
    qmRp_PageHeader(nullptr, view_, c.titleFlag, c.numberFlag, 1);
    const std::string out = written().substr(mark);
    EXPECT_FLOAT_EQ(r.line, c.lineAfter);
    for (const std::string& text : c.shownTexts) EXPECT_NE(out.find(text), std::string::npos) << text << out;
    for (const std::string& text : c.absentTexts) EXPECT_EQ(out.find(text), std::string::npos) << text;
    // Puts back the two lines a case may have blanked, because the cases after it expect the
    // fixture's letterhead.
    if (c.client[0] != '\0') {
      ASSERT_NO_FATAL_FAILURE(setClient("RZEILE1='Planungsbuero Nord', RZEILE3='Hafenstrasse 1'"));
    }
  }
}

// A picture needs both its ENABLE column and the caller's flag: with both columns at J and the
// flag 0, none is drawn. The title and number flags stay 0, so the line moves by the letterhead
// text alone.
TEST_F(ReportLetterhead, PicturesArePlacedWhenSwitchedOnAndAskedFor) {
  const std::string logo = talvo_test::workPath("kopf.xpm");
  talvo_test::writeFile(logo, "/* XPM */\nstatic char* k[] = {\n\"1 1 1 1\",\n\". c #00CC00\",\n"
                              "\".\"\n};\n");
  struct Case {
    const char* header;
    const char* footer;
    int pictureFlag;
    std::size_t pictures;
  };
  const Case cases[] = {
      {"J", "J", 1, 2}, {"J", "N", 1, 1}, {"N", "J", 1, 1}, {"J", "J", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + c.footer + std::to_string(c.pictureFlag));
    ASSERT_NO_FATAL_FAILURE(setClient(std::string("ENABLEHEADER='") + c.header +
                                      "', ENABLEFOOTER='" + c.footer + "', HEADERPIC='" + logo +
                                      "', FOOTERPIC='" + logo + "'"));
    view_->report.line = 0.0f;
    const std::size_t mark = written().size();
    qmRp_PageHeader(nullptr, view_, 0, 0, c.pictureFlag);
    // Each picture drawn writes one colorimage operator, so counting the word counts the pictures.
    EXPECT_EQ(occurrences(written().substr(mark), "colorimage"), c.pictures);
    EXPECT_FLOAT_EQ(view_->report.line, 3.0f) << "pictures do not move the line";
  }
}

TEST_F(ReportLetterhead, TheDateLineStandsGreyBesideTheTitle) {
  setClient("JOBINFO='J', KOPFDRUCKEN='N'");
  qm_field::fillTerminated(view_->report.title, "Adressliste");
  const std::size_t mark = written().size();
  qmRp_PageHeader(nullptr, view_, 1, 0, 0);
  const std::string out = written().substr(mark);
  const std::size_t title = out.find(shown("Adressliste", 0, 1, "SH"));
  ASSERT_NE(title, std::string::npos) << out;
  // The font must be chosen before the title is shown, so just the part in front of it is
  // searched.
  EXPECT_NE(out.substr(0, title).find("/Helvetica findfont  10 scalefont setfont\n"),
            std::string::npos)
      << out;
  // "(<date> <time>), <client>" from column 50, in 8 points and grey50.
  const std::string dateLine = "(" + std::string(qm_GetDate()) + " ";
  const std::size_t date = out.find(dateLine, title);
  ASSERT_NE(date, std::string::npos) << out;
  // The spool holds ISO 8859-15 bytes, so the UTF-8 name is converted before it is compared.
  // Otherwise an umlaut in it would not match.
  const std::string client = qmRpt_ConvertUTF8_2_ISO885915(GetMandantIdentity());
  EXPECT_NE(out.find("), " + client + ") " + std::to_string(columnX(50)) + " " +
                         std::to_string(lineY(1)) + " SH\n", date),
            std::string::npos)
      << out;
  // Font and colour of the date line must be set between the title and the date. Found earlier,
  // they would have changed the title as well.
  const std::string before = out.substr(title, date - title);
  EXPECT_NE(before.find("findfont  8 scalefont setfont\n"), std::string::npos) << before;
  float grey[3];
  // The expected grey comes from the report's own colour function and is formatted with three
  // decimals, so the check follows that function and not a fixed number.
  qmRp_LightenedColour(view_, "grey50", grey);
  char greyLine[64];
  std::snprintf(greyLine, sizeof greyLine, "%1.3f %1.3f %1.3f K\n", grey[0], grey[1], grey[2]);
  EXPECT_NE(before.find(greyLine), std::string::npos) << before;
  // Black has to be set again behind the date line, or whatever follows on the page would be
  // printed grey.
  EXPECT_NE(out.substr(date).find("0.000 0.000 0.000 K\n"), std::string::npos);
  EXPECT_FLOAT_EQ(view_->report.line, 3.0f);
}

// The width in points of the text in 10-point Helvetica, as Ghostscript
// measures it; -1 when it cannot.
double ghostscriptWidth(const std::string& text) {
  // stringwidth leaves a width and a height on the stack; pop drops the height and = prints the
  // width. The text is not escaped, which works as long as its parentheses are balanced and it has
  // no backslash.
  const std::string program =
      "/Helvetica findfont 10 scalefont setfont (" + text + ") stringwidth pop = quit";
  const talvo_test::ChildResult gs = talvo_test::runInChild(
      [&] {
        execlp("gs", "gs", "-q", "-dNODISPLAY", "-dSAFER", "-dBATCH", "-c", program.c_str(),
               static_cast<char*>(nullptr));
        // Reached just when gs could not be started. _exit ends the child without running exit
        // handlers or flushing stream buffers copied from the parent, and status 127 becomes the
        // -1 below.
        _exit(127);
      },
      120);
  if (!gs.exited || gs.status != 0) return -1;
  return std::atof(gs.out.c_str());
}

// A title is printed whole: it keeps its 40 columns beside the date line
// while it fits them, else it may reach the page number and the date line
// goes under it. The clip of the title holds its whole width, and the date
// line never stands on the title.
TEST_F(ReportLetterhead, ATitleIsPrintedWholeAndTheDateLineNeverCoversIt) {
  setClient("JOBINFO='J', KOPFDRUCKEN='N'");
  const struct {
    const char* title;
    bool dateBeside;
  } kCases[] = {
      {"Adressliste", true},
      {"Kontoauszug", true},
      {"Adressenliste sortiert nach Namen.", false},
      {"Adressenliste sortiert nach Kontennummer. (Umsatz vorhanden)", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.title);
    // The width comes from Ghostscript's font and not from the code under test, so a wrong width
    // table there cannot confirm itself. The check covers both the -1 of a failed run and an
    // unreadable answer.
    const double width = ghostscriptWidth(c.title);
    ASSERT_GT(width, 0) << "Ghostscript measured nothing";
    qm_field::fillTerminated(view_->report.title, c.title);
    view_->report.line = 0;
    const std::size_t mark = written().size();
    qmRp_PageHeader(nullptr, view_, 1, 1, 0);
    const std::string out = written().substr(mark);
    // "x1 1000 x2 0 DOCLIPBOX" and then "(title) x y SH".
    std::string escaped;
    // Brings the title into the form it has in the spool. Escaping the parentheses is enough
    // because none of these titles has a backslash.
    for (const char ch : std::string(c.title)) {
      if (ch == '(' || ch == ')') escaped += '\\';
      escaped += ch;
    }
    const std::string shownTitle = shown(escaped, 0, 1, "SH");
    const std::size_t title = out.find(shownTitle);
    ASSERT_NE(title, std::string::npos) << out;
    // Searches backwards, so this is the clip set last before the title and not one belonging to
    // another piece.
    const std::size_t clip = out.rfind("DOCLIPBOX", title);
    ASSERT_NE(clip, std::string::npos) << out;
    int left = 0, right = 0;
    // Goes back to the start of the clip's line to read its numbers. Both must be read, or the
    // comparisons below would work with zeros.
    ASSERT_EQ(std::sscanf(out.c_str() + out.rfind('\n', clip) + 1, "%d 1000 %d 0", &left, &right),
              2);
    EXPECT_EQ(left, columnX(0));
    EXPECT_GE(right - left, width) << "the title is cut";
    // The page number is right-aligned and grows leftwards from column 179, so the clip has to end
    // at least 20 points short of it.
    EXPECT_LT(right, columnX(179) - 20) << "the title reaches into the page number";
    const std::size_t date = out.find("(" + std::string(qm_GetDate()) + " ", title);
    ASSERT_NE(date, std::string::npos) << out;
    int dateX = 0, dateY = 0;
    // Steps past the "), " after the time and then past the ") " that closes the string. What
    // follows are the x and y of the date line.
    ASSERT_EQ(std::sscanf(out.c_str() + out.find(") ", out.find("), ", date)) + 2, "%d %d", &dateX,
                          &dateY),
              2);
    if (c.dateBeside) {
      EXPECT_EQ(dateY, lineY(1));
      EXPECT_EQ(right, columnX(40)) << "a title that fits keeps its 40 columns";
      EXPECT_FLOAT_EQ(view_->report.line, 3.0f);
    } else {
      EXPECT_EQ(dateY, lineY(2)) << "the date line goes under the title";
      EXPECT_FLOAT_EQ(view_->report.line, 4.0f);
    }
    // Holds for both layouts: on the title's own line the date must start at or behind the title's
    // measured end.
    EXPECT_TRUE(dateY != lineY(1) || dateX >= left + width) << "the date line covers the title";
    EXPECT_NE(out.find(shown("-1-", 179, 1, "RS")), std::string::npos)
        << "the page number stays on the title's line";
  }
}

// The level-1 slots of a report: letterhead with the header picture, title
// and number at the top, the page bottom at the foot of every page.
int letterheadSlot(Widget parent, ViewRecord* view, XtPointer) {
  // The three flags ask for title, number and pictures on every page. Whether a picture really
  // appears is decided by the client's ENABLE column for that page.
  qmRp_PageHeader(parent, view, 1, 1, 1);
  return 0;
}
int pageBottomSlot(Widget parent, ViewRecord* view, XtPointer) {
  qmRp_PageBottom(parent, view, 1);
  return 0;
}
int recordLine(Widget parent, ViewRecord* view, XtPointer) {
  qmRp_String(parent, "Adresse", view);
  return 0;
}

// Runs a report from the first trigger to the closed document, so that the page breaks choose the
// letterhead set and not the test. The finished spool is then cut at its page comments.
TEST_F(ReportLetterhead, AReportPrintsLetterheadPictureAndPageBottomOnEveryPage) {
  const std::string logo = talvo_test::workPath("logo.xpm");
  talvo_test::writeFile(logo, "/* XPM */\nstatic char* logo[] = {\n\"2 2 1 1\",\n"
                              "\". c #CC0000\",\n\"..\",\n\"..\"\n};\n");
  // The following pages also have a picture file but are switched off, so its absence there comes
  // from FS_ENABLEHEADER and not from a missing name.
  setClient("ENABLEHEADER='J', HEADERPIC='" + logo +
            "', HEADERPICPOSX=150, HEADERPICPOSY=2, HEADERPICSX=1, HEADERPICSY=1, "
            "FS_ENABLEHEADER='N', FS_HEADERPIC='" + logo + "'");
  ReportState& r = view_->report;
  qm_field::fillTerminated(r.title, "Adressliste");
  // Header and page bottom hang on the beginning and end of level 1, the record on the body slot.
  // They must be in place before the first trigger.
  r.slots[1][RepProc_Begin] = letterheadSlot;
  r.slots[1][RepProc_End] = pageBottomSlot;
  r.bodySlots[RepProc_Body] = recordLine;
  // 150 records are enough to reach page 3 and too few for page 4. A change to the line height or
  // the header's size may call for another count.
  for (int i = 0; i < 150; ++i) qmRp_Trigger(nullptr, view_, nullptr);
  // The spool is read after trigger and document are closed, because the foot of the last page is
  // among the things checked.
  qmRp_CloseTrigger(nullptr, view_, nullptr);
  qmRp_CloseDocument(nullptr, view_, 0);
  const std::string spool = closedSpool(view_);

  const std::size_t page2 = spool.find("%%Page: 2 2\n"), page3 = spool.find("%%Page: 3 3\n");
  ASSERT_NE(page3, std::string::npos);
  EXPECT_EQ(spool.find("%%Page: 4"), std::string::npos);
  // The first part also holds everything ahead of page 1, so the single colorimage counted in it
  // covers the prolog too.
  const std::string first = spool.substr(0, page2), second = spool.substr(page2, page3 - page2),
                    third = spool.substr(page3);
  EXPECT_NE(first.find(shown("Planungsbuero Nord", 20, 0, "SH")), std::string::npos);
  EXPECT_EQ(occurrences(first, "colorimage"), 1u) << "the first page's picture";
  // This is the start of the image matrix: the picture's 2 by 2 pixels and then the x of column
  // 150, as set in HEADERPICPOSX.
  EXPECT_NE(first.find("[2 0    0 2    " + std::to_string(columnX(150)) + " "), std::string::npos);
  EXPECT_NE(second.find(shown("Folgeseite", 20, 0, "SH")), std::string::npos);
  EXPECT_EQ(second.find("colorimage"), std::string::npos) << "switched off on following pages";
  // The following set has one line, so the letterhead takes 1 + 1 = 2 and the title line stands
  // one further down, on 3.
  EXPECT_NE(second.find(shown("-2-", 179, 3, "RS")), std::string::npos);
  // The bottom of page 3: 7-point oblique "-3-" at column 179 of line 68.
  const std::size_t bottom = third.find(shown("-3-", 179, 68, "RS"));
  ASSERT_NE(bottom, std::string::npos) << third.substr(third.size() - std::min<std::size_t>(2000, third.size()));
  // The last findfont in front of the page number is the font in force when it is drawn. Its whole
  // line is then cut out and compared, so size and slant are checked together.
  const std::size_t font = third.rfind("findfont", bottom);
  ASSERT_NE(font, std::string::npos);
  const std::size_t fontLine = third.rfind('\n', font) + 1;
  EXPECT_EQ(third.substr(fontLine, third.find('\n', fontLine) - fontLine),
            "/Helvetica-Oblique findfont  7 scalefont setfont");
  // The first page's header prints "-1-" as well but at another height, so this exact line occurs
  // once, at the foot.
  EXPECT_EQ(occurrences(spool, shown("-1-", 179, 68, "RS")), 1u);

  const std::string base = talvo_test::workPath("briefkopf");
  const talvo_test::ChildResult pdf =
      run({"ps2pdf13", "-sPAPERSIZE=a4", r.spoolName, base + ".pdf"});
  ASSERT_TRUE(pdf.exited && pdf.status == 0) << pdf.out << pdf.err;
  // Just page 3 is extracted, so the texts looked for cannot come from the pages before it.
  const talvo_test::ChildResult text = run({"pdftotext", "-f", "3", "-l", "3", base + ".pdf", "-"});
  ASSERT_TRUE(text.exited && text.status == 0) << text.err;
  // The re-encoded fonts (ISO Latin 1) draw the hyphen as a minus sign.
  for (const char* expected : {"Folgeseite", "Adressliste", "\u22123\u2212"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
}

}  // namespace
}  // namespace report_test
