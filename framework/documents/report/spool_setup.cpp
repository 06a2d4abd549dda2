// The head of the spool: qmRp_InitPage computes the page of the report and
// writes everything before the first page's content (document header,
// prolog, fonts, procedure set, HPGL/2 job header, page 1 set-up, font and
// colour). Report texts reach the spool in its font encoding: the
// punctuation of code page 1252 at 0x80 to 0x9F, the letters of ISO-8859-15
// from 0xA0 on (the euro sign at 0xA4); both encodings of the prolog say so.
#include "qm_report.h"

#include "report_spool.h"

#include "qm_client.h"
#include "qm_dates.h"
#include "qm_fields.h"
#include "qm_probes.h"
#include "qm_system.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kPointsPerInch = 72.0f;
// Column and line density serve computePage alone, to turn the printable inches into the report's
// text grid.
constexpr float kColumnsPerInch = 10.0f;
constexpr float kLinesPerInch = 6.5f;
// The upright face of composeFontLine.
constexpr short kNormalStyle = 2;

// The glyph names of code page 1252 from 32 to 255, with the letters of
// ISO-8859-15 at 0xA4, 0xA6, 0xA8, 0xB4, 0xB8 and 0xBC to 0xBE.
constexpr char kEncodingNames[] =
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft "
    "parenright asterisk plus comma hyphen period slash zero one two three four five six "
    "seven eight nine colon semicolon less equal greater question at A B C D E F G H I J K L "
    "M N O P Q R S T U V W X Y Z bracketleft backslash bracketright asciicircum underscore "
    "grave a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft bar braceright "
    "asciitilde unused "
    "Euro unused quotesinglbase florin quotedblbase ellipsis dagger daggerdbl circumflex "
    "perthousand Scaron guilsinglleft OE unused Zcaron unused unused quoteleft quoteright "
    "quotedblleft quotedblright bullet endash emdash tilde trademark scaron guilsinglright oe "
    "unused zcaron Ydieresis "
    "space exclamdown cent sterling Euro yen Scaron section scaron copyright ordfeminine "
    "guillemotleft logicalnot hyphen registered macron degree plusminus twosuperior "
    "threesuperior Zcaron mu paragraph periodcentered zcaron onesuperior ordmasculine "
    "guillemotright OE oe Ydieresis questiondown Agrave Aacute Acircumflex Atilde Adieresis "
    "Aring AE Ccedilla Egrave Eacute Ecircumflex Edieresis Igrave Iacute Icircumflex "
    "Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis multiply Oslash Ugrave "
    "Uacute Ucircumflex Udieresis Yacute Thorn germandbls agrave aacute acircumflex atilde "
    "adieresis aring ae ccedilla egrave eacute ecircumflex edieresis igrave iacute "
    "icircumflex idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide "
    "oslash ugrave uacute ucircumflex udieresis yacute thorn ydieresis";

// The glyph name of a code of the vector above; "unused" where it has none.
std::string encodingName(int code) {
  // The first word stands for code 32, so code 0x80 finds "Euro". Every call scans from the start,
  // which is why writeProlog keeps the finished text.
  std::istringstream words(kEncodingNames);
  std::string word;
  for (int at = 32; words >> word; ++at)
    if (at == code) return word;
  return "unused";
}

// Where ISO Latin 1 differs from the vector for what the spool holds: the
// straight quote and the grave accent, the punctuation of code page 1252 at
// 0x80 to 0x9F and the ISO-8859-15 letters, three puts a line.
std::string screencodeDifferences() {
  // 42 codes are tried and 37 puts result, because five codes between 0x80 and 0x9F have no glyph.
  std::vector<int> codes = {0x27, 0x60};
  for (int code = 0x80; code <= 0x9F; ++code) codes.push_back(code);
  for (int code : {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE}) codes.push_back(code);
  std::string text;
  int puts = 0;
  for (int code : codes) {
    const std::string name = encodingName(code);
    // Skipping the code leaves the entry of ISO Latin 1 standing in the copied array.
    if (name == "unused") continue;
    char put[64];
    // For 0x80 this gives "dup 16#80 /Euro put". put consumes its array operand, so each dup keeps
    // the array on the stack for the next put and for the final def.
    std::snprintf(put, sizeof put, "dup 16#%02X /%s put", code, name.c_str());
    if (puts > 0) text += puts % 3 == 0 ? "\n  " : " ";
    text += put;
    ++puts;
  }
  return text;
}

