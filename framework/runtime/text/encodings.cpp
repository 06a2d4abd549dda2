// The program's UTF-8 text against the 8-bit encodings of its edges: one
// table of the upper 128 code points per encoding, a strict UTF-8 reader,
// and the note of what an edge could not carry. The older umlaut chains of
// charsets.cpp stay for the callers that want exactly those.
#include "qm_encodings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using CodeTable = std::array<char16_t, 128>;  // bytes 0x80 to 0xFF; 0 = no character

// Bytes 0x80 to 0x9F, indexed by byte minus 0x80. The zeros at 0x81, 0x8D, 0x8F, 0x90 and 0x9D
// mark bytes without a character; qm_AppendAsUtf8 replaces and notes them.
constexpr char16_t kCp1252Low[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

// Where ISO-8859-15 differs from ISO-8859-1.
constexpr std::pair<unsigned char, char16_t> kLatin9Letters[] = {
    {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178},
};

// Indexed by byte minus 0x80. No entry is 0, so decoding this page never needs a replacement. The
// euro sign 0x20AC is absent, so encoding it to this page does.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes and code points coincide here, control codes 0x80 to 0x9F included, so the table has no
// gaps.
CodeTable latin1Table() {
  CodeTable table{};
  for (int i = 0; i < 128; ++i) table[i] = static_cast<char16_t>(0x80 + i);
  return table;
}

// Works on its own copy of the table. The eight code points it overwrites can no longer be
// encoded: 0xA4 now means 0x20AC, so the character U+00A4 has no place left.
CodeTable withLatin9Letters(CodeTable table) {
  for (const auto& [byte, code] : kLatin9Letters) table[byte - 0x80] = code;
  return table;
}

// Touches only the first 32 entries, while the Latin-9 letters lie from 0xA4 up, so the two
// changes can be combined in either order.
CodeTable withCp1252Punctuation(CodeTable table) {
  for (int i = 0; i < 32; ++i) table[i] = kCp1252Low[i];
  return table;
}

// Each table is built on the first call and lives until the program ends, so the returned
// reference may be kept. The UTF-8 encodings have no table and land on latin1 by default;
// qm_AppendAsUtf8 and qm_AppendFromUtf8 therefore branch off for them before asking for one.
const CodeTable& codeTableOf(QmEncoding encoding) {
  static const CodeTable latin1 = latin1Table();
  static const CodeTable latin9 = withLatin9Letters(latin1Table());
  static const CodeTable cp1252 = withCp1252Punctuation(latin1Table());
  static const CodeTable spool = withCp1252Punctuation(withLatin9Letters(latin1Table()));
  static const CodeTable cp850 = [] {
    CodeTable table{};
    std::copy(std::begin(kCp850), std::end(kCp850), table.begin());
    return table;
  }();
  switch (encoding) {
    case QmEncoding::kLatin9: return latin9;
    case QmEncoding::kCp1252: return cp1252;
    case QmEncoding::kCp850: return cp850;
    case QmEncoding::kSpool: return spool;
    default: return latin1;
  }
}

bool isUtf8Encoding(QmEncoding encoding) {
  return encoding == QmEncoding::kUtf8 || encoding == QmEncoding::kUtf8Bmp;
}

// Picks the shortest form by range. For 0x20AC the three-byte branch gives 0xE0|0x2, 0x80|0x02 and
// 0x80|0x2C, which is E2 82 AC.
void appendUtf8Code(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The length of the well-formed UTF-8 character at text[at] with its code
// point in *code; 0 when the bytes there form none.
std::size_t readUtf8At(std::string_view text, std::size_t at, char32_t* code) {
  // Does no bounds check of its own: the caller guarantees at < text.size() for byte 0, and the
  // length test below covers the following bytes.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  std::size_t length;
  char32_t value, lowest;
  // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5
  // upward would exceed 0x10FFFF, so none of them may lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  // A character cut off at the end of the text counts as malformed; this must come before the loop
  // reads its bytes.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Refuses what the bit pattern alone lets through: overlong forms (E0 80 80 gives 0, below
  // 0x800), surrogates (ED A0 80 gives 0xD800) and values past the Unicode range (F4 90 80 80
  // gives 0x110000). *code stays untouched on failure.
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

// A byte of the program's text that is no UTF-8: one of ISO-8859-15, as
// older versions stored their texts.
char32_t olderByte(char byte) {
  // Needs a byte of 0x80 or more, or the index would go negative. That holds because readUtf8At
  // accepts every ASCII byte, so one it refuses is always in the upper half.
  return codeTableOf(QmEncoding::kLatin9)[static_cast<unsigned char>(byte) - 0x80];
}

// The place of the code point in the table's upper half; the table's size
// when it has none. The euro sign of the spool sits twice; its ISO place is
// the one used.
std::size_t tablePlace(const CodeTable& table, QmEncoding encoding, char32_t code) {
  // The search below returns the first match, which for the euro would be 0x80. Other letters the
  // spool holds twice do come out at their first place, such as 0x0160 at 0x8A rather than 0xA6.
  if (code == 0x20AC && encoding == QmEncoding::kSpool) return 0xA4 - 0x80;
  // Must precede the cast to 16 bits: 0x100E4 would otherwise shrink to 0x00E4 and be written as a
  // wrong letter.
  if (code > 0xFFFF) return table.size();
  // Callers handle codes below 0x80 themselves, so a code of 0 never reaches this search and
  // cannot match the gaps of a table.
  return static_cast<std::size_t>(std::find(table.begin(), table.end(), static_cast<char16_t>(code)) -
                                  table.begin());
}

// Only records; the caller writes the replacement itself, and does so even when unshown is null.
// places counts every occurrence, while characters and replacements hold each entry once.
void noteUnshown(QmUnshown* unshown, std::string_view shown, std::string_view replacement) {
  if (unshown == nullptr) return;
  ++unshown->places;
  if (unshown->replacements.find(replacement) == std::string::npos)
    unshown->replacements += unshown->replacements.empty() ? std::string(replacement)
                                                           : " / " + std::string(replacement);
  // Each character once; a long run is not listed further.
  if (unshown->characters.size() < 200 && unshown->characters.find(shown) == std::string::npos)
    unshown->characters.append(shown);
}

// The byte is noted as readable text, 0x81 as \x81, because it has no character to show.
void noteUnshownByte(QmUnshown* unshown, unsigned char byte, std::string_view replacement) {
  char shown[8];
  std::snprintf(shown, sizeof shown, "\\x%02X", byte);
  noteUnshown(unshown, shown, replacement);
}

// German letter evidence of a text that is not UTF-8.
struct ByteCounts {
  int dosLetters = 0;    // ä ö ü Ä Ö Ü ß of code page 850
  int latinLetters = 0;  // the same of ISO-8859-1 and code page 1252
  int c1 = 0;            // 0x80 to 0x9F
};

// A byte can count twice: 0x84 raises both c1 and dosLetters.
ByteCounts countBytes(std::string_view text) {
  ByteCounts counts;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) continue;
    if (b <= 0x9F) ++counts.c1;
    switch (b) {
      // Six of these lie in 0x80 to 0x9F, where the Latin encodings have no German letters. 0xE1
      // is ß in code page 850 but á in ISO-8859-1, so a single hit is evidence, not proof.
      case 0x84: case 0x94: case 0x81: case 0x8E: case 0x99: case 0x9A: case 0xE1:
        ++counts.dosLetters;
        break;
      case 0xE4: case 0xF6: case 0xFC: case 0xC4: case 0xD6: case 0xDC: case 0xDF:
        ++counts.latinLetters;
        break;
      default: break;
    }
  }
  return counts;
}

}  // namespace

