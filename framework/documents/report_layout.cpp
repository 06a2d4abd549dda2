// The layout of one report line: inline codes set column, alignment,
// number format, clipping and letter pitch of the pieces that follow; each
// piece is written as a PostScript show command and as an HPGL/2 label.
// Numbers are formatted German-style, amounts get the currency sign.
#include "qm_report.h"

#include "qm_error.h"
#include "qm_fields.h"
#include "qm_numtext.h"
#include "qm_system.h"
#include "qm_text.h"
#include "report_spool.h"
#include "talvo_program.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr double kColumnUnitInch = 0.040515;
constexpr int kLineBytes = kReportLineSize - 1;

enum NumberType : short { kPlainPiece = 0, kDecimalPiece, kCurrencyPiece, kPercentPiece, kIntegerPiece, kThousandsPiece };

int columnPoints(double units, const ViewRecord* view) {
  return static_cast<int>(units * view->report.pointsPerInch * kColumnUnitInch);
}

// Bytes that keep a PostScript string valid: a backslash before
// parentheses and backslashes.
void escapePostscript(std::string_view text, char* out) {
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') *out++ = '\\';
    *out++ = c;
  }
  *out = '\0';
}

// Spool text composed in one buffer and written when the buffer is full
// and at the end of its scope: the lines of a piece cost one write and no
// format call.
class SpoolText {
 public:
  explicit SpoolText(ViewRecord* view) : view_(view) {}
  ~SpoolText() { flush(); }
  SpoolText(const SpoolText&) = delete;
  SpoolText& operator=(const SpoolText&) = delete;

  SpoolText& operator<<(std::string_view text) {
    if (text.size() > sizeof data_ - length_) {
      flush();
      if (text.size() > sizeof data_) {
        qm_report::spoolBytes(view_, text.data(), text.size());
        return *this;
      }
    }
    std::memcpy(data_ + length_, text.data(), text.size());
    length_ += text.size();
    return *this;
  }
  SpoolText& operator<<(int number) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    return *this << std::string_view(digits, static_cast<std::size_t>(end.ptr - digits));
  }
  // The text inside a PostScript string: a backslash before parentheses
  // and backslashes keeps the string valid.
  SpoolText& escaped(std::string_view text) {
    for (const char c : text) {
      if (sizeof data_ - length_ < 2) flush();
      if (c == '(' || c == ')' || c == '\\') data_[length_++] = '\\';
      data_[length_++] = c;
    }
    return *this;
  }

 private:
  void flush() {
    if (length_ > 0) qm_report::spoolBytes(view_, data_, length_);
    length_ = 0;
  }
  ViewRecord* view_;
  char data_[4096];
  std::size_t length_ = 0;
};

// The HPGL/2 label of a text: "#" ends a label, so it is written as its
// own label under the terminator "@".
void writeHpglLabel(SpoolText& out, std::string_view text) {
  out << "%HPGL2>";
  std::size_t start = 0;
  while (true) {
    const std::size_t hash = text.find('#', start);
    const std::string_view part = text.substr(start, hash - start);
    if (!part.empty()) out << "LB" << part << "#;";
    if (hash == std::string_view::npos) break;
    out << "DT@,1;LB#@DT#,1;";
    start = hash + 1;
  }
  out << "\n";
}

void writePieceShadow(SpoolText& out, int hpglX, int hpglY, std::string_view label) {
  out << "%HPGL2>PUPA" << hpglX << " " << hpglY << ";\n";
  writeHpglLabel(out, label);
  out << "%HPGL2>PU;\n";
}
void writePieceShadow(ViewRecord* view, int hpglX, int hpglY, std::string_view label) {
  SpoolText out(view);
  writePieceShadow(out, hpglX, hpglY, label);
}

void writePieceShow(SpoolText& out, std::string_view text, int x, int y, const char* procedure) {
  out << "(";
  out.escaped(text) << ") " << x << " " << y << " " << procedure << "\n";
}

