// Pictures in reports: the colour-image block and its hex data (colours
// resolved to six digits, 20 pairs a line counted on across pictures),
// positions on the report grid and on the paper, pictures as text that
// move the line and go to the next page, the traces of missing and
// defective pictures, and a report with a picture rendered by Ghostscript
// and poppler while its HPGL/2 shadow stays readable.
#include "report_fixture.h"

#include "hpgl2_parser.h"
#include "qm_trace.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::occurrences;

// An XPM text of the rows, one character a pixel, with the colour lines
// ("r c red").
std::string xpmText(const std::vector<std::string>& colours, const std::vector<std::string>& rows) {
  std::string text = "/* XPM */\nstatic char* bild[] = {\n\"" +
                     std::to_string(rows.empty() ? 0 : rows[0].size()) + " " +
                     std::to_string(rows.size()) + " " + std::to_string(colours.size()) +
                     " 1\",\n";
  for (const std::string& colour : colours) text += "\"" + colour + "\",\n";
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += "\"" + rows[i] + "\"" + (i + 1 < rows.size() ? ",\n" : "\n");
  return text + "};\n";
}

// A picture of one colour.
std::string plainXpm(int width, int height, const std::string& colour) {
  return xpmText({". c " + colour}, std::vector<std::string>(height, std::string(width, '.')));
}

std::string traceLog() { return talvo_test::readFile(getctracefile()); }

using doc_texts_test::linesOf;

// The hex data of the first colour image in the text: the lines between
// "colorimage" and "GR".
std::vector<std::string> hexLines(const std::string& text) {
  const std::size_t start = text.find("colorimage\n");
  const std::size_t end = text.find("\nGR\n", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return linesOf(text.substr(start + 11, end - start - 11));
}

class ReportPictures : public SpoolFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SpoolFixture::SetUp());
    ReportState& r = view_->report;
    usePage(7.0f, 10.0f, 65.0f);  // a line is 72 x 10 / 65 = 11 points
    r.marginLeft = 0.5f;     // 36 points
    r.marginBottom = 0.25f;  // 18 points
    r.marginTop = 0.75f;     // 54 points
    qmRp_process.pictureHexPairs = 0;
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = talvo_test::workPath(name);
    talvo_test::writeFile(path, text);
    return path;
  }
};

TEST_F(ReportPictures, TheBlockCarriesPlacementMatrixAndOneHexStringPerComponent) {
  const std::string path = file("bild.xpm", plainXpm(20, 100, "#12aB34"));
  const std::string out = writtenBy([&] {
    EXPECT_TRUE(qmRp_LoadXPMPicture(path.c_str(), 100, 200, 1.0f, 2.0f, view_));
  });
  const std::vector<std::string> lines = linesOf(out);
  const std::vector<std::string> head = {
      "GS",
      "% [breite 0  0 h\xF6he  positionx positiony] concat",
      "[20 0    0 100    136 218] concat",
      "20 100 8",
      "% [breite 0  0 h\xF6he  offsetx offsety]",
      "[20 0    0 -200    0 0]",
      "/rpicstr 20 string def",
      "/gpicstr 20 string def",
      "/bpicstr 20 string def",
      "{currentfile rpicstr readhexstring pop}",
      "{currentfile gpicstr readhexstring pop}",
      "{currentfile bpicstr readhexstring pop}",
      "true 3",
      "colorimage"};
  ASSERT_GE(lines.size(), head.size() + 302);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  // Each row: its red, green and blue digits, 20 pairs a line; the digits
  // as they stand in the picture; one more line feed after the last row.
  const std::vector<std::string> data = hexLines(out);
  ASSERT_EQ(data.size(), 300u);
  for (std::size_t i = 0; i < 300; ++i) {
    const std::string pair = i % 3 == 0 ? "12" : i % 3 == 1 ? "aB" : "34";
    std::string expected;
    for (int k = 0; k < 20; ++k) expected += pair;
    ASSERT_EQ(data[i], expected) << "line " << i;
  }
  EXPECT_NE(out.find(data[299] + "\n\nGR\n"), std::string::npos);
  EXPECT_EQ(lines.back(), "GR");
  EXPECT_EQ(view_->report.printed, 1);

  // The pen is written again after a picture.
  qmRp_SetPen(view_, "black", -1, 0.5f, 10.0f, 2);
  qmRp_LoadXPMPicture(path.c_str(), 0, 0, 1.0f, 1.0f, view_);
  EXPECT_NE(writtenBy([&] { qmRp_SetPen(view_, "black", -1, 0.5f, 10.0f, 2); }).find(" K\n"),
            std::string::npos);
}