// Case, spaces, hyphens and underscores do not matter: "ISO_8859-15" becomes the key iso885915.
// For an unknown name *encoding keeps its value.
bool qm_EncodingByName(std::string_view name, QmEncoding* encoding) {
  std::string key;
  for (const char c : name)
    if (c != ' ' && c != '-' && c != '_') key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // New entries must be written in the reduced form, lower case without separators, or no key will
  // ever equal them.
  static const std::pair<const char*, QmEncoding> kNames[] = {
      {"utf8", QmEncoding::kUtf8},          {"utf8mb4", QmEncoding::kUtf8},
      {"utf8mb3", QmEncoding::kUtf8Bmp},    {"iso88591", QmEncoding::kLatin1},
      {"latin1", QmEncoding::kLatin1},      {"ansi28591", QmEncoding::kLatin1},
      {"iso885915", QmEncoding::kLatin9},   {"latin9", QmEncoding::kLatin9},
      {"ansi28605", QmEncoding::kLatin9},   {"cp1252", QmEncoding::kCp1252},
      {"windows1252", QmEncoding::kCp1252}, {"ansi1252", QmEncoding::kCp1252},
      {"cp850", QmEncoding::kCp850},        {"dos850", QmEncoding::kCp850},
      {"ibm850", QmEncoding::kCp850},
  };
  for (const auto& [known, value] : kNames) {
    if (key != known) continue;
    *encoding = value;
    return true;
  }
  return false;
}

