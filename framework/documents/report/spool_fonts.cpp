// Fonts and page framing of the spool: the font setters of report code,
// the font definitions after the prolog (the five shipped Type 3 font
// programs, the re-encoded standard fonts), and the page set-up block, the
// page eject and the trailer that frame the pages of a document.
#include "qm_report.h"

#include "report_spool.h"

#include "qm_fields.h"
#include "qm_files.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_translate.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The shipped font programs and the standard face each stands in for when
// its program is missing.
struct FontResource {
  const char* name;
  // The face that writeFontResource re-encodes and defines under `name` when the program file
  // cannot be opened, so report code can select `name` either way.
  const char* fallback;
};
constexpr FontResource kFontResources[] = {
    {"FuturaBT-Light", "Helvetica"},        {"FuturaLtCn-Italic", "Helvetica-Oblique"},
    {"FuturaBT-Medium", "Helvetica"},       {"FuturaBT-Heavy", "Helvetica-Bold"},
    {"Unitus-Black", "Helvetica-Bold"},
};

// Written as "/Helvetica ScreencodeISO def": the procedure leaves the name and the re-encoded font
// on the stack, def consumes both, and the face is from then on known re-encoded under its own
// name.
constexpr const char* kReencodedFonts[] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Courier", "Courier-Bold",
    "Courier-Oblique", "Times", "Times-Bold", "Times-Oblique",
};

std::string fontProgramPath(const char* name) {
  return qm_field::trimmedBlanks(qm_progDevice()) + "/printer/fonts/" + name + ".ps";
}

// Copies the font program into the spool; false when it cannot be read.
bool copyFontProgram(ViewRecord* view, const std::string& path) {
  const PlainStream program = qm_OpenStream(path.c_str(), "re");
  if (!program) return false;
  char buffer[4096];
  std::size_t read = 0;
  // Starts as true so that an empty program adds no newline of its own.
  bool endsWithLine = true;
  while ((read = std::fread(buffer, 1, sizeof buffer, program.get())) > 0) {
    std::fwrite(buffer, 1, read, view->report.spool);
    endsWithLine = buffer[read - 1] == '\n';
  }
  // Without this newline the %%EndResource comment would be glued to the program's last line, and
  // structuring comments count only at the start of a line.
  if (!endsWithLine) std::fputc('\n', view->report.spool);
  return true;
}

// The resource comments enclose either the copied program or a one-line substitute. The substitute
// calls psp_definefont with ISO1252Encoding, so the prolog that defines both must already be in
// the spool.
void writeFontResource(ViewRecord* view, const FontResource& font) {
  qm_report::spoolf(view, "%%%%BeginResource: font %s\n", font.name);
  const std::string path = fontProgramPath(font.name);
  if (!copyFontProgram(view, path)) {
    ctrace(1, _gtprintf("postscript_definefonts: Schriftprogramm fehlt: %s", path.c_str()));
    qm_report::spoolf(view, "/%s /%s ISO1252Encoding psp_definefont\n", font.name,
                      font.fallback);
  }
  qm_report::spoolLine(view, "%%EndResource");
}

int fontSize(const ViewRecord* view) { return view->report.fontSize; }
// A hundredth of the font size, for the HPGL/2 SI command: size 12 becomes 0.12 and is written as
// 0.120.
double scaledSize(const ViewRecord* view) { return static_cast<float>(fontSize(view)) * 0.01f; }

}  // namespace

namespace {

// The font selection line of a style, size and family in the spool, kept
// for the last few combinations (reports switch between a handful of
// fonts line by line). The line depends on the locale's decimal point, so
// that is part of the key.
struct FontLine {
  // An unfilled slot keeps style -1, which matches no lookup because qmRp_ApplyFont searches with
  // styles 1 to 4 alone.
  std::int16_t style = -1, size = 0;
  char point = 0;
  std::string family, bytes;
};
constexpr std::size_t kFontLinesKept = 8;
FontLine fontLines[kFontLinesKept];
// The slot the next miss overwrites. It moves round the ring, so the line composed longest ago
// goes first, however recently it was used.
std::size_t nextFontLine = 0;
// The slot of the latest hit or miss, where the next search begins.
std::size_t lastFontLine = 0;

// Builds the PostScript selection and its HPGL/2 shadow line together. Style 1 with Helvetica at
// size 12 gives "/Helvetica-Bold findfont 12 scalefont setfont", then
// "%HPGL2>SD6,7;SI0.120,0.120;". Styles 2 and 4 share the upright face; a style outside 1 to 4
// gives an empty line.
std::string composeFontLine(const char* family, int size, double si, std::int16_t style) {
  const char* format = nullptr;
  switch (style) {
    case 1: format = "/%s-Bold findfont %d scalefont setfont\n%%HPGL2>SD6,7;SI%.3f,%.3f;\n"; break;
    case 2:
    case 4: format = "/%s findfont  %d scalefont setfont\n%%HPGL2>SD6,0;SD5,0;SI%.3f,%.3f;\n"; break;
    case 3:
      format = "/%s-Oblique findfont  %d scalefont setfont\n%%HPGL2>SD5,1;SI%.3f,%.3f;\n";
      break;
    default: return {};
  }
  // The first pass measures, so a family name of any length fits. The second may write size() + 1
  // bytes because its terminator lands on the string's own closing null.
  const int length = std::snprintf(nullptr, 0, format, family, size, si, si);
  if (length <= 0) return {};
  std::string line(static_cast<std::size_t>(length), '\0');
  std::snprintf(line.data(), line.size() + 1, format, family, size, si, si);
  return line;
}

}  // namespace