TEST_F(ReportPictures, ColoursOfEveryFormBecomeSixDigits) {
  struct Case {
    const char* colour;
    const char* digits;  // red, green, blue pairs
  };
  const Case cases[] = {
      {"#FfA000", "FfA000"},         // as it stands
      {"red", "FF0000"},             // a name, through the look-up
      {"grey50", "7F7F7F"},
      {"None", "FFFFFF"},            // transparent parts are white
      {"#FFFF00000000", "FF0000"},   // four digits a component
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const std::string path = file("farbe.xpm", plainXpm(1, 1, c.colour));
    qmRp_process.pictureHexPairs = 0;
    const std::vector<std::string> data = hexLines(
        writtenBy([&] { ASSERT_TRUE(qmRp_LoadXPMPicture(path.c_str(), 0, 0, 1, 1, view_)); }));
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0], c.digits);
  }
}

TEST_F(ReportPictures, TheLineFeedsOfTheHexDataCountOnIntoTheNextPicture) {
  // 3 x 2 pixels: 18 pairs, no full line; the next picture's third pair ends it.
  const std::string first = file("a.xpm", xpmText({". c #000000", "x c #FFFFFF"}, {"..x", "x.."}));
  const std::string second = file("b.xpm", plainXpm(3, 1, "#102030"));
  const std::vector<std::string> a =
      hexLines(writtenBy([&] { qmRp_LoadXPMPicture(first.c_str(), 0, 0, 1, 1, view_); }));
  const std::vector<std::string> b =
      hexLines(writtenBy([&] { qmRp_LoadXPMPicture(second.c_str(), 0, 0, 1, 1, view_); }));
  EXPECT_EQ(a, (std::vector<std::string>{"0000FF0000FF0000FFFF0000FF0000FF0000"}));
  EXPECT_EQ(b, (std::vector<std::string>{"1010", "10202020303030"}));
}

TEST_F(ReportPictures, FilePicturesArePlacedOnTheGridOrOnThePaper) {
  const std::string path = file("logo.xpm", plainXpm(2, 3, "#000000"));
  struct Case {
    const char* directory;
    const char* name;
    short mode;
    const char* concat;  // null: nothing placed
  };
  const std::string folder = talvo_test::workPath("");
  // Column 100: 291 points; line 13: 576 points; a line 11, margins 36/18/54.
  const Case cases[] = {
      {"", path.c_str(), 1, "[2 0    0 3    327 605] concat"},
      {folder.c_str(), "logo.xpm", 0, "[2 0    0 3    291 648] concat"},
      {"", "", 1, nullptr},
      {folder.c_str(), "fehlt.xpm", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " | " + c.name);
    view_->report.line = 4.0f;
    bool placed = false;
    const std::string out = writtenBy([&] {
      placed = qmRp_PictureFromFile(nullptr, c.directory, c.name, 100, 13, 1, 1, c.mode, view_);
    });
    EXPECT_EQ(placed, c.concat != nullptr);
    if (c.concat != nullptr)
      EXPECT_NE(out.find(std::string("\n") + c.concat + "\n"), std::string::npos) << out;
    else
      EXPECT_EQ(out.find("colorimage"), std::string::npos);
    EXPECT_FLOAT_EQ(view_->report.line, 4.0f) << "the current line stays";
  }
}

