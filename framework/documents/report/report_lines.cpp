// Report line output: text lines with column codes at the current line,
// wrapped texts, the ruler and the margin marker, rules, bands, areas and
// free lines, the text colour and a small stack of text attributes.
#include "qm_report.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_system.h"
#include "report_spool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr double kReportLinesPerInch = 6.5;
constexpr float kDashScale = 10.0f;
constexpr short kRoundEnds = 2;
constexpr std::size_t kWrappedTextLimit = 65535;

float baseline(const ReportState& r) {
  return static_cast<float>(r.printableHeight - r.line / kReportLinesPerInch);
}
// Without a positive line count the height is 0, which avoids the division and leaves the offsets
// built on it at zero.
float reportLineHeight(const ReportState& r) {
  return r.linesPerPage > 0.0f ? r.printableHeight / r.linesPerPage : 0.0f;
}

// A pending line replaces the current line once; 0 means that none is waiting. Callers take it
// after the page check, because qmRp_PageHeader clears it when a new page gets its header.
void takePendingLine(ReportState& r) {
  if (r.pendingLine == 0.0f) return;
  r.line = r.pendingLine;
  r.pendingLine = 0.0f;
}

// A horizontal position: 0 left of the area, the printable width right of it.
float fromX(float millimetres, const ReportState& r) {
  if (millimetres < 0.0f) return 0.0f;
  const float inches = static_cast<float>(millimetres / kReportMillimetresPerInch);
  return std::min(inches, r.printableWidth);
}
// Exactly -1 asks for the right edge of the printable area, and a position beyond that edge is cut
// to it.
float toX(float millimetres, const ReportState& r) {
  const float inches = static_cast<float>(millimetres / kReportMillimetresPerInch);
  return millimetres == -1.0f || inches > r.printableWidth ? r.printableWidth : inches;
}
// A vertical position given from the top of the printable area.
float fromTopEdge(float millimetres, const ReportState& r) {
  // A negative distance means the top edge, and one larger than the area ends at the bottom edge,
  // height 0.
  if (millimetres < 0.0f) return r.printableHeight;
  const float inches = static_cast<float>(millimetres / kReportMillimetresPerInch);
  return r.printableHeight - std::min(inches, r.printableHeight);
}

// The name is copied first, so a colour that points into the report's own colourName stays
// readable while that field is rewritten.
void keepTextColour(ViewRecord* view, const char* colour) {
  const std::string kept = qm_field::orEmpty(colour);
  qmRp_WriteColourLine(view, kept.c_str());
  qm_field::fillTerminated(view->report.colourName, kept);
}

void saveAttributes(const ReportState& r, ReportTextAttributes& a) {
  qm_field::fillTerminated(a.colourName, r.colourName);
  qm_field::fillTerminated(a.fontFamily, r.fontFamily);
  a.fontSize = r.fontSize;
  a.fontStyle = r.fontStyle;
  a.lineSpacing = r.lineSpacing;
}

// Output from a slot that a page check runs has a higher nesting count than the line that caused
// the check, so it saves into the next entry and leaves the outer line's attributes alone. The
// clamp keeps the index inside the array.
int saveDepth() {
  return std::clamp<int>(qmRp_process.pagecheckNesting, 0, kAttributeSaveDepths - 1);
}

