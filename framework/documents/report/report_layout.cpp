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
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using qm_report::kColumnUnitInch;
constexpr int kLineBytes = kReportLineSize - 1;

enum NumberType : short { kPlainPiece = 0, kDecimalPiece, kCurrencyPiece, kPercentPiece, kIntegerPiece, kThousandsPiece };

int columnPoints(double units, const ViewRecord* view) {
  return static_cast<int>(units * view->report.pointsPerInch * kColumnUnitInch);
}

// Bytes that keep a PostScript string valid: a backslash before
// parentheses and backslashes. Returns the closing NUL's place.
char* escapePostscript(std::string_view text, char* out) {
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') *out++ = '\\';
    *out++ = c;
  }
  *out = '\0';
  return out;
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
    at_ = escapePostscript(text, at_);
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

// What a byte of a piece asks for: a backslash before it in a PostScript
// string, a label of its own in HPGL/2 ("#" ends a label), the general
// road (not a character of a number text).
enum LayoutByteKind : unsigned char { kEscapedByte = 1, kLabelEndByte = 2, kNotNumberByte = 4 };
constexpr std::array<unsigned char, 256> kLayoutByteKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    unsigned char kind = 0;
    if (c == '(' || c == ')' || c == '\\') kind |= kEscapedByte;
    if (c == '#') kind |= kLabelEndByte;
    if (!((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-' || c == '+' || c == ' '))
      kind |= kNotNumberByte;
    kinds[static_cast<std::size_t>(c)] = kind;
  }
  return kinds;
}();

unsigned layoutByteKinds(std::string_view text) {
  unsigned kinds = 0;
  for (const char c : text) kinds |= kLayoutByteKinds[static_cast<unsigned char>(c)];
  return kinds;
}

// The longest text (and procedure name) composed in one buffer; the room
// a composed piece needs at most.
constexpr std::size_t kComposedText = kReportLineSize;
constexpr std::size_t kComposedProcedure = 16;
constexpr std::size_t kComposedRoom = 3 * kComposedText + kComposedProcedure + 256;

// Bytes composed by `compose(char* at)` (which returns its end, at most
// `most` bytes on): straight behind the held spool bytes when a hold is
// open, else in a local buffer written at once.
template <typename Compose>
void spoolComposed(ViewRecord* view, std::size_t most, const Compose& compose) {
  if (char* room = qm_report::heldRoom(view, most); room != nullptr) {
    qm_report::heldCommit(compose(room));
    return;
  }
  if (view->report.spool == nullptr) return;
  char buffer[kComposedRoom];
  const char* end = compose(buffer);
  qm_report::spoolBytes(view, buffer, static_cast<std::size_t>(end - buffer));
}

// The clip box, show command and HPGL/2 shadow of a piece without letter
// pitch and without "#" (the bytes the SpoolText road of drawLayoutText
// gives), at `at`; returns the end.
char* composePiece(char* at, std::string_view text, bool escape, int hpglX, int hpglY,
                   int postscriptX, int postscriptY, std::string_view procedure, int clip) {
  PieceBytes out(at);
  if (clip != 0) out << "GS\n" << postscriptX << " 1000 " << postscriptX + clip << " 0 DOCLIPBOX\n";
  out << "(";
  if (escape)
    out.escaped(text);
  else
    out << text;
  out << ") " << postscriptX << " " << postscriptY << " " << procedure << "\n%HPGL2>PUPA"
      << hpglX << " " << hpglY << ";\n%HPGL2>";
  if (!text.empty()) out << "LB" << text << "#;";
  out << "\n%HPGL2>PU;\n";
  if (clip != 0) out << "GR\n";
  return out.end();
}

// Whether a piece is composed in one buffer: no letter pitch, no "#" and
// a text and procedure name that fit. `kinds` are the layoutByteKinds of
// the text.
bool composedPiece(std::string_view text, unsigned kinds, std::string_view procedure,
                   float pitch) {
  return pitch == 0.0f && (kinds & kLabelEndByte) == 0 && text.size() <= kComposedText &&
         procedure.size() <= kComposedProcedure;
}

// A piece's text at its place: composed in one buffer when it can be,
// else piece by piece.
void drawLayoutText(ViewRecord* view, std::string_view text, unsigned kinds, int hpglX, int hpglY,
                    int postscriptX, int postscriptY, std::string_view procedure, int clip,
                    float pitch) {
  if (composedPiece(text, kinds, procedure, pitch)) {
    spoolComposed(view, 3 * text.size() + procedure.size() + 200, [&](char* at) {
      return composePiece(at, text, (kinds & kEscapedByte) != 0, hpglX, hpglY, postscriptX,
                          postscriptY, procedure, clip);
    });
    return;
  }
  if (pitch == 0.0f) {
    // The clip box, the piece and its shadow in one write.
    SpoolText out(view);
    if (clip != 0)
      out << "GS\n" << postscriptX << " 1000 " << postscriptX + clip << " 0 DOCLIPBOX\n";
    out << "(";
    out.escaped(text) << ") " << postscriptX << " " << postscriptY << " " << procedure << "\n";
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
  if (procedure == "RS") shift = static_cast<int>(0.1 * pitch * stretch);
  if (procedure == "CS") shift = static_cast<int>(0.05 * pitch * stretch);
  const std::string how(procedure);
  char escaped[3];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const double offset = static_cast<double>(i) * 0.1 * pitch - shift;
    escapePostscript(text.substr(i, 1), escaped);
    qm_report::spoolf(view, "(%s) %.2f %d %s\n", escaped, postscriptX + offset, postscriptY,
                      how.c_str());
    const int advance =
        static_cast<int>(offset / r.pointsPerInch * kReportMillimetresPerInch / r.hpglStepX);
    writePieceShadow(view, hpglX + advance, hpglY, text.substr(i, 1));
  }
  if (clip != 0) qm_report::spoolLine(view, "GR");
}

// The client's currency sign, read once per report run.
std::string clientCurrencySignOfRun;
bool clientCurrencySignRead = false;

// The sign in ISO-8859-15, converted again only when the sign changes.
std::string_view convertedSign(std::string_view sign) {
  static std::string source, converted;
  static bool known = false;
  if (!known || source != sign) {
    source.assign(sign);
    converted.resize(source.size() + 1);
    converted.resize(qm_report::spoolEncoded(source.c_str(), converted.data(), converted.size()));
    known = true;
  }
  return converted;
}

std::string_view currencySign(Widget parent) {
  const std::string_view own = qm_field::within(qmRp_process.currencySign, kCurrencySignSize);
  if (!own.empty()) return convertedSign(own);
  if (!clientCurrencySignRead) {
    clientCurrencySignOfRun =
        qm_field::orEmpty(qm_GetWaehrungsKurzzeichen(qm_getMandantWaehrung(parent)));
    clientCurrencySignRead = true;
  }
  return convertedSign(clientCurrencySignOfRun);
}

// A short text in a buffer longer than any text it takes: copied whole
// (a fixed size, no branch on the length) into room whose bytes behind
// the text are overwritten by what follows or are not taken.
template <std::size_t N>
struct PaddedBytes {
  char bytes[N];
  std::uint8_t length;

  void set(std::string_view text) {
    const std::size_t taken = std::min(text.size(), N);
    std::memcpy(bytes, text.data(), taken);
    std::memset(bytes + taken, 0, N - taken);
    length = static_cast<std::uint8_t>(taken);
  }
  // The bytes `put(PieceBytes&)` composes (at most 64).
  template <typename Put>
  void compose(const Put& put) {
    char text[64];
    PieceBytes out(text);
    put(out);
    set(std::string_view(text, static_cast<std::size_t>(out.end() - text)));
  }
  char* putAt(char* at) const {
    std::memcpy(at, bytes, N);
    return at + length;
  }
};

// What the pieces of one laid-out line share: the view, the vertical
// place, the left margin in points and the line's parts of the pieces.
struct PiecePlace {
  Widget parent;
  ViewRecord* view;
  int hpglY, postscriptY, postscriptLeft;
  PaddedBytes<16> showY;   // "<y>"
  PaddedBytes<32> labelY;  // "<HPGL/2 y>;\n%HPGL2>LB"
};

PiecePlace piecePlace(Widget parent, ViewRecord* view, short y) {
  const ReportState& r = view->report;
  const double ppi = r.pointsPerInch;
  PiecePlace place{parent, view,
                   static_cast<int>(y / ppi * kReportMillimetresPerInch / r.hpglStepY),
                   y + static_cast<int>(ppi * r.marginBottom), static_cast<int>(ppi * r.marginLeft),
                   {}, {}};
  place.showY.compose([&](PieceBytes& out) { out << place.postscriptY; });
  place.labelY.compose([&](PieceBytes& out) { out << place.hpglY << ";\n%HPGL2>LB"; });
  return place;
}

// The parts of a piece that depend on its column, clip and procedure,
// kept per column: report lines put their pieces at the same few columns
// line after line.
struct PieceColumn {
  int hpglX = 0, postscriptX = 0;
  PaddedBytes<64> open;     // the clip box and "("
  PaddedBytes<16> showX;    // ") <x> "
  PaddedBytes<64> labelAt;  // " <procedure>\n%HPGL2>PUPA<HPGL/2 x> "
  PaddedBytes<32> hpglAt;   // "%HPGL2>PUPA<HPGL/2 x> "
  PaddedBytes<32> close;    // "#;\n%HPGL2>PU;\n" and the clip's "GR\n"
};
// What a kept column is found by: its x, clip and procedure (the first
// seven bytes of its name and its length).
struct PieceColumnKey {
  std::uint64_t procedure = 0;
  std::int32_t clip = 0;
  std::int16_t x = 0;
  bool used = false;
};
// Four places per key, the oldest taken when all four hold others; the
// keys of a set share a cache line. All are forgotten when the points per
// inch, the plotter step or the left margin change.
constexpr std::size_t kPieceColumnWays = 4;
constexpr std::size_t kPieceColumnSets = 32;
struct alignas(64) PieceColumnKeys {
  PieceColumnKey ways[kPieceColumnWays];
};
PieceColumnKeys pieceColumnKeys[kPieceColumnSets];
PieceColumn pieceColumns[kPieceColumnSets][kPieceColumnWays];
std::uint8_t nextPieceColumn[kPieceColumnSets];
struct PieceColumnBasis {
  float pointsPerInch = -1.0f, hpglStepX = -1.0f;
  int postscriptLeft = 0;
};
PieceColumnBasis pieceColumnBasis;

// A procedure name as a key: its first 7 bytes and its length.
std::uint64_t procedureKey(std::string_view procedure) {
  std::uint64_t key = std::min<std::size_t>(procedure.size(), 255);
  if (procedure.size() == 2)
    return key | static_cast<std::uint64_t>(static_cast<unsigned char>(procedure[0])) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(procedure[1])) << 16;
  const std::size_t taken = std::min<std::size_t>(procedure.size(), 7);
  for (std::size_t i = 0; i < taken; ++i)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(procedure[i])) << (8 * (i + 1));
  return key;
}