// 0 means either the end of the text or malformed bytes; a caller that must tell them apart
// compares at with the size.
std::size_t qm_ReadUtf8Character(std::string_view text, std::size_t at, char32_t* code) {
  return at < text.size() ? readUtf8At(text, at, code) : 0;
}

// Empty and pure ASCII texts pass as UTF-8.
bool qm_IsUtf8(std::string_view text) {
  char32_t code;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = readUtf8At(text, at, &code);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Adds to out without clearing it. UTF-8 input is checked character by character, 8-bit input goes
// through the code table. text must not point into out, whose buffer may move while it grows.
void qm_AppendAsUtf8(std::string& out, std::string_view text, QmEncoding from,
                     QmUnshown* unshown) {
  out.reserve(out.size() + text.size());
  if (isUtf8Encoding(from)) {
    for (std::size_t at = 0; at < text.size();) {
      char32_t code;
      const std::size_t length = readUtf8At(text, at, &code);
      if (length == 0) {
        noteUnshownByte(unshown, static_cast<unsigned char>(text[at]), kQmReplacementUtf8);
        out.append(kQmReplacementUtf8);
        // Skips only the one bad byte, so the next gets its own try: in E4 74 the first is
        // replaced and the t survives.
        ++at;
      } else if (length == 4 && from == QmEncoding::kUtf8Bmp) {
        noteUnshown(unshown, text.substr(at, 4), kQmReplacementUtf8);
        out.append(kQmReplacementUtf8);
        at += 4;
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
    }
    return;
  }
  const CodeTable& table = codeTableOf(from);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else if (const char16_t code = table[byte - 0x80]; code != 0) {
      appendUtf8Code(out, code);
    } else {
      noteUnshownByte(unshown, byte, kQmReplacementUtf8);
      out.append(kQmReplacementUtf8);
    }
  }
}

std::string qm_ToUtf8(std::string_view text, QmEncoding from, QmUnshown* unshown) {
  std::string out;
  qm_AppendAsUtf8(out, text, from, unshown);
  return out;
}

// For a UTF-8 target the text is only checked, and malformed bytes are replaced. For an 8-bit
// target such bytes are read as ISO-8859-15 instead.
void qm_AppendFromUtf8(std::string& out, std::string_view text, QmEncoding to,
                       QmUnshown* unshown) {
  if (isUtf8Encoding(to)) {
    qm_AppendAsUtf8(out, text, to, unshown);
    return;
  }
  const CodeTable& table = codeTableOf(to);
  // Each character yields one byte, so the result never outgrows the input and this reservation
  // suffices.
  out.reserve(out.size() + text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t code;
    std::size_t length = readUtf8At(text, at, &code);
    if (length == 0) length = 1, code = olderByte(text[at]);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      if (const std::size_t place = tablePlace(table, to, code); place < table.size()) {
        // Undoes the table's offset: 0x00E4 sits at place 0x64 in latin1 and becomes byte 0xE4.
        out += static_cast<char>(0x80 + place);
      } else {
        noteUnshown(unshown, text.substr(at, length), "?");
        out += kQmUnshownByte;
      }
    }
    at += length;
  }
}

