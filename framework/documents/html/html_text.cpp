// The HTML writer's content functions: printed text, headings, font and
// alignment tags, tables and text cells, nested sub items, message blocks,
// the watermark and the framed blocks (shadow frame, info block, left
// header). All write through HPrint's channel.
#include "qm_html.h"

#include "html_state.h"
#include "qm_colour_functions.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"

#include <string>

namespace {

// A null pointer becomes an empty view, because building a string_view from null is undefined. The
// functions that take texts through here therefore treat null like "".
std::string_view viewOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Tabs as "&nbsp;" and line feeds as "<br>", appended to `out`.
void appendPrinted(std::string& out, std::string_view text) {
  // `start` marks the first byte not yet copied, so plain runs are appended whole. For "a\tb\n",
  // i=1 appends "a" and "&nbsp;" and sets start to 2; i=3 appends "b" and "<br>" and sets start to
  // 4.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\t' && text[i] != '\n') continue;
    out.append(text.substr(start, i - start));
    out.append(text[i] == '\t' ? "&nbsp;" : "<br>");
    start = i + 1;
  }
  // When the text ends in a tab or line feed, start equals text.size(); substr accepts that
  // position and gives an empty tail.
  out.append(text.substr(start));
}

// Indexed by the alignment number: 0 left, 1 centre, 2 right, the same numbering as qmHtm_Align.
// Each entry begins with a space because it is appended directly after "<td" or another attribute.
const char* const kAlignments[] = {
    " style=\"vertical-align: top;horizontal-align: left;\"",
    " style=\"vertical-align: top;horizontal-align: center;\"",
    " style=\"vertical-align: top;horizontal-align: right;\"",
};

// One text cell as qmHtm_TextCell writes it, appended to `out`.
void appendTextCell(std::string& out, short bold, std::string_view text) {
  // The cell is complete in itself, with its three fonts opened and closed here. The text is
  // neither converted nor escaped at this point: German letters are the caller's job, and markup
  // characters pass through as tags, which is why the cover letter runs names through htmlEscaped
  // first.
  out += "<td";
  out += kAlignments[0];
  out += "><font size=";
  out += std::to_string(modul_basisfontsize);
  out += "><font color=\"#000022\"><font face=\"arial, helvetica\">";
  if (bold) out += "<b>";
  appendPrinted(out, text);
  if (bold) out += "</b>";
  out += "</font></font></font></td>";
}

void writePrinted(std::string_view text, bool convert) {
  // The buffer is static so that its capacity is reused between calls; calls must therefore not
  // overlap, for instance from two threads.
  static std::string out;
  out.clear();
  appendPrinted(out, convert ? std::string_view(htmlConverted(text)) : text);
  htmlWrite(out);
}

// Opens three font elements, which one closeFonts call must balance.
void writeBaseFont(const char* face) {
  HPrint("<font face=\"%s\">", face);
  HPrint("<font color=\"%s\">", "#000000");
  HPrint("<font size=%d>", modul_basisfontsize);
}

void closeFonts() { htmlWrite("</font></font></font>"); }

// Leaves the font element open; the "</font>" in qmHtm_EndSubItem closes it. Depth 1 is the
// lightest grey, 2 is darker, and all other depths are black.
void writeSubItemColour(int depth) {
  const char* colour = depth == 1 ? "#666666" : depth == 2 ? "#444444" : "#000000";
  HPrint("<font color=\"%s\">", colour);
}

void writeMessageBlock(const char* colour, const char* first, const char* second,
                       const char* third) {
  HPrint("<font color=\"%s\">", colour);
  HPrint("<font face=\"%s\">", "arial, helvetica");
  HPrint("<font size=%d>", modul_tinyfontsize);
  // The block opens its div by hand, so the kind is recorded as qmHtm_Align would do it; a
  // following qmHtm_EndAlign then writes "</div>".
  htmlState().alignment = 0;
  htmlWrite("<div align=left><br><b>");
  writePrinted(std::string(viewOf(first)) + ",", true);
  htmlWrite("<br>");
  writePrinted(std::string(viewOf(second)) + ",", true);
  htmlWrite("<br></b>");
  // The appended line feed goes through appendPrinted and reaches the page as "<br>". A null text
  // still yields its "," or break.
  writePrinted(std::string(viewOf(third)) + "\n", true);
  closeFonts();
}