PieceColumn scratchColumn;

// Fills the kept parts of a column.
__attribute__((noinline)) void fillPieceColumn(PieceColumn& c, const PiecePlace& place, short x,
                                               std::string_view procedure, int clip) {
  const ReportState& r = place.view->report;
  const std::size_t procedureLength = std::min(procedure.size(), kComposedProcedure);
  const double ppi = r.pointsPerInch;
  c.hpglX = static_cast<int>(x / ppi * kReportMillimetresPerInch / r.hpglStepX);
  c.postscriptX = x + place.postscriptLeft;
  c.open.compose([&](PieceBytes& out) {
    if (clip != 0)
      out << "GS\n" << c.postscriptX << " 1000 " << c.postscriptX + clip << " 0 DOCLIPBOX\n";
    out << "(";
  });
  c.showX.compose([&](PieceBytes& out) { out << ") " << c.postscriptX << " "; });
  c.hpglAt.compose([&](PieceBytes& out) { out << "%HPGL2>PUPA" << c.hpglX << " "; });
  c.labelAt.compose([&](PieceBytes& out) {
    out << " " << procedure.substr(0, procedureLength) << "\n"
        << std::string_view(c.hpglAt.bytes, c.hpglAt.length);
  });
  c.close.set(clip != 0 ? "#;\n%HPGL2>PU;\nGR\n" : "#;\n%HPGL2>PU;\n");
}