// Lists 32 .notdef entries and 224 glyph names, the 256 that a PostScript encoding array needs. A
// name added or dropped in the list would shift every code after it.
void writeEncodingVector(ViewRecord* view) {
  std::ostringstream names;
  for (int code = 0; code < 32; ++code) names << "/.notdef ";
  std::istringstream words(kEncodingNames);
  std::string word;
  while (words >> word) names << '/' << word << ' ';
  std::istringstream all(names.str());
  qm_report::spoolLine(view, "/ISO1252Encoding [");
  std::string line;
  int count = 0;
  while (all >> word) {
    line += (line.empty() ? "" : " ") + word;
    // 256 names at eight a line fill exactly 32 lines, so nothing is left over when the loop ends.
    if (++count % 8 == 0) {
      qm_report::spoolLine(view, line.c_str());
      line.clear();
    }
  }
  qm_report::spoolLine(view, "] def");
  qm_report::spoolLine(view, "");
}

// Stops in the middle of a definition: the puts of screencodeDifferences follow, and
// kPrologAfterScreencode closes it. FID is left out of the copied font dictionary because
// definefont sets its own.
constexpr char kPrologBeforeEncoding[] = R"(%%BeginProlog
% Set up ISO Latin 1 character encoding
/ScreencodeISO {
  dup dup findfont dup length dict begin
    { 1 index /FID ne { def } { pop pop } ifelse } forall
    /Encoding ISOLatin1Encoding 256 array copy
  )";
// definefont leaves the font above the remaining copy of its name, ready for the def that
// postscript_definefonts writes after each call.
constexpr char kPrologAfterScreencode[] = R"( def
  currentdict end definefont
} bind def
%
)";

// psp_definefont takes a new name, a base font and an encoding, and leaves nothing on the stack.
// readpath decodes compact paths up to a tilde: a letter minus 65 holds the byte count of x in
// bits 0 and 1, that of y in bits 2 and 3, and 16 for a line instead of a move. "V05FE" is 21, one
// byte each, so it draws a line by +5 and -2.
constexpr char kPrologAfterEncoding[] = R"(/psp_definefont {
  exch findfont dup length dict begin
    { 1 index /FID ne { def } { pop pop } ifelse } forall
    /Encoding exch def
  currentdict end definefont pop
} bind def

/pathdict 8 dict def
pathdict begin
/rcmd {
  { currentfile read not { 126 exit } if dup 32 gt { exit } if pop } loop
  dup 126 eq { pop -1 } { 65 sub } ifelse
} bind def
/rhex {
  /n exch def 0 n { 8 bitshift currentfile 1 string readhexstring pop 0 get or } repeat
  n 0 gt { dup 1 n 8 mul 1 sub bitshift and 0 ne { 1 n 8 mul bitshift sub } if } if
} bind def
/xcmd {
  dup 3 and rhex exch dup -2 bitshift 3 and rhex exch 16 and
  3 1 roll /y exch y add def /x exch x add def
  0 ne { x y lineto } { x y moveto } ifelse
} bind def
end
/readpath {
  pathdict begin /x 0 def /y 0 def
  { rcmd dup 0 lt { pop exit } if xcmd } loop
  end
} bind def

/languagelevel where { pop } {
  /xshow { exch 0 exch {
      1 string dup 0 4 -1 roll put currentpoint 3 -1 roll show moveto
      2 copy get 0 rmoveto 1 add } forall pop pop } bind def
  /rectangle { 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bind def
  /rectfill { gsave newpath rectangle fill grestore } bind def
  /rectstroke { gsave newpath rectangle stroke grestore } bind def
} ifelse

/psp_lzwfilter { currentfile /ASCII85Decode filter /LZWDecode filter } bind def
/psp_ascii85filter { currentfile /ASCII85Decode filter } bind def
/psp_lzwstring { psp_lzwfilter 1024 string readstring pop } bind def
/psp_ascii85string { psp_ascii85filter 1024 string readstring pop } bind def
/psp_imagedict {
  /psp_kind exch def /psp_height exch def /psp_width exch def
  7 dict dup begin
    /ImageType 1 def /Width psp_width def /Height psp_height def
    /BitsPerComponent psp_kind 3 eq { 1 } { 8 } ifelse def
    /Decode psp_kind 3 eq psp_kind 2 eq or { [0 1] } { [0 1 0 1 0 1] } ifelse def
    /ImageMatrix [1 0 0 1 0 0] def
    /DataSource psp_kind 1 eq { psp_lzwfilter } { psp_ascii85filter } ifelse def
  end
} bind def
%%EndProlog
)";

void writeProlog(ViewRecord* view) {
  // Built once per process, as the text depends on constants alone.
  static const std::string differences = screencodeDifferences();
  // Passed as an argument of "%s" and not as the format, because the PostScript text contains
  // percent signs of its own.
  for (const char* part : {kPrologBeforeEncoding, differences.c_str(), kPrologAfterScreencode})
    qm_report::spoolf(view, "%s", part);
  // Comes between the parts so that ISO1252Encoding is defined before the font definitions name
  // it.
  writeEncodingVector(view);
  qm_report::spoolf(view, "%s", kPrologAfterEncoding);
}