// "<p>", a small table and its first row's picture cell.
void openPictureRow(const char* image) {
  // Only the picture cell is closed here. The row and the table stay open, so the caller adds its
  // cells and ends with "</tr></table>".
  htmlWrite("<p>");
  htmlWrite(htmlTableOpening("", 6));
  htmlWrite("<tr>");
  qmHtm_BeginTableColumn("", 0);
  htmlWrite(image);
  htmlWrite("</td>");
}

// A cell of printed text in the base font ("arial, helvetica").
void writeItemTextCell(const char* text, bool bold) {
  qmHtm_BeginTableColumn("", 0);
  writeBaseFont("arial, helvetica");
  if (bold) htmlWrite("<b>");
  qmHtm_Print(text);
  if (bold) htmlWrite("</b>");
  closeFonts();
  htmlWrite("</td>");
}

void writeShadowCell(const char* picture) {
  // The picture is the background of an empty cell, so it adds no content of its own.
  qmHtm_BeginTableColumn(_AddPICURL(picture), 0);
  htmlWrite("</td>");
}

// A row of text cells written in one piece.
void writeRow(std::initializer_list<std::pair<short, const char*>> cells, bool convert) {
  static std::string row;
  row.assign("<tr>");
  // htmlConverted reuses one buffer, so each text is appended to the row before the next one is
  // converted. Converting all cells first would leave them all showing the last text.
  for (const auto& [bold, text] : cells)
    appendTextCell(row, bold, convert ? std::string_view(htmlConverted(viewOf(text))) : viewOf(text));
  row += "</tr>";
  htmlWrite(row);
}

}  // namespace

// --- Text ------------------------------------------------------------------------------------

void qmHtm_Print(const char* text) { writePrinted(viewOf(text), true); }
void qmHtm_PrintWithoutLanguage(const char* text) { writePrinted(viewOf(text), true); }
// Converts the letters but keeps tabs and line feeds as they are, unlike qmHtm_Print; qmHtm_Stream
// passes the bytes on with no change at all.
void qmHtm_Out(const char* text) { htmlWrite(htmlConverted(viewOf(text))); }
void qmHtm_Stream(const char* text) { htmlWrite(viewOf(text)); }

void qmHtm_Header(short level, const char* text) {
  // In print mode, or for a level outside 1 to 4 such as 5, the heading becomes plain bold text
  // without a line break of its own.
  if (HTML_PrintMode || level < 1 || level > 4) {
    htmlWrite("<b>");
    qmHtm_Print(text);
    htmlWrite("</b>");
    return;
  }
  HPrint("<h%d>", level);
  qmHtm_Print(text);
  HPrint("</h%d>\n", level);
}

void qmHtm_Absatz(const char* title, const char* text) {
  htmlWrite("<p><b>");
  writePrinted(std::string(viewOf(title)) + "\n", true);
  htmlWrite("</b>");
  qmHtm_Print(text);
}

void qmHtm_NewBreak() { htmlWrite("<br>"); }
void qmHtm_NewLine() { htmlWrite("<p>"); }
void qmHtm_BoldOn() { htmlWrite("<b>"); }
void qmHtm_BoldOff() { htmlWrite("</b>"); }
// "<i>": the two-letter "<it>" is no HTML element.
void qmHtm_ItalicOn() { htmlWrite("<i>"); }
void qmHtm_ItalicOff() { htmlWrite("</i>"); }
void qmHtm_SetFontSize(int size) { HPrint("<font size=%d>", size); }
void qmHtm_SetFontFace(const char* face) { HPrint("<font face=\"%s\">", face ? face : ""); }
void qmHtm_SetFontColor(const char* colour) { HPrint("<font color=\"%s\">", colour ? colour : ""); }
// Closes one font element, so each size, face or colour setter needs its own call; the cover
// letter sets three and ends three.
void qmHtm_EndFontAttr() { htmlWrite("</font>"); }
void qmHtm_StepRight() { htmlWrite("<ul>"); }
void qmHtm_StepLeft() { htmlWrite("</ul>"); }
void qmHtm_HorizontalLine() { htmlWrite("<br><hr width=100%>"); }