// Bytes put one after another into a buffer the caller sized.
class PieceBytes {
 public:
  explicit PieceBytes(char* at) : at_(at) {}
  template <std::size_t N>
  PieceBytes& operator<<(const char (&literal)[N]) {
    std::memcpy(at_, literal, N - 1);
    at_ += N - 1;
    return *this;
  }
  PieceBytes& operator<<(std::string_view text) {
    copy(text.data(), text.size());
    return *this;
  }
  PieceBytes& operator<<(int number) {
    if (number < 0) {
      at_ = std::to_chars(at_, at_ + 12, number).ptr;
      return *this;
    }
    // Two digits at a time from the right.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[10];
    char* start = digits + sizeof digits;
    auto rest = static_cast<unsigned>(number);
    while (rest >= 100) {
      start -= 2;
      std::memcpy(start, kPairs + 2 * (rest % 100), 2);
      rest /= 100;
    }
    if (rest >= 10) {
      start -= 2;
      std::memcpy(start, kPairs + 2 * rest, 2);
    } else {
      *--start = static_cast<char>('0' + rest);
    }
    copy(start, static_cast<std::size_t>(digits + sizeof digits - start));
    return *this;
  }
  PieceBytes& escaped(std::string_view text) {
    for (const char c : text) {
      if (c == '(' || c == ')' || c == '\\') *at_++ = '\\';
      *at_++ = c;
    }
    return *this;
  }
  char* end() const { return at_; }