const PieceColumn& pieceColumn(const PiecePlace& place, short x, std::string_view procedure,
                               int clip) {
  const ReportState& r = place.view->report;
  // Longer names are not kept (their key is not the whole name).
  if (procedure.size() > 7) {
    fillPieceColumn(scratchColumn, place, x, procedure, clip);
    return scratchColumn;
  }
  PieceColumnBasis& basis = pieceColumnBasis;
  if (basis.pointsPerInch != r.pointsPerInch || basis.hpglStepX != r.hpglStepX ||
      basis.postscriptLeft != place.postscriptLeft) {
    for (PieceColumnKeys& keys : pieceColumnKeys)
      for (PieceColumnKey& key : keys.ways) key.used = false;
    basis = {r.pointsPerInch, r.hpglStepX, place.postscriptLeft};
  }
  const std::uint64_t name = procedureKey(procedure);
  const std::size_t set = (static_cast<unsigned>(x) * 7u + static_cast<unsigned>(clip) +
                           static_cast<unsigned>(name >> 8)) %
                          kPieceColumnSets;
  PieceColumnKey* keys = pieceColumnKeys[set].ways;
  for (std::size_t way = 0; way < kPieceColumnWays; ++way)
    if (keys[way].used && keys[way].x == x && keys[way].clip == clip &&
        keys[way].procedure == name)
      return pieceColumns[set][way];
  const std::size_t way = nextPieceColumn[set];
  nextPieceColumn[set] = static_cast<std::uint8_t>((way + 1) % kPieceColumnWays);
  fillPieceColumn(pieceColumns[set][way], place, x, procedure, clip);
  keys[way] = {name, clip, x, true};
  return pieceColumns[set][way];
}