TEST_F(ReportPictures, MissingAndDefectivePicturesAreTracedAndPrintNothing) {
  const std::string missing = talvo_test::workPath("nirgends.xpm");
  const std::string defective = file("kaputt.xpm", "/* XPM */\nstatic char* x[] = {\n\"2 2 1\"\n");
  struct Case {
    std::string path;
    std::string trace;
  };
  const Case cases[] = {
      {missing, "Das Bild " + missing + " wird nicht gefunden."},
      {defective, "Die XPM-Datei " + defective +
                      " ist defekt oder hat ein falsches internes Format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::size_t mark = traceLog().size();
    const std::string out = writtenBy([&] {
      EXPECT_FALSE(qmRp_XPMPictureFromfile(c.path.c_str(), 0, 0, 1, 1, view_));
    });
    EXPECT_EQ(out, "");
    EXPECT_NE(traceLog().substr(mark).find(c.trace), std::string::npos) << traceLog().substr(mark);
  }

  // A defective text: its beginning, " : " and the message; the line stays.
  view_->report.line = 7.0f;
  const std::size_t mark = traceLog().size();
  const std::string out = writtenBy([&] {
    EXPECT_TRUE(qmRp_Picture(nullptr, "kein Bild\nzweite Zeile", 0, 1, 1, 1, view_));
  });
  EXPECT_EQ(out.find("colorimage"), std::string::npos);
  EXPECT_NE(traceLog().substr(mark).find("kein Bild : Das Bild ist defekt oder hat ein falsches "
                                         "Format. Das XPM-Format wird gefordert."),
            std::string::npos)
      << traceLog().substr(mark);
  EXPECT_FLOAT_EQ(view_->report.line, 7.0f);
}

// Pictures on the pages of a real report.
class ReportPicturePages : public ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(startA4Report());
    qmRp_process.pictureHexPairs = 0;
  }
  std::string finish() {
    qmRp_CloseTrigger(nullptr, view_, nullptr);
    qmRp_CloseDocument(nullptr, view_, 0);
    return closedSpool(view_);
  }
};

TEST_F(ReportPicturePages, APictureAsTextMovesTheLineAndGoesToTheNextPageWhenItDoesNotFit) {
  ReportState& r = view_->report;
  qmRp_String(nullptr, "Erste Seite", view_);  // the first page is begun
  // Quotes stored as byte 255 are read as quotes.
  std::string text = plainXpm(20, 100, "#00FF00");
  for (char& c : text)
    if (c == '"') c = '\xFF';
  struct Case {
    float lineBefore;
    bool nextPage;
    float lineAfter;
  };
  const float last = r.linesPerPage;
  const Case cases[] = {
      {5.0f, false, 15.0f},
      {last - 10.0f, false, last},
      {last - 9.5f, true, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineBefore);
    r.line = c.lineBefore;
    const short page = qmRp_GetActualPage(view_);
    std::fflush(r.spool);
    const std::size_t mark = talvo_test::readFile(r.spoolName).size();
    EXPECT_TRUE(qmRp_Picture(nullptr, text.c_str(), 0, 1, 1, 1, view_));
    std::fflush(r.spool);
    const std::string out = talvo_test::readFile(r.spoolName).substr(mark);
    EXPECT_FLOAT_EQ(r.line, c.lineAfter);
    EXPECT_EQ(qmRp_GetActualPage(view_), page + (c.nextPage ? 1 : 0));
    const std::size_t block = out.find("colorimage");
    ASSERT_NE(block, std::string::npos);
    EXPECT_EQ(out.find("%%Page:") < block, c.nextPage) << out.substr(0, 300);
  }
}