 private:
  // Most texts here are a few bytes: copies of fixed sizes (which the
  // compiler writes inline) instead of a library call per text.
  void copy(const char* from, std::size_t size) {
    if (size > 16) {
      std::memcpy(at_, from, size);
    } else if (size >= 8) {
      std::memcpy(at_, from, 8);
      std::memcpy(at_ + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(at_, from, 4);
      std::memcpy(at_ + size - 4, from + size - 4, 4);
    } else if (size > 0) {
      at_[0] = from[0];
      at_[size / 2] = from[size / 2];
      at_[size - 1] = from[size - 1];
    }
    at_ += size;
  }

  char* at_;
};

// A piece without letter pitch whose text is short and has no "#": its
// clip box, show command and HPGL/2 shadow (the same bytes as
// writePieceShow and writePieceShadow give) composed in one buffer and
// written at once. False for other pieces.
bool writeShortPiece(ViewRecord* view, std::string_view text, int hpglX, int hpglY,
                     int postscriptX, int postscriptY, const char* procedure, int clip) {
  constexpr std::size_t kShortPiece = 256;
  const std::size_t procedureLength = std::strlen(procedure);
  if (text.size() > kShortPiece || procedureLength > 16 ||
      text.find('#') != std::string_view::npos)
    return false;
  // Fixed parts, six numbers of at most 11 characters, the text escaped
  // and as label.
  char buffer[3 * kShortPiece + 200];
  PieceBytes out(buffer);
  if (clip != 0) out << "GS\n" << postscriptX << " 1000 " << postscriptX + clip << " 0 DOCLIPBOX\n";
  out << "(";
  out.escaped(text) << ") " << postscriptX << " " << postscriptY << " "
                    << std::string_view(procedure, procedureLength) << "\n";
  out << "%HPGL2>PUPA" << hpglX << " " << hpglY << ";\n%HPGL2>";
  if (!text.empty()) out << "LB" << text << "#;";
  out << "\n%HPGL2>PU;\n";
  if (clip != 0) out << "GR\n";
  qm_report::spoolBytes(view, buffer, static_cast<std::size_t>(out.end() - buffer));
  return true;
}

// The client's currency sign, read once per report run.
std::string clientCurrencySignOfRun;
bool clientCurrencySignRead = false;

// The sign in ISO-8859-15, converted again only when the sign changes.
const char* convertedSign(const char* sign) {
  static std::string source, converted;
  static bool known = false;
  if (!known || source != sign) {
    source = sign;
    converted = qmRpt_ConvertUTF8_2_ISO885915(sign);
    known = true;
  }
  return converted.c_str();
}

const char* currencySign(Widget parent) {
  if (qmRp_process.currencySign[0] != '\0')
    return convertedSign(
        std::string(qm_field::within(qmRp_process.currencySign, kCurrencySignSize)).c_str());
  if (!clientCurrencySignRead) {
    clientCurrencySignOfRun =
        qm_field::orEmpty(qm_GetWaehrungsKurzzeichen(qm_getMandantWaehrung(parent)));
    clientCurrencySignRead = true;
  }
  return convertedSign(clientCurrencySignOfRun.c_str());
}

// The layout state of the line being read.
struct LineLayout {
  short startX, baseY;
  int x;
  float column;
  const char* procedure;
  short type;
  int clip;
  float pitch;
  float underlineStart, underlineEnd;
  int addedSinceCode;
  char piece[kReportLineSize];
  int length;
};

void flushPiece(Widget parent, ViewRecord* view, LineLayout& l) {
  l.piece[l.length] = '\0';
  __postscript_drawtext(parent, view, l.piece, static_cast<short>(l.x), l.baseY, l.procedure,
                        l.clip, l.pitch, l.type);
  l.length = 0;
}

void startPiece(LineLayout& l, float column, int x, const char* procedure, short type) {
  l.column = column;
  l.x = x;
  l.procedure = procedure;
  l.type = type;
  l.clip = 0;
  l.pitch = 0.0f;
}

// The number of up to three characters after a code.
double codeNumber(const char* text, std::size_t* at) {
  char digits[4] = "";
  int n = 0;
  while (n < 3 && text[*at] != '\0') digits[n++] = text[(*at)++];
  digits[n] = '\0';
  // Three digits, as the layout codes are written, need no conversion.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (n == 3 && digit(digits[0]) && digit(digits[1]) && digit(digits[2]))
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
  return std::atof(digits);
}

// Applies the code letter at text[at] (after its backslash); false when
// the letter is no code.
bool applyCode(Widget parent, ViewRecord* view, LineLayout& l, const char* text, std::size_t* at) {
  const char letter = text[*at];
  const char* procedure = "SH";
  short type = kPlainPiece;
  switch (letter) {
    case 'l': break;
    case 'm': procedure = "CS"; break;
    case 'r': procedure = "RS"; break;
    case 'P': break;
    case 'n': case 'z': procedure = "RS"; type = kDecimalPiece; break;
    case 'c': procedure = "RS"; type = kCurrencyPiece; break;
    case 'p': procedure = "RS"; type = kPercentPiece; break;
    case 'i': procedure = "RS"; type = kIntegerPiece; break;
    case 'C': procedure = "RS"; type = kThousandsPiece; break;
    case 'h': {
      ++*at;
      flushPiece(parent, view, l);
      const float old = l.column;
      startPiece(l, old + 8.0f, l.startX + columnPoints(old + 12.0f, view), "SH", kPlainPiece);
      return true;
    }
    case 'L': case 'R': case 'x': {
      ++*at;
      const int width = columnPoints(static_cast<int>(codeNumber(text, at)), view);
      if (letter == 'L') l.clip = width;
      else if (letter == 'R') l.clip = -width;
      else l.pitch = static_cast<float>(width);
      return true;
    }
    default: return false;
  }
  ++*at;
  const auto column = static_cast<float>(codeNumber(text, at));
  flushPiece(parent, view, l);
  int x = l.startX + columnPoints(column, view);
  if (letter == 'P')
    x = static_cast<int>(columnPoints(column, view) -
                         view->report.pointsPerInch * view->report.marginLeft);
  startPiece(l, column, x, procedure, type);
  return true;
}

void addCharacter(LineLayout& l, char c) {
  if (l.length >= kLineBytes) return;
  // A line feed inside a piece would end its shadow line.
  l.piece[l.length++] = (c == '\n' || c == '\r') ? ' ' : c;
  ++l.addedSinceCode;
  l.underlineEnd = l.column + static_cast<float>(l.addedSinceCode);
  if (l.underlineStart == 0.0f) l.underlineStart = l.column;
}

// The plain characters from text[at] up to the next code, tab or end, as
// addCharacter adds them one by one; returns where the run ends.
std::size_t addRun(LineLayout& l, const char* text, std::size_t at) {
  std::size_t end = at + 1;
  while (text[end] != '\0' && text[end] != '\\' && text[end] != '\t' && text[end] != '\1')
    ++end;
  const std::size_t room = l.length < kLineBytes ? static_cast<std::size_t>(kLineBytes - l.length) : 0;
  const std::size_t taken = std::min(end - at, room);
  if (taken == 0) return end;
  for (std::size_t i = 0; i < taken; ++i) {
    const char c = text[at + i];
    // A line feed inside a piece would end its shadow line.
    l.piece[l.length++] = (c == '\n' || c == '\r') ? ' ' : c;
  }
  l.addedSinceCode += static_cast<int>(taken);
  l.underlineEnd = l.column + static_cast<float>(l.addedSinceCode);
  if (l.underlineStart == 0.0f) l.underlineStart = l.column;
  return end;
}

void drawUnderline(ViewRecord* view, const LineLayout& l) {
  const ReportState& r = view->report;
  const double ppi = r.pointsPerInch;
  const auto thousandths = [&](double points) { return static_cast<int>(points / ppi * 1000.0); };
  const double left = static_cast<int>(ppi * r.marginLeft);
  const double y = l.baseY - 3 + static_cast<int>(ppi * r.marginBottom);
  qm_report::spoolLine(view, "0.25 setlinewidth");
  qm_report::spoolLine(view, "0 setlinecap");
  qm_report::spoolf(view, "n %d %d M %d %d L S\n",
                    thousandths(l.startX + columnPoints(l.underlineStart, view) + left),
                    thousandths(y),
                    thousandths(l.startX + columnPoints(l.underlineEnd, view) + left),
                    thousandths(y));
}

}  // namespace