void drawLayoutPiece(const PiecePlace& place, const char* piece, std::size_t length, short x,
                     std::string_view procedure, int clip, float pitch, short type);

// The layout state of the line being read.
struct LineLayout {
  short startX, baseY;
  int x;
  float column;
  const char* procedure;
  int clip;
  float pitch;
  float underlineStart, underlineEnd;
  int addedSinceCode;
  short type;
  short procedureLength;
  // The piece's bytes: a run of the line itself while the piece is one
  // plain run, else the copy in `piece`.
  char* text;
  int length;
  char piece[kReportLineSize];
};

// The piece's bytes from here on in its own buffer.
void ownPiece(LineLayout& l) {
  if (l.text == l.piece) return;
  std::memmove(l.piece, l.text, static_cast<std::size_t>(l.length));
  l.text = l.piece;
}

void flushPiece(const PiecePlace& place, LineLayout& l) {
  // The byte behind the piece is a NUL while it is drawn.
  char* end = l.text + l.length;
  const char behind = *end;
  *end = '\0';
  drawLayoutPiece(place, l.text, static_cast<std::size_t>(l.length), static_cast<short>(l.x),
                  std::string_view(l.procedure, static_cast<std::size_t>(l.procedureLength)),
                  l.clip, l.pitch, l.type);
  *end = behind;
  l.text = l.piece;
  l.length = 0;
}

void startPiece(LineLayout& l, float column, int x, std::string_view procedure, short type) {
  l.column = column;
  l.x = x;
  l.procedure = procedure.data();
  l.procedureLength = static_cast<short>(procedure.size());
  l.type = type;
  l.clip = 0;
  l.pitch = 0.0f;
}

// The points of the whole columns 0 to 999 (the three digits of a layout
// code), worked out again when the points per inch change.
struct ColumnPointsTable {
  float pointsPerInch = -1.0f;
  int points[1000];
};
ColumnPointsTable columnPointsTable;

int wholeColumnPoints(int column, const ViewRecord* view) {
  ColumnPointsTable& table = columnPointsTable;
  if (table.pointsPerInch != view->report.pointsPerInch) {
    for (int c = 0; c < 1000; ++c) table.points[c] = columnPoints(c, view);
    table.pointsPerInch = view->report.pointsPerInch;
  }
  return table.points[column];
}