// Writes at most size - 1 bytes plus a NUL and returns the length without it. A null text counts
// as empty; with a null out or size 0 nothing is written. Text that does not fit is dropped
// without a note.
std::size_t qm_EncodeUtf8Into(const char* text, QmEncoding to, char* out, std::size_t size,
                             QmUnshown* unshown) {
  if (out == nullptr || size == 0) return 0;
  const std::string_view in(text != nullptr ? text : "");
  const CodeTable& table = codeTableOf(to);
  std::size_t read = 0, written = 0;
  // One place stays free for the NUL. Every character takes a single output byte, so the cut never
  // splits one.
  while (read < in.size() && written < size - 1) {
    if (static_cast<unsigned char>(in[read]) < 0x80) {  // an ASCII run in one copy
      std::size_t end = read + 1;
      while (end < in.size() && static_cast<unsigned char>(in[end]) < 0x80) ++end;
      const std::size_t taken = std::min(end - read, size - 1 - written);
      // memmove permits overlap, so out may be the buffer that holds text: written never passes
      // read, and unread input is not overwritten.
      std::memmove(out + written, in.data() + read, taken);
      written += taken;
      read += taken;
      continue;
    }
    char32_t code = 0;
    std::size_t length = readUtf8At(in, read, &code);
    if (length == 0) length = 1, code = olderByte(in[read]);
    char byte = kQmUnshownByte;
    if (const std::size_t at = tablePlace(table, to, code); at < table.size()) {
      byte = static_cast<char>(0x80 + at);
    } else {
      noteUnshown(unshown, in.substr(read, length), "?");
    }
    out[written++] = byte;
    read += length;
  }
  out[written] = '\0';
  return written;
}

std::string qm_FromUtf8(std::string_view text, QmEncoding to, QmUnshown* unshown) {
  std::string out;
  qm_AppendFromUtf8(out, text, to, unshown);
  return out;
}

// UTF-8 is tested first because its strict rules seldom fit 8-bit text by chance. "M\x81ller" then
// has one DOS letter against none and gives kCp850; "M\xFCller" gives kLatin9. A tie goes to the
// Latin side, where any byte in 0x80 to 0x9F decides for kCp1252.
QmEncoding qm_GuessEncoding(std::string_view text) {
  if (qm_IsUtf8(text)) return QmEncoding::kUtf8;
  const ByteCounts counts = countBytes(text);
  if (counts.dosLetters > counts.latinLetters) return QmEncoding::kCp850;
  return counts.c1 > 0 ? QmEncoding::kCp1252 : QmEncoding::kLatin9;
}

// Empty when nothing was noted, so the result can serve as the test. The number counts places, not
// different characters: one character lost five times is listed once with 5 Stellen.
std::string qm_UnshownMessage(const QmUnshown& unshown, std::string_view edge) {
  if (!unshown.any()) return {};
  std::string message(edge);
  if (!message.empty()) message += ": ";
  message += "Die Zeichen \"" + unshown.characters + "\" (" + std::to_string(unshown.places) +
             (unshown.places == 1 ? " Stelle" : " Stellen") +
             ") k\xC3\xB6nnen hier nicht dargestellt werden; sie sind durch \"" + unshown.replacements + "\" ersetzt.";
  return message;
}