// A short name of the procedure set and its PostScript body; writeProcedures adds the "bd" that
// binds and defines it.
struct Procedure {
  const char* name;
  const char* body;
};
// Report code and the figure writers spool these names literally, so renaming one means changing
// its users too. RS moves back by the full text width to align right, CS by half of it to centre.
constexpr Procedure kProcedures[] = {
    {"GS", "{gsave}"},
    {"GR", "{grestore}"},
    {"SP", "{showpage}"},
    {"n", "{newpath}"},
    {"S", "{stroke}"},
    {"w", "{setlinewidth}"},
    {"lc", "{setlinecap}"},
    {"lj", "{setlinejoin}"},
    {"ml", "{setmiterlimit}"},
    {"sg", "{setgray}"},
    {"SH", "{moveto show}"},
    {"K", "{setrgbcolor}"},
    {"RS", "{moveto dup stringwidth pop neg 0 rmoveto show}"},
    {"CS", "{moveto dup stringwidth pop 2 div neg 0 rmoveto show}"},
    {"DOCLIPBOX",
     "{4 dict begin /y2 exch def /x2 exch def /y1 exch def /x1 exch def newpath x1 y1 moveto "
     "x2 y1 lineto x2 y2 lineto x1 y2 lineto closepath clip end}"},
};

void writeProcedures(ViewRecord* view) {
  const double points = view->report.pointsPerInch;
  qm_report::spoolLine(view, "%");
  qm_report::spoolLine(view, "%");
  // Has to come first, because the definitions after it end in bd.
  qm_report::spoolLine(view, "/bd\t{bind def} bind def");
  // L and M are written apart from the table because they carry the scale. They take x and y in
  // thousandths of an inch: at 72 points per inch 2500 becomes 180. The two exch keep x below y
  // for the operator.
  for (const char* name : {"L", "M"}) {
    qm_report::spoolf(view,
                      "/%s\t{%f mul 1000 div exch %f mul 1000 div exch %s} bd\n", name, points,
                      points, name[0] == 'L' ? "lineto" : "moveto");
  }
  for (const Procedure& procedure : kProcedures)
    qm_report::spoolf(view, "/%s\t%s bd\n", procedure.name, procedure.body);
}

// Has to be the first output of the spool, since "%!PS-Adobe-3.0" identifies a PostScript document
// only at its very start.
void writeDocumentHeader(ViewRecord* view, const std::string& date, const std::string& time) {
  qm_report::spoolf(view,
                    "%%!PS-Adobe-3.0\n%%%%Creator: %s\n%%%%Title: %s\n%%%%Creator: %s\n"
                    "%%%%CreationDate: %s %s\n%%%%Pages: 1\n%%%%PageOrder: Ascend\n"
                    "%%%%EndComments\n%%\n",
                    qm_MandantValue("NAME"), qm_field::text(view->report.title).c_str(),
                    getprogrammversion(), date.c_str(), time.c_str());
}

// The lines start with a percent sign, so a PostScript interpreter passes over them as comments
// while the plotter commands travel in the same spool. The first escape sequence enters HPGL/2,
// and qmRp_WriteTrailer leaves it again.
void writeHpglJobHeader(ViewRecord* view, const std::string& date, const std::string& time) {
  const ReportState& report = view->report;
  const std::string drawing = qm_field::text(talvosys.drawingName);
  const std::string rule(71, '#');
  qm_report::spoolf(view, "%%\n%%HPGL2>\33%%-1B;BP;IN;\n%%\n%%\n");
  qm_report::spoolf(view,
                    "%%HPGL2>@PJL COMMENT %s\n%%HPGL2>@PJL COMMENT Creator: %s\n"
                    "%%HPGL2>@PJL COMMENT Title: %s\n%%HPGL2>@PJL COMMENT Date: %s %s\n"
                    "%%HPGL2>@PJL COMMENT %s\n%%HPGL2>%%\n%%HPGL2>%%\n",
                    rule.c_str(), getprogrammversion(), drawing.c_str(), date.c_str(),
                    time.c_str(), rule.c_str());
  qm_report::spoolf(view, "%%HPGL2>@PJL JOB DISPLAY=\"Plot:%s\"\n", drawing.c_str());
  qm_report::spoolf(view, "%%HPGL2>@PJL SET RENDERMODE=%s\n",
                    report.grey ? "GRAYSCALE" : "COLOR");
  qm_report::spoolf(view,
                    "%%HPGL2>@PJL SET PRINTAREA=INKEDAREA\n"
                    "%%HPGL2>@PJL SET PALETTESOURCE=SOFTWARE\n"
                    "%%HPGL2>@PJL ENTER LANGUAGE=HPGL2\n%%HPGL2>DT#,1;\n%%HPGL2>PS;\n");
  if (report.hpglRotate) qm_report::spoolLine(view, "%HPGL2>RO 90;");
  // FT11,1,1 fills with user raster pattern 1, the one writeRasterFill redefines for each new
  // colour. With solidFill set no raster is written, so the fill type has to be the solid one.
  qm_report::spoolf(view, "%%HPGL2>NP8;\n%%HPGL2>CR;\n%%HPGL2>WU0;\n%%HPGL2>TR0;\n%%HPGL2>%s\n",
                    report.solidFill ? "FT1;" : "FT11,1,1;");
  // Pen 1 is the pen whose colour and width the PC1 and PW commands of the figures set.
  qm_report::spoolLine(view, "%HPGL2>SP1;");
}