// A 40 x 40 picture at a known column and line, rendered: its colour in
// place, white around it.
TEST_F(ReportPicturePages, GhostscriptAndPopplerShowThePictureInPlaceAndTheShadowStaysReadable) {
  const std::string base = talvo_test::workPath("bildbericht");
  talvo_test::writeFile(base + ".xpm", plainXpm(40, 40, "#3366CC"));
  qmRp_String(nullptr, "Bericht mit Bild", view_);
  ASSERT_TRUE(qmRp_PictureFromFile(nullptr, "", (base + ".xpm").c_str(), 100, 20, 1, 1, 1,
                                   view_));
  qmRp_String(nullptr, "Nach dem Bild a#b", view_);
  const std::string spool = finish();

  // Where the picture hangs: column 100, line 20, one line higher.
  const ReportState& r = view_->report;
  const int x = static_cast<int>(100 * 0.040515 * 72) + static_cast<int>(72 * r.marginLeft);
  const int y = static_cast<int>((r.printableHeight - 20 / 6.5) * 72) +
                static_cast<int>(72 * r.printableHeight / r.linesPerPage) +
                static_cast<int>(72 * r.marginBottom);
  EXPECT_NE(spool.find("[40 0    0 40    " + std::to_string(x) + " " + std::to_string(y) +
                       "] concat\n"),
            std::string::npos);

  const talvo_test::ChildResult gs = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                          "-sDEVICE=nullpage", r.spoolName});
  EXPECT_TRUE(gs.exited && gs.status == 0) << gs.out << gs.err;
  EXPECT_EQ(gs.err.find("Error"), std::string::npos) << gs.err;
  const talvo_test::ChildResult pdf =
      run({"ps2pdf13", "-sPAPERSIZE=a4", r.spoolName, base + ".pdf"});
  ASSERT_TRUE(pdf.exited && pdf.status == 0) << pdf.out << pdf.err;
  const talvo_test::ChildResult ppm =
      run({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", base + ".pdf", base});
  ASSERT_TRUE(ppm.exited && ppm.status == 0) << ppm.err;
  const std::string image = talvo_test::readFile(base + "-1.ppm");
  // "P6\n<w> <h>\n255\n" and three bytes a pixel, rows from the top.
  std::istringstream header(image);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  header >> magic >> width >> height >> maximum;
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(height, 840);
  const std::size_t data = static_cast<std::size_t>(header.tellg()) + 1;
  const auto pixel = [&](int column, int rowFromBottom) {
    const std::size_t at =
        data + (static_cast<std::size_t>(height - rowFromBottom) * width + column) * 3;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", static_cast<unsigned char>(image[at]),
                  static_cast<unsigned char>(image[at + 1]),
                  static_cast<unsigned char>(image[at + 2]));
    return std::string(hex);
  };
  // Where the picture's colour is, for the failure messages.
  const auto found = [&] {
    int left = width, right = -1, low = height, high = -1;
    for (int row = 1; row <= height; ++row)
      for (int column = 0; column < width; ++column)
        if (pixel(column, row) == "3366CC") {
          left = std::min(left, column), right = std::max(right, column);
          low = std::min(low, row), high = std::max(high, row);
        }
    return "the colour covers x " + std::to_string(left) + " to " + std::to_string(right) +
           ", y " + std::to_string(low) + " to " + std::to_string(high) + "; placed at x " +
           std::to_string(x) + ", top y " + std::to_string(y);
  };
  EXPECT_EQ(pixel(x + 20, y - 20), "3366CC") << "the middle of the picture; " << found();
  EXPECT_EQ(pixel(x + 3, y - 37), "3366CC") << "its lower left corner; " << found();
  EXPECT_EQ(pixel(x + 20, y + 6), "FFFFFF") << "above it; " << found();
  EXPECT_EQ(pixel(x + 20, y - 46), "FFFFFF") << "below it; " << found();
  EXPECT_EQ(pixel(x - 6, y - 20), "FFFFFF") << "left of it; " << found();

  const std::string job = talvo_test::hpglJobOfSpool(spool);
  const talvo_test::HpglJob read = talvo_test::parseHpgl2(job);
  ASSERT_TRUE(read.accepted) << read.error;
  EXPECT_EQ(occurrences(job, "colorimage"), 0u);
  expectLabelsAfter(read.labels, "Nach dem Bild a", {"#", "b"});
  expectHp2xxPlots(job, base);
}

}  // namespace
}  // namespace report_test