void qmHtm_Align(short kind) {
  // Only the latest kind is remembered, not a stack. After kinds 1 and then 0, two qmHtm_EndAlign
  // calls would both write "</div>", so different alignments must not be nested. Kinds other than
  // 0, 1 and 2 write nothing at either end.
  htmlState().alignment = kind;
  if (kind == 0) htmlWrite("<div align=left>");
  if (kind == 1) htmlWrite("<center>");
  if (kind == 2) htmlWrite("<div align=right>");
}

void qmHtm_EndAlign() {
  const short kind = htmlState().alignment;
  if (kind == 0 || kind == 2) htmlWrite("</div><br>");
  if (kind == 1) htmlWrite("</center><br>");
}

// --- Tables -----------------------------------------------------------------------------------

void qmHtm_InitTable(const char* background, short cellPadding) {
  htmlWrite(htmlTableOpening(viewOf(background), cellPadding));
}

void qmHtm_BeginTableRow() { htmlWrite("<tr>"); }
void qmHtm_CloseTableRow() { htmlWrite("</tr>"); }
// Closes the row but not a cell, so an open cell needs qmHtm_CloseTableColumn first. The
// qmHtm_TRow functions write whole rows and go directly between qmHtm_InitTable and
// qmHtm_FinishTable.
void qmHtm_NextTableRow() { htmlWrite("</tr><tr>"); }
void qmHtm_CloseTableColumn() { htmlWrite("</td>"); }
void qmHtm_FinishTable() { htmlWrite("</table>"); }

void qmHtm_BeginTableColumn(const char* background, short alignment) {
  const std::string_view colour = viewOf(background);
  // A number outside 0 to 2 gives a cell without a style instead of reading past the array.
  const char* align = alignment >= 0 && alignment <= 2 ? kAlignments[alignment] : "";
  htmlWrite("<td");
  if (!colour.empty()) {
    // "#F8F8F8" is written as a colour, while "shadow_rb.jpg" would be written as a picture. An
    // empty or null background gives no attribute.
    htmlWrite(colour[0] == '#' ? " BGCOLOR=\"" : " BACKGROUND=\"");
    htmlWrite(colour);
    htmlWrite("\"");
  }
  htmlWrite(align);
  htmlWrite(">");
}

void qmHtm_NextTableColumn(const char* background, short alignment) {
  htmlWrite("</td>");
  qmHtm_BeginTableColumn(background, alignment);
}

void qmHtm_TextCell(short bold, const char* text) {
  static std::string cell;
  cell.clear();
  // The text goes in without letter conversion, unlike in qmHtm_TRow2Col, and the cell needs a row
  // that is already open.
  appendTextCell(cell, bold, viewOf(text));
  htmlWrite(cell);
}