// The format with the text in place of its first "%s" ("%%" is one "%").
std::string lineInFormat(std::string_view format, std::string_view text) {
  // The text goes in unread, so percent signs in it stay as they are. "5%% %s" with "abc" gives
  // "5% abc"; a second "%s" or a lone "%" is copied literally.
  std::string out;
  bool placed = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's' && !placed) {
        out += text;
        placed = true;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace

// Copies the line and saves the attributes, lets the page check print footers and headers,
// restores what they changed, then lays out the line and moves down. The order matters: the slots
// run by the check call this function again, and the copy makes the line independent of the
// caller's buffer meanwhile.
void qmRp_String(Widget parent, const char* text, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  // Cut at a character boundary: the layout converts the line.
  const char* source = qm_field::orEmpty(text);
  // Only the text and its NUL are read: the rest of the buffer stays as it is.
  char line[kReportLineSize];
  const std::size_t cut =
      qm_report::characterCut(source, std::strlen(source), kReportLineSize - 1);
  std::memcpy(line, source, cut);
  line[cut] = '\0';
  std::memcpy(qmRp_process.lastPrintedLine, line, cut + 1);

  const int depth = saveDepth();
  saveAttributes(r, qmRp_process.savedAttributes[depth]);
  qmRp_process.lastSaveDepth = static_cast<std::int16_t>(depth);
  qmRp_Pagecheck(parent, view);
  // A deeper value means that a slot printed a line during the check and left its own depth here,
  // so the font, spacing and colour of this line are put back.
  if (qmRp_process.lastSaveDepth > depth) {
    const ReportTextAttributes& a = qmRp_process.savedAttributes[depth];
    qm_field::fillTerminated(r.fontFamily, a.fontFamily);
    r.fontSize = a.fontSize;
    r.fontStyle = a.fontStyle;
    r.lineSpacing = a.lineSpacing;
    qmRp_ApplyFont(view);
    keepTextColour(view, a.colourName);
  }
  // Leaves this call's depth for an enclosing qmRp_String, which compares it with its own after
  // its page check returns.
  qmRp_process.lastSaveDepth = static_cast<std::int16_t>(depth);
  takePendingLine(r);

  // Trailing blanks are dropped only for the layout; lastPrintedLine keeps them. A line of nothing
  // but blanks still takes up a line.
  std::size_t length = cut;
  while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t' ||
                        line[length - 1] == '\n'))
    line[--length] = '\0';
  // The layout gets the height in points, 72 to the inch: a baseline of 8.0 inches becomes 576.
  qmRp_LayoutLine(parent, 0, static_cast<short>(baseline(r) * 72.0f), line, view);
  // Running past the page end is not noticed here but by the page check of the next output.
  r.line += qm_report::lineStep(r);
}

void qmRp_Text(Widget parent, const char* format, const char* text, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  const int size = r.fontSize != 0 ? r.fontSize : talvosys.Print_Fontsize;
  // The wrap width in characters grows as the font shrinks: size 10 on 7.5 printable inches gives
  // 100 / 10 * 7.5 * 1.2 = 90. It is at least 1.
  const int width =
      std::max(1, size > 0 ? static_cast<int>(100.0 / size * r.printableWidth * 1.2) : 1);
  const std::string cut(qm_field::orEmpty(text), std::min(std::strlen(qm_field::orEmpty(text)),
                                                          kWrappedTextLimit));
  // The wrapped text is kept in a string of its own, since each printed line may run slots that
  // wrap texts themselves.
  std::string wrapped = qm_field::orEmpty(qm_ParseString(width, cut.c_str()));
  while (!wrapped.empty() && wrapped.back() == '\n') wrapped.pop_back();
  if (wrapped.empty()) return;
  const std::string_view lineFormat = qm_field::orEmpty(format);
  std::size_t start = 0;
  while (start <= wrapped.size()) {
    const std::size_t end = std::min(wrapped.find('\n', start), wrapped.size());
    const std::string_view line(wrapped.data() + start, end - start);
    // An empty line inside the text only moves down; the next line with text does the page check.
    if (line.empty())
      r.line += qm_report::lineStep(r);
    else
      qmRp_String(parent, lineInFormat(lineFormat, line).c_str(), view);
    start = end + 1;
  }
}

void qmRp_Lineal(Widget parent, ViewRecord* view) {
  std::string marks, numbers, ends;
  // Three digits keep the column apart from the text after it: column 120 gives "\l120|>",
  // "\m12012" and "\r120<|".
  for (int column = 0; column <= 170; column += 10) {
    char code[32];
    std::snprintf(code, sizeof code, "\\l%03d|>", column);
    marks += code;
    std::snprintf(code, sizeof code, "\\m%03d%d", column, column / 10);
    numbers += code;
    std::snprintf(code, sizeof code, "\\r%03d<|", column);
    ends += code;
  }
  for (const std::string* line : {&marks, &numbers, &ends})
    qmRp_String(parent, line->c_str(), view);
}

// The margin is replaced for this one line only; the marker goes through qmRp_String and so also
// moves the current line down.
void qmRp_LeftMarker(Widget parent, ViewRecord* view) {
  if (view == nullptr) return;
  const float margin = view->report.marginLeft;
  view->report.marginLeft = 0.3929273f;
  qmRp_String(parent, "-", view);
  view->report.marginLeft = margin;
}