// Works from the printer margins that takeDefinition stored in millimetres, already shifted by the
// client's offsets, so qmRp_Init has to run before the page is computed.
void computePage(ReportState& report) {
  if (report.paper[0] == '\0') qm_field::fillTerminated(report.paper, "A4");
  // A density of 0 would lighten every colour to white in qmRp_LightenedColour.
  if (report.colourDensity == 0) report.colourDensity = 100;
  if (report.copies == 0) report.copies = 1;
  report.pageCount = 0;
  // The long side first: a name without one becomes "A4" before the short
  // side is read, so that both sides are A4's.
  const auto longSide = static_cast<float>(qmVw_getPaperSideInch(report.paper, 1));
  const auto shortSide = static_cast<float>(qmVw_getPaperSideInch(report.paper, 0));
  // Width and height follow the reader's view of the page, so landscape makes the long side the
  // width; qmRp_WritePageSetup swaps them back for the sheet.
  report.paperWidth = report.landscape ? longSide : shortSide;
  report.paperHeight = report.landscape ? shortSide : longSide;
  const auto inches = [](float millimetres) {
    return static_cast<float>(millimetres / kReportMillimetresPerInch);
  };
  report.marginLeft = inches(report.printerMarginLeft);
  report.marginRight = inches(report.printerMarginRight);
  report.marginTop = inches(report.printerMarginTop);
  report.marginBottom = inches(report.printerMarginBottom);
  // Paper sides and margins are both in inches by now; subtracting the printer's millimetres here
  // would give nonsense.
  report.printableWidth = report.paperWidth - report.marginLeft - report.marginRight;
  report.printableHeight = report.paperHeight - report.marginTop - report.marginBottom;
  // A printable width of 7 inches gives 70 columns, and a printable height of 10 inches gives 65
  // lines. Fractions are kept.
  report.columns = report.printableWidth * kColumnsPerInch;
  report.linesPerPage = report.printableHeight * kLinesPerInch;
  report.printed = 0;
}

}  // namespace

// The order of the writers is fixed by what each one uses: the fonts need the prolog's procedures,
// and the page set-up needs K from the procedure set for its colour line.
void qmRp_InitPage(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return;
  ReportState& report = view->report;
  report.plotScale = 100.0f;
  // Has to be set before writeProcedures and qmRp_WritePageSetup, which scale the coordinates and
  // the paper size with it.
  report.pointsPerInch = kPointsPerInch;
  report.completedPages = 0;
  report.line = 0.0f;
  computePage(report);

  // Date and time are taken once, so that the PostScript header and the plotter job header carry
  // the same moment.
  const std::string date = qm_GetDate();
  const std::string time = qm_GetTime(3);
  writeDocumentHeader(view, date, time);
  writeProlog(view);
  postscript_definefonts(view);
  writeProcedures(view);
  writeHpglJobHeader(view, date, time);

  // Set before the page set-up, which writes a colour line only when a colour name is present.
  qm_field::fillTerminated(report.colourName, "black");
  qmRp_WritePageSetup(view);
  qm_report::spoolf(view, "%%\n%%\n%% Auflösung\n%%\n");
  // Family and style are stored before the first setter runs, because qmRp_Fontsize already writes
  // a line made of all three values. The setters after it repeat that selection.
  qm_field::fillTerminated(report.fontFamily, "Helvetica");
  report.fontStyle = kNormalStyle;
  qmRp_Fontsize(0, view);
  qmRp_Fonttype("Helvetica", view);
  qmRp_Fontmode(kNormalStyle, view);
  qmRp_WriteColourLine(view, "black");
  // The colour line just above bypassed the pen cache, so the cache is emptied and the first
  // figure writes its whole pen.
  qmRp_ForgetPen();
  report.lineSpacing = 1;
}