void qmHtm_TRow2Col(short b1, const char* t1, short b2, const char* t2) {
  writeRow({{b1, t1}, {b2, t2}}, true);
}
void qmHtm_TRow3Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3) {
  writeRow({{b1, t1}, {b2, t2}, {b3, t3}}, true);
}
void qmHtm_TRow4Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3,
                    short b4, const char* t4) {
  writeRow({{b1, t1}, {b2, t2}, {b3, t3}, {b4, t4}}, true);
}
void qmHtm_TRow5Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3,
                    short b4, const char* t4, short b5, const char* t5) {
  writeRow({{b1, t1}, {b2, t2}, {b3, t3}, {b4, t4}, {b5, t5}}, true);
}
void qmHtm_TRow6Col(short b1, const char* t1, short b2, const char* t2, short b3, const char* t3,
                    short b4, const char* t4, short b5, const char* t5, short b6, const char* t6) {
  writeRow({{b1, t1}, {b2, t2}, {b3, t3}, {b4, t4}, {b5, t5}, {b6, t6}}, true);
}
void qmHtm_TRow2Col_Data(short b1, const char* t1, short b2, const char* t2) {
  // Passing false skips only the letter conversion; tabs and line feeds are still replaced.
  writeRow({{b1, t1}, {b2, t2}}, false);
}

// --- Lists and items ------------------------------------------------------------------------------

void qmHtm_BeginSubItem(const char* title) {
  // The depth is raised before the colour is chosen, so an outermost item gets depth 1 and
  // "#666666". Each call needs one qmHtm_EndSubItem, or later items take the wrong colour.
  writeSubItemColour(++htmlState().subItemDepth);
  htmlWrite("<ul>\n\n<li>");
  qmHtm_Print(title);
  htmlWrite("</li>");
}

void qmHtm_EndSubItem() {
  --htmlState().subItemDepth;
  htmlWrite("</ul>\n</font>");
}

void qmHtm_BeginNewItem(const char* date, const char* title) {
  if (!qm_BeforeDate(date ? date : "")) {
    qmHtm_BeginSubItem(title);
    return;
  }
  // Both branches raise the depth once and leave one font and one list open, so qmHtm_EndNewItem
  // can close either form the same way.
  writeSubItemColour(++htmlState().subItemDepth);
  htmlWrite("<ul>\n");
  HPrint("\n<img SRC=\"%s/new.gif\" TITLE=\"'New to %s'\" BORDER=0><li>%s</li>",
         htmlState().pictureDirectory.c_str(), date, htmlConverted(viewOf(title)).c_str());
}

void qmHtm_EndNewItem() { qmHtm_EndSubItem(); }

void qmHtm_SubItem(const char* term, const char* text) {
  htmlWrite("<ul>");
  HPrint("<font face=\"%s\">", "arial, helvetica");
  HPrint("<font size=%d>", modul_basisfontsize);
  HPrint("<font color=\"%s\">", "#888888");
  htmlWrite("<b>");
  // The two tabs become two "&nbsp;", which separate the term from its text.
  writePrinted(std::string(viewOf(term)) + "\t\t", true);
  // This ends only the grey colour; face and size stay open for the text, and closeFonts later
  // ends them with the black colour.
  htmlWrite("</b></font>");
  HPrint("<font color=\"%s\">", "#000000");
  qmHtm_Print(text);
  closeFonts();
  htmlWrite("</ul>");
}

void qmHtm_Item(const char* term, const char* text) {
  openPictureRow(_gtprintf("<img SRC=\"%s/green.gif\" HSPACE=10 align=BOTTOM>",
                           htmlState().pictureDirectory.c_str()));
  writeItemTextCell(term, true);
  htmlWrite("</tr><tr>");
  // The empty cell sits under the picture, so the text lines up below the term in the second
  // column.
  qmHtm_BeginTableColumn("", 0);
  htmlWrite("</td>");
  writeItemTextCell(text, false);
  htmlWrite("</tr></table>");
}

void qmHtm_IconedItem(const char* picture, const char* text) {
  openPictureRow(_gtprintf("<img SRC=\"%s\" align=BOTTOM>", picture ? picture : ""));
  writeItemTextCell(text, false);
  htmlWrite("</tr></table>");
}

// --- Blocks -------------------------------------------------------------------------------------

void qmHtm_DispError(const char* first, const char* second, const char* third) {
  writeMessageBlock("#FF0000", first, second, third);
}

void qmHtm_DispProcess(const char* first, const char* second, const char* third) {
  writeMessageBlock("#008800", first, second, third);
}