// The number of up to three characters after a code; `whole` is that
// number when they are three digits, else -1.
double codeNumber(const char* text, std::size_t* at, int* whole) {
  const char* digits = text + *at;
  // Three digits, as the layout codes are written, need no conversion.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (digit(digits[0]) && digit(digits[1]) && digit(digits[2])) {
    *at += 3;
    *whole = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    return *whole;
  }
  *whole = -1;
  char copy[4] = "";
  int n = 0;
  while (n < 3 && text[*at] != '\0') copy[n++] = text[(*at)++];
  copy[n] = '\0';
  return std::atof(copy);
}

// Applies the code letter at text[at] (after its backslash); false when
// the letter is no code.
bool applyCode(const PiecePlace& place, LineLayout& l, const char* text, std::size_t* at) {
  ViewRecord* view = place.view;
  const char letter = text[*at];
  std::string_view procedure = "SH";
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
      flushPiece(place, l);
      const float old = l.column;
      startPiece(l, old + 8.0f, l.startX + columnPoints(old + 12.0f, view), "SH", kPlainPiece);
      return true;
    }
    case 'L': case 'R': case 'x': {
      ++*at;
      int whole = 0;
      const double number = codeNumber(text, at, &whole);
      const int width = whole >= 0 ? wholeColumnPoints(whole, view)
                                   : columnPoints(static_cast<int>(number), view);
      if (letter == 'L') l.clip = width;
      else if (letter == 'R') l.clip = -width;
      else l.pitch = static_cast<float>(width);
      return true;
    }
    default: return false;
  }
  ++*at;
  int whole = 0;
  const auto column = static_cast<float>(codeNumber(text, at, &whole));
  flushPiece(place, l);
  const int points = whole >= 0 ? wholeColumnPoints(whole, view) : columnPoints(column, view);
  int x = l.startX + points;
  if (letter == 'P')
    x = static_cast<int>(points - view->report.pointsPerInch * view->report.marginLeft);
  startPiece(l, column, x, procedure, type);
  return true;
}

void addCharacter(LineLayout& l, char c) {
  if (l.length >= kLineBytes) return;
  ownPiece(l);
  // A line feed inside a piece would end its shadow line.
  l.piece[l.length++] = (c == '\n' || c == '\r') ? ' ' : c;
  ++l.addedSinceCode;
  l.underlineEnd = l.column + static_cast<float>(l.addedSinceCode);
  if (l.underlineStart == 0.0f) l.underlineStart = l.column;
}

// The plain characters from text[at] up to the next code, tab or end, as
// addCharacter adds them one by one; returns where the run ends.
std::size_t addRun(LineLayout& l, char* text, std::size_t at) {
  std::size_t end = at + 1;
  bool lineEnds = text[at] == '\n' || text[at] == '\r';
  for (char c = text[end]; c != '\0' && c != '\\' && c != '\t' && c != '\1'; c = text[++end])
    lineEnds = lineEnds || c == '\n' || c == '\r';
  const std::size_t room = l.length < kLineBytes ? static_cast<std::size_t>(kLineBytes - l.length) : 0;
  const std::size_t taken = std::min(end - at, room);
  if (taken == 0) return end;
  if (l.length == 0 && !lineEnds) {
    // A piece of one plain run is read where it stands.
    l.text = text + at;
  } else {
    ownPiece(l);
    std::memcpy(l.piece + l.length, text + at, taken);
  }
  char* into = l.text + l.length;
  // A line feed inside a piece would end its shadow line.
  if (lineEnds)
    for (std::size_t i = 0; i < taken; ++i)
      if (into[i] == '\n' || into[i] == '\r') into[i] = ' ';
  l.length += static_cast<int>(taken);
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
  drawLayoutText(view, text, layoutByteKinds(text), hpglX, hpglY, postscriptX, postscriptY,
                 procedure, clip, pitch);
}

void __postscript_drawtext(Widget parent, ViewRecord* view, const char* piece, short x, short y,
                           const char* procedure, int clip, float pitch, short type) {
  if (view == nullptr || piece == nullptr || piece[0] == '\0') return;
  drawLayoutPiece(piecePlace(parent, view, y), piece, std::strlen(piece), x, procedure, clip, pitch,
                  type);
}