void qmRpt_ForgetClientCurrency() {
  clientCurrencySignRead = false;
  clientCurrencySignOfRun.clear();
}

void qmRpt_SetCurrencySign(Widget, const char* sign) {
  qm_field::fillTerminated(qmRp_process.currencySign, qm_field::orEmpty(sign));
}

void __do_postscript_drawtext(ViewRecord* view, const char* piece, int hpglX, int hpglY,
                              int postscriptX, int postscriptY, const char* procedure, int clip,
                              float pitch) {
  const std::string_view text(piece);
  if (pitch == 0.0f && writeShortPiece(view, text, hpglX, hpglY, postscriptX, postscriptY,
                                       procedure, clip))
    return;
  if (pitch == 0.0f) {
    // The clip box, the piece and its shadow in one write.
    SpoolText out(view);
    if (clip != 0)
      out << "GS\n" << postscriptX << " 1000 " << postscriptX + clip << " 0 DOCLIPBOX\n";
    writePieceShow(out, text, postscriptX, postscriptY, procedure);
    writePieceShadow(out, hpglX, hpglY, text);
    if (clip != 0) out << "GR\n";
    return;
  }
  if (clip != 0) {
    qm_report::spoolLine(view, "GS");
    qm_report::spoolf(view, "%d 1000 %d 0 DOCLIPBOX\n", postscriptX, postscriptX + clip);
  }
  const ReportState& r = view->report;
  const double stretch = static_cast<double>(text.size()) - 1.0;
  int shift = 0;
  if (std::strcmp(procedure, "RS") == 0) shift = static_cast<int>(0.1 * pitch * stretch);
  if (std::strcmp(procedure, "CS") == 0) shift = static_cast<int>(0.05 * pitch * stretch);
  char escaped[3];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const double offset = static_cast<double>(i) * 0.1 * pitch - shift;
    escapePostscript(text.substr(i, 1), escaped);
    qm_report::spoolf(view, "(%s) %.2f %d %s\n", escaped, postscriptX + offset, postscriptY,
                      procedure);
    const int advance =
        static_cast<int>(offset / r.pointsPerInch * kReportMillimetresPerInch / r.hpglStepX);
    writePieceShadow(view, hpglX + advance, hpglY, text.substr(i, 1));
  }
  if (clip != 0) qm_report::spoolLine(view, "GR");
}