void qmHtm_Zitat(const char* quotation, const char* source) {
  htmlState().alignment = 2;
  htmlWrite("<div align=right>");
  HPrint("<font color=\"%s\">", "#FF0000");
  HPrint("<font size=%d>", modul_basisfontsize);
  qmHtm_Print(quotation);
  htmlWrite("</font>");
  HPrint("<font size=%d>", modul_tinyfontsize);
  qmHtm_Print(source);
  // The first size was closed after the quotation, so these two tags end the second size and the
  // red colour.
  htmlWrite("</font></font></div><br>");
}

void qmHtm_DispWatermark(const char* picture, int x, int y, const char* title,
                         const char* address) {
  if (HTML_PrintMode) return;
  HPrint("<DIV CLASS=\"jsbrand\" ID=\"jsbrand\" STYLE=\"position:absolute;top:%d;left:%d;"
         "visibility:show;\" zIndex=\"1000\" ALIGN=\"right\">",
         y, x);
  // One flag decides both the opening and the closing tag, so a null or empty address gives a
  // picture without a link.
  const bool link = address != nullptr && *address != '\0';
  if (link) HPrint("<A HREF=\"%s\" TARGET=\"_top\">", address);
  HPrint("<IMG SRC=\"%s\" TITLE=\"%s\" BORDER=\"0\">", _AddPICURL(picture),
         htmlConverted(viewOf(title)).c_str());
  if (link) htmlWrite("</A>");
  htmlWrite("</DIV>");
}

void qmHtm_BeginShadow() {
  if (HTML_PrintMode) return;
  htmlWrite(htmlTableOpening("#FFFFFF", 6));
  htmlWrite("<tr>");
  // The cell stays open to take the framed content. qmHtm_EndShadow closes it and completes a two
  // by two table: content and right edge, then bottom edge and corner. Both test HTML_PrintMode,
  // so it must not change between them.
  qmHtm_BeginTableColumn("#FFFFFF", 0);
}

void qmHtm_EndShadow() {
  if (HTML_PrintMode) return;
  htmlWrite("</td>");
  writeShadowCell("shadow_right2.jpg");
  htmlWrite("</tr><tr>");
  writeShadowCell("shadow_bottom.jpg");
  writeShadowCell("shadow_rb.jpg");
  htmlWrite("</tr></table>");
}

void qmHtm_BeginTextInfoBlock() {
  htmlWrite("<ul>");
  qmHtm_BeginShadow();
  const char* background = HTML_PrintMode ? "#FFFFFF" : "#F8F8F8";
  htmlWrite(htmlTableOpening(background, 10));
  htmlWrite("<tr>");
  qmHtm_BeginTableColumn(background, 0);
  writeBaseFont("Arial,Helvetica");
  // The inner list exists only outside print mode, and qmHtm_EndTextInfoBlock repeats the test to
  // close it. The outer list is written in both modes.
  if (!HTML_PrintMode) htmlWrite("<ul>");
}

void qmHtm_EndTextInfoBlock() {
  if (!HTML_PrintMode) htmlWrite("</ul>");
  closeFonts();
  htmlWrite("</td></tr></table>");
  // The inner table must be closed before this call, because it stands inside the shadow's content
  // cell.
  qmHtm_EndShadow();
  htmlWrite("</ul>\n<br>");
}

void qmHtm_LeftHeader(const char* text) {
  qmHtm_BeginShadow();
  htmlWrite(htmlTableOpening("#DDDDFF", 8));
  htmlWrite("<tr>");
  qmHtm_BeginTableColumn("#DDDDFF", 0);
  writeBaseFont("Arial,Helvetica");
  htmlWrite("<b>");
  // Tags in the text take effect, as with the cover letter's "<b>" and "<br>". Unlike the info
  // block, this header opens and closes everything itself.
  qmHtm_Print(text);
  htmlWrite("</b>");
  closeFonts();
  htmlWrite("</td></tr></table>");
  qmHtm_EndShadow();
}