namespace {

// Bytes copied by size class: most texts here are a few bytes.
char* copyPieceText(char* at, std::string_view text) {
  PieceBytes out(at);
  out << text;
  return out.end();
}

// The clip box, show command and HPGL/2 shadow of a non-empty piece
// without letter pitch and without "#" at its column (the bytes
// composePiece gives); returns the end. Needs 3 x the text's length and
// 256 bytes of room.
char* composeColumnPiece(char* at, const PieceColumn& column, const PiecePlace& place,
                         std::string_view text, bool escape) {
  at = column.open.putAt(at);
  if (escape) {
    PieceBytes out(at);
    out.escaped(text);
    at = out.end();
  } else {
    at = copyPieceText(at, text);
  }
  at = column.showX.putAt(at);
  at = place.showY.putAt(at);
  at = column.labelAt.putAt(at);
  at = place.labelY.putAt(at);
  at = copyPieceText(at, text);
  return column.close.putAt(at);
}

// A piece's text at its column.
void drawColumnText(const PiecePlace& place, const PieceColumn& column, std::string_view text,
                    unsigned kinds, std::string_view procedure, int clip, float pitch) {
  if (!text.empty() && composedPiece(text, kinds, procedure, pitch)) {
    spoolComposed(place.view, 3 * text.size() + 256, [&](char* at) {
      return composeColumnPiece(at, column, place, text, (kinds & kEscapedByte) != 0);
    });
    return;
  }
  drawLayoutText(place.view, text, kinds, column.hpglX, place.hpglY, column.postscriptX,
                 place.postscriptY, procedure, clip, pitch);
}

// The sign's show command up to its x: font, size and sign (escaped),
// kept for the last sign and size.
struct SignShow {
  std::string sign;
  int size = -1;
  std::string bytes;
};
SignShow signShow;

// The sign's show command in its own font, the report's font again and
// the sign's shadow, at the column of the amount.
void drawCurrencySign(const PiecePlace& place, const PieceColumn& column, short type) {
  ViewRecord* view = place.view;
  const ReportState& r = view->report;
  // " ", "K" for thousands, the sign; cut to the buffer.
  char sign[kCurrencySignSize + 2];
  std::string_view signText(type == kThousandsPiece ? " K" : " ");
  const std::string_view currency(currencySign(place.parent));
  std::size_t length = signText.size();
  std::memcpy(sign, signText.data(), length);
  const std::size_t taken = std::min(currency.size(), sizeof sign - 1 - length);
  std::memcpy(sign + length, currency.data(), taken);
  length += taken;
  sign[length] = '\0';
  const std::string_view signPiece(sign, length);
  const int size = static_cast<int>(r.fontSize != 0 ? r.fontSize : talvosys.Print_Fontsize);
  if (signShow.size != size || signShow.sign != signPiece) {
    char bytes[3 * sizeof sign + 100];
    PieceBytes show(bytes);
    show << "/FuturaBT-Medium findfont " << size << " scalefont setfont\n(";
    show.escaped(signPiece);
    signShow.bytes.assign(bytes, show.end());
    signShow.sign.assign(signPiece);
    signShow.size = size;
  }
  constexpr std::string_view kShowEnd = " SH\n";
  spoolComposed(view, signShow.bytes.size() + 64, [&](char* at) {
    std::memcpy(at, signShow.bytes.data(), signShow.bytes.size());
    at = column.showX.putAt(at + signShow.bytes.size());
    at = place.showY.putAt(at);
    std::memcpy(at, kShowEnd.data(), kShowEnd.size());
    return at + kShowEnd.size();
  });
  qmRp_ApplyFont(view);
  if (signPiece.find('#') != std::string_view::npos) {
    writePieceShadow(view, column.hpglX, place.hpglY, signPiece);
    return;
  }
  constexpr std::string_view kShadowEnd = "#;\n%HPGL2>PU;\n";
  spoolComposed(view, signPiece.size() + 128, [&](char* at) {
    at = column.hpglAt.putAt(at);
    at = place.labelY.putAt(at);
    std::memcpy(at, signPiece.data(), signPiece.size());
    at += signPiece.size();
    std::memcpy(at, kShadowEnd.data(), kShadowEnd.size());
    return at + kShadowEnd.size();
  });
}

// A piece of `length` bytes (a NUL behind them) at x: numbers formatted
// by the piece's type, amounts followed by the currency sign.
void drawLayoutPiece(const PiecePlace& place, const char* piece, std::size_t length, short x,
                     std::string_view procedure, int clip, float pitch, short type) {
  if (length == 0) return;
  ViewRecord* view = place.view;
  const PieceColumn& column = pieceColumn(place, x, procedure, clip);
  const auto write = [&](std::string_view text) {
    drawColumnText(place, column, text, layoutByteKinds(text), procedure, clip, pitch);
  };

  const std::string_view text(piece, length);
  const unsigned kinds = layoutByteKinds(text);
  const bool numeric = (kinds & kNotNumberByte) == 0;
  switch (numeric ? type : static_cast<short>(kPlainPiece)) {
    case kDecimalPiece: {
      const char* number = convert2ZippedNum(convert2currency(piece, 4));
      const char* point = std::strrchr(number, '.');
      if (point == nullptr) {
        write(number);
      } else {
        // Each half looks its column up as it is drawn: a look-up may take
        // the cache place of a column looked up before.
        const auto half = [&](std::string_view text, std::string_view how) {
          drawColumnText(place, pieceColumn(place, x, how, clip), text, layoutByteKinds(text), how,
                         clip, pitch);
        };
        half(std::string_view(number, static_cast<std::size_t>(point - number)), "RS");
        half(point, "SH");
      }
      break;
    }
    case kCurrencyPiece: {
      char amount[kPlainCurrencyTextSize];
      if (const char* end = qm_PlainCurrencyText(amount, piece, 2); end != nullptr)
        write(std::string_view(amount, static_cast<std::size_t>(end - amount)));
      else
        write(convert2currency(piece, 2));
      break;
    }
    case kPercentPiece:
      write(convert2ZippedNum(convert2currency(piece, 4)));
      qm_report::spoolf(view, "(%%) %d %d SH\n", column.postscriptX, place.postscriptY);
      writePieceShadow(view, column.hpglX, place.hpglY, " %");
      break;
    case kIntegerPiece:
    case kThousandsPiece:
      // Without a decimal mark the integer part is the text itself.
      if (length < kReportLineSize && std::memchr(piece, '.', length) == nullptr &&
          std::memchr(piece, ',', length) == nullptr)
        drawColumnText(place, column, text, kinds, procedure, clip, pitch);
      else
        write(convert2integer(piece));
      break;
    default: drawColumnText(place, column, text, kinds, procedure, clip, pitch); break;
  }

  if (type == kCurrencyPiece || type == kThousandsPiece)
    drawCurrencySign(place, column, type);
  view->report.printed = 1;
}

}  // namespace