void qmRp_HorLine(Widget parent, float from, float to, float width, short mode,
                  ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  // Noted before the page check and the black rule, so that following text has the colour set
  // before this call.
  const std::string kept = r.colourName;
  qmRp_Pagecheck(parent, view);
  takePendingLine(r);
  float y = baseline(r);
  // Mode 0 raises the rule a whole line height above the baseline and mode 1 half of one; other
  // modes draw on the baseline.
  if (mode == 0) y += reportLineHeight(r);
  if (mode == 1) y += reportLineHeight(r) / 2.0f;
  qmRp_DrawLine(view, fromX(from, r), y, toX(to, r), y, "black", -1, kDashScale, width,
                kRoundEnds);
  r.line += 0.5f;
  keepTextColour(view, kept.c_str());
}

void qmRp_FillLine(Widget parent, float from, float to, const char* colour, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  qmRp_Pagecheck(parent, view);
  const std::string kept = r.colourName;
  // The band reaches half a line height above and below the baseline. The current line does not
  // move, so text printed next can lie on the band.
  const float y = baseline(r), half = reportLineHeight(r) / 2.0f;
  qmRp_PrintRectangle(view, fromX(from, r), y + half, toX(to, r), y - half,
                      qm_field::orEmpty(colour));
  keepTextColour(view, kept.c_str());
}

// Kind 1 notes the top edge and kind 5 fills down to the current line, but only if the call just
// before had kind 1 or 3. Other kinds are merely remembered, so 1, 3, 5 fills once and a second 5
// draws nothing. The state belongs to the process, not to the view.
void qmRp_FillArea(Widget parent, float from, float to, const char* colour, ViewRecord* view,
                   short kind) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  const short previous = qmRp_process.fillAreaKind;
  qmRp_process.fillAreaKind = kind;
  if (kind == 1) {
    qmRp_process.fillAreaTop = baseline(r) + reportLineHeight(r) / 2.0f;
    return;
  }
  if (kind != 5 || (previous != 1 && previous != 3)) return;
  const std::string kept = r.colourName;
  qmRp_Pagecheck(parent, view);
  const float bottom = baseline(r) + reportLineHeight(r) / 2.0f;
  // Heights grow upward, so the bottom must be the smaller value. If the page check began a new
  // page, the current line may lie above the noted top, and nothing is drawn.
  if (bottom < qmRp_process.fillAreaTop)
    qmRp_PrintRectangle(view, fromX(from, r), qmRp_process.fillAreaTop, toX(to, r), bottom,
                        qm_field::orEmpty(colour));
  keepTextColour(view, kept.c_str());
}

void qmRp_FreeLine(Widget parent, float x1, float y1, float x2, float y2, float width,
                   const char* colour, std::int32_t lineType, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  const std::string kept = r.colourName;
  // The coordinates do not depend on the current line, but the check still runs first so that the
  // line lands on the page the next output belongs to.
  qmRp_Pagecheck(parent, view);
  qmRp_DrawLine(view, fromX(x1, r), fromTopEdge(y1, r), toX(x2, r), fromTopEdge(y2, r),
                qm_field::orEmpty(colour), lineType, kDashScale, width, kRoundEnds);
  keepTextColour(view, kept.c_str());
}

void qmRp_SetFontColor(ViewRecord* view, const char* colour) {
  if (view != nullptr) keepTextColour(view, colour);
}

// Operation 1 saves the attributes and 5 brings back the latest saved ones; others do nothing.
// This stack is separate from the entries qmRp_String saves by depth. A push on a full stack is
// ignored.
void qmRp_PushPopAttributes(Widget, short operation, ViewRecord* view) {
  if (view == nullptr) return;
  ReportState& r = view->report;
  std::int16_t& count = qmRp_process.attributeCount;
  if (operation == 1) {
    if (count >= kAttributeStackSize) return;
    saveAttributes(r, qmRp_process.attributeStack[count++]);
    return;
  }
  if (operation != 5) return;
  if (count > 0) --count;
  // The count is the next free entry, so after the decrement it names the one saved last: with two
  // saved, entry 1 is applied.
  const ReportTextAttributes& a = qmRp_process.attributeStack[count];
  qmRp_Fonttype(a.fontFamily, view);
  qmRp_Fontsize(a.fontSize, view);
  qmRp_Fontmode(a.fontStyle, view);
  keepTextColour(view, a.colourName);
}