void __postscript_drawtext(Widget parent, ViewRecord* view, const char* piece, short x, short y,
                           const char* procedure, int clip, float pitch, short type) {
  if (view == nullptr || piece == nullptr || piece[0] == '\0') return;
  const ReportState& r = view->report;
  const double ppi = r.pointsPerInch;
  const int hpglX = static_cast<int>(x / ppi * kReportMillimetresPerInch / r.hpglStepX);
  const int hpglY = static_cast<int>(y / ppi * kReportMillimetresPerInch / r.hpglStepY);
  const int psX = x + static_cast<int>(ppi * r.marginLeft);
  const int psY = y + static_cast<int>(ppi * r.marginBottom);
  const auto write = [&](const char* text, const char* how) {
    __do_postscript_drawtext(view, text, hpglX, hpglY, psX, psY, how, clip, pitch);
  };

  const bool numeric = isNum(piece) != 0;
  switch (numeric ? type : static_cast<short>(kPlainPiece)) {
    case kDecimalPiece: {
      const char* number = convert2ZippedNum(convert2currency(piece, 4));
      const char* point = std::strrchr(number, '.');
      if (point == nullptr) {
        write(number, procedure);
      } else {
        char whole[kReportLineSize];
        qm_field::fillTerminated(whole, std::string_view(number, point - number));
        write(whole, "RS");
        write(point, "SH");
      }
      break;
    }
    case kCurrencyPiece: write(convert2currency(piece, 2), procedure); break;
    case kPercentPiece:
      write(convert2ZippedNum(convert2currency(piece, 4)), procedure);
      qm_report::spoolf(view, "(%%) %d %d SH\n", psX, psY);
      writePieceShadow(view, hpglX, hpglY, " %");
      break;
    case kIntegerPiece:
    case kThousandsPiece: write(convert2integer(piece), procedure); break;
    default: write(piece, procedure); break;
  }

  if (type == kCurrencyPiece || type == kThousandsPiece) {
    // " ", "K" for thousands, the sign; cut to the buffer.
    char sign[kCurrencySignSize + 2];
    std::string_view signText(type == kThousandsPiece ? " K" : " ");
    const std::string_view currency(currencySign(parent));
    std::size_t length = signText.size();
    std::memcpy(sign, signText.data(), length);
    const std::size_t taken = std::min(currency.size(), sizeof sign - 1 - length);
    std::memcpy(sign + length, currency.data(), taken);
    length += taken;
    sign[length] = '\0';
    const std::string_view signPiece(sign, length);
    char bytes[3 * sizeof sign + 100];
    PieceBytes show(bytes);
    show << "/FuturaBT-Medium findfont "
         << static_cast<int>(r.fontSize != 0 ? r.fontSize : talvosys.Print_Fontsize)
         << " scalefont setfont\n(";
    show.escaped(signPiece) << ") " << psX << " " << psY << " SH\n";
    qm_report::spoolBytes(view, bytes, static_cast<std::size_t>(show.end() - bytes));
    qmRp_ApplyFont(view);
    if (signPiece.find('#') != std::string_view::npos || signPiece.empty()) {
      writePieceShadow(view, hpglX, hpglY, signPiece);
    } else {
      PieceBytes shadow(bytes);
      shadow << "%HPGL2>PUPA" << hpglX << " " << hpglY << ";\n%HPGL2>LB" << signPiece
             << "#;\n%HPGL2>PU;\n";
      qm_report::spoolBytes(view, bytes, static_cast<std::size_t>(shadow.end() - bytes));
    }
  }
  view->report.printed = 1;
}

void qmRp_LayoutLine(Widget parent, short startX, short baseY, const char* text,
                     ViewRecord* view) {
  if (view == nullptr) return;
  // The pieces of the line reach the spool in one write.
  const qm_report::SpoolHold hold;
  char line[kReportLineSize];
  qm_ConvertUTF8ToISO885915Into(text, line, sizeof line);
  // Every field but the piece's bytes starts at zero; the piece is written
  // before it is read.
  LineLayout l;
  std::memset(&l, 0, offsetof(LineLayout, piece));
  l.length = 0;
  l.startX = startX;
  l.baseY = baseY;
  startPiece(l, 0.0f, startX, "SH", kPlainPiece);

  for (std::size_t at = 0; line[at] != '\0';) {
    const char c = line[at];
    if (c == '\\' && line[at + 1] != '\0') {
      ++at;
      if (applyCode(parent, view, l, line, &at)) {
        l.addedSinceCode = 0;
        continue;
      }
      // A backslash before another letter is dropped; before anything
      // else it is text.
      if (std::isalpha(static_cast<unsigned char>(line[at])) == 0) addCharacter(l, '\\');
      addCharacter(l, line[at++]);
      continue;
    }
    if (c == '\t' || c == '\1') {
      ++at;
      flushPiece(parent, view, l);
      const float column = l.column + (c == '\t' ? 8.0f : 4.0f);
      startPiece(l, column, startX + columnPoints(column, view), "SH", kPlainPiece);
      l.addedSinceCode = 0;
      continue;
    }
    at = addRun(l, line, at);
  }
  flushPiece(parent, view, l);
  if (view->report.fontStyle == 11) drawUnderline(view, l);
  view->report.printed = 1;
}