void qmRp_LayoutLine(Widget parent, short startX, short baseY, const char* text,
                     ViewRecord* view) {
  if (view == nullptr) return;
  // The pieces of the line reach the spool in one write.
  const qm_report::SpoolHold hold;
  char line[kReportLineSize];
  qm_report::spoolEncoded(text, line, sizeof line);
  // Every field but the piece's bytes starts at zero; the piece is written
  // before it is read.
  LineLayout l;
  std::memset(&l, 0, offsetof(LineLayout, piece));
  l.text = l.piece;
  l.startX = startX;
  l.baseY = baseY;
  startPiece(l, 0.0f, startX, "SH", kPlainPiece);
  const PiecePlace place = piecePlace(parent, view, baseY);

  for (std::size_t at = 0; line[at] != '\0';) {
    const char c = line[at];
    if (c == '\\' && line[at + 1] != '\0') {
      ++at;
      if (applyCode(place, l, line, &at)) {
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
      flushPiece(place, l);
      const float column = l.column + (c == '\t' ? 8.0f : 4.0f);
      startPiece(l, column, startX + columnPoints(column, view), "SH", kPlainPiece);
      l.addedSinceCode = 0;
      continue;
    }
    at = addRun(l, line, at);
  }
  flushPiece(place, l);
  if (view->report.fontStyle == 11) drawUnderline(view, l);
  view->report.printed = 1;
}