// Works from the style, family and size stored in the report. For styles 1 to 4 a complete
// selection goes out even when a setter below changed just one of the three.
void qmRp_ApplyFont(ViewRecord* view) {
  if (view == nullptr) return;
  const std::int16_t style = view->report.fontStyle;
  // Styles 11 and 12 mark underlining on and off with a PostScript comment; the font last selected
  // in the spool stays in force.
  if (style == 11) {
    qm_report::spoolLine(view, "%%Setze Unterstrich AN");
    return;
  }
  if (style == 12) {
    qm_report::spoolLine(view, "%%Setze Unterstrich AUS");
    return;
  }
  if (style < 1 || style > 4) return;
  const char* family = view->report.fontFamily;
  // Bounded by the field size, for a family that fills the field without a terminator.
  const std::size_t familyLength = strnlen(family, sizeof view->report.fontFamily);
  const char pointChar = qm_report::decimalPointChar();
  const std::int16_t size = view->report.fontSize;
  const auto matches = [&](const FontLine& kept) {
    return kept.style == style && kept.size == size && kept.point == pointChar &&
           kept.family.size() == familyLength &&
           std::memcmp(kept.family.data(), family, familyLength) == 0;
  };
  // From the line used last on: reports switch back and forth between few.
  for (std::size_t step = 0; step < kFontLinesKept; ++step) {
    // Wraps round the ring: with 6 as the last slot the search visits 6, 7, 0, 1 and so on up to
    // 5.
    const std::size_t k = (lastFontLine + step) % kFontLinesKept;
    if (matches(fontLines[k])) {
      lastFontLine = k;
      qm_report::spoolBytes(view, fontLines[k].bytes.data(), fontLines[k].bytes.size());
      return;
    }
  }
  const std::string familyText(family, familyLength);
  // Taken before nextFontLine moves on, so the next search starts at the slot filled here.
  lastFontLine = nextFontLine;
  FontLine& line = fontLines[nextFontLine];
  nextFontLine = (nextFontLine + 1) % kFontLinesKept;
  line.bytes = composeFontLine(familyText.c_str(), fontSize(view), scaledSize(view), style);
  line.family = familyText;
  // A multi-byte decimal point is never reused.
  line.style = pointChar != '\0' ? style : std::int16_t{-1};
  line.size = size;
  line.point = pointChar;
  qm_report::spoolBytes(view, line.bytes.data(), line.bytes.size());
}

void qmRp_Fonttype(const char* family, ViewRecord* view) {
  if (view == nullptr) return;
  const std::string name = qm_field::orEmpty(family);
  qm_field::fillTerminated(view->report.fontFamily, name.empty() ? "Helvetica" : name.c_str());
  qmRp_ApplyFont(view);
}

// Size 0 stands for the program-wide Print_Fontsize; qmRp_InitPage relies on this for the first
// page.
void qmRp_Fontsize(short size, ViewRecord* view) {
  if (view == nullptr) return;
  view->report.fontSize = size != 0 ? size : talvosys.Print_Fontsize;
  qmRp_ApplyFont(view);
}

// The style is stored unchecked; qmRp_ApplyFont decides what, if anything, is written for it.
void qmRp_Fontmode(short style, ViewRecord* view) {
  if (view == nullptr) return;
  view->report.fontStyle = style;
  qmRp_ApplyFont(view);
}

// Has to follow the prolog, because the definitions call ScreencodeISO and psp_definefont and name
// ISO1252Encoding.
void postscript_definefonts(ViewRecord* view) {
  if (view == nullptr || view->report.spool == nullptr) return;
  qm_report::spoolLine(view, "%");
  qm_report::spoolLine(view, "%");
  for (const FontResource& font : kFontResources) writeFontResource(view, font);
  for (const char* font : kReencodedFonts) qm_report::spoolf(view, "/%s ScreencodeISO def\n", font);
  // Unitus-Medium has no entry in the resource table, so it is derived from Helvetica-Bold
  // directly.
  qm_report::spoolLine(view, "/Unitus-Medium /Helvetica-Bold ISO1252Encoding psp_definefont");
}

void qmRp_PushPostscript(Widget, ViewRecord* view) { qm_report::spoolLine(view, "GS"); }

void qmRp_PopPostscript(Widget, ViewRecord* view) { qm_report::spoolLine(view, "GR"); }

// Turns the axes a quarter counter-clockwise, then shifts the origin along the turned y axis by
// the paper height, which brings the page back onto the sheet. A height of 8.27 inches at 72
// points per inch gives "0 -595 translate".
void qmRp_Rotate90(Widget, ViewRecord* view) {
  if (view == nullptr) return;
  qm_report::spoolf(view, "90 rotate\n0 -%d translate\n",
                    static_cast<int>(view->report.paperHeight * view->report.pointsPerInch));
}

void qmRp_WritePageSetup(ViewRecord* view) {
  if (view == nullptr || view->report.spool == nullptr) return;
  // The page eject and the page device reset colour, width and dash: the
  // next figure must write its whole pen.
  qmRp_ForgetPen();
  const ReportState& report = view->report;
  const int width = static_cast<int>(report.pointsPerInch * report.paperWidth);
  const int height = static_cast<int>(report.pointsPerInch * report.paperHeight);
  // paperWidth is the long side in landscape, but the device is told the upright sheet, so the
  // sides are swapped back: 11.69 by 8.27 inches gives 595 by 841 points.
  const int shortSide = report.landscape ? height : width;
  const int longSide = report.landscape ? width : height;
  qm_report::spoolf(view,
                    "%%\n%%%%Page: %d %d\n%%%%PageOrientation: %s\n"
                    "%%%%PageBoundingBox: 0 0 %d %d\n%%\n%%%%BeginSetup\n"
                    "%%%%BeginFeature: *PageSize %s\n%%\n",
                    report.pageCount + 1, report.pageCount + 1,
                    report.landscape ? "Landscape" : "Portrait", shortSide, longSide,
                    qm_field::text(report.paper).c_str());
  if (!(report.outputMode == 3 && report.conversion == 2)) {
    qm_report::spoolf(view,
                      "%% \n"
                      "%% Wichtig für die ordentliche Orientierung der ps2pdf Routine.\n"
                      "%% Zudem orientieren sich die ppd-Dateien an dieser Zeile.\n"
                      "%% Hiernach wird die Papiergröße/Boundingbox eingestellt.\n"
                      "%% >> ACHTUNG: Wenn bei Umstellung der Orientierung\n"
                      "%% >> Landscape/Portrait Ränder vom Bild abgeschnitten werden,\n"
                      "%% >> entfernen Sie die untere Zeile.\n"
                      "<</PageSize[%d %d]/ImagingBBox null>>setpagedevice\n%%\n",
                      shortSide, longSide);
  }
  qm_report::spoolLine(view, "%%EndFeature");
  qm_report::spoolLine(view, "%%EndSetup");
  // Page eject and setpagedevice put the colour back to its default, so it is written again. The
  // font survives both and needs no repeat. The line uses the K procedure, so writeProcedures must
  // have run.
  if (report.colourName[0] != '\0') qmRp_WriteColourLine(view, report.colourName);
}

// The count rises before the set-up because qmRp_WritePageSetup prints pageCount + 1: leaving page
// 1 makes the count 1 and the new page "2 2".
void FormFeedPage(Widget, ViewRecord* view) {
  if (view == nullptr) return;
  ++view->report.pageCount;
  qm_report::spoolLine(view, "SP");
  qmRp_WritePageSetup(view);
  view->report.line = 0.0f;
}

// SP ejects the last page, which no FormFeedPage has closed. The final escape sequence leaves the
// HPGL/2 mode that writeHpglJobHeader entered.
void qmRp_WriteTrailer(ViewRecord* view) {
  if (view == nullptr) return;
  qm_report::spoolf(view, "SP\n%%%%Trailer\n%%%%EOF\n%%HPGL2>SP0;\n%%HPGL2>PU0,0;\n");
  if (view->report.copies > 1) qm_report::spoolLine(view, "%HPGL2>EC;");
  qm_report::spoolf(view, "%%HPGL2>PG;\n%%HPGL2>\33%%0A\n");
  qm_report::reportUnshownCharacters();
}
