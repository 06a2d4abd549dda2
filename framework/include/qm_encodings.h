// Text is UTF-8 inside the program and the database; these are the
// conversions at the edges that need another encoding (files, fonts, the
// print spool), and the German upper case. A character an edge cannot
// carry is replaced visibly and noted, never turned into other characters.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

enum class QmEncoding {
  kUtf8,
  kUtf8Bmp,  // UTF-8 of three bytes at most: the server's "utf8" columns
  kLatin1,   // ISO-8859-1
  kLatin9,   // ISO-8859-15
  kCp1252,   // Windows code page 1252
  kCp850,    // DOS code page 850
  // The print spool's font encoding: the punctuation of code page 1252 at
  // 0x80 to 0x9F, the letters of ISO-8859-15 from 0xA0 on.
  kSpool,
};

// What conversions could not carry: each replaced character once, in the
// order met (as UTF-8, or "\xNN" for a byte that was no character), and how
// many places were replaced. Kept across the calls of one run so that the
// run reports it once.
struct QmUnshown {
  std::string characters;
  std::string replacements;  // what was shown instead ("?", U+FFFD)
  std::size_t places = 0;
  bool any() const { return places != 0; }
  void clear() {
    characters.clear();
    replacements.clear();
    places = 0;
  }
};

// Shown instead of a character: "?" in an 8-bit encoding, U+FFFD in UTF-8.
inline constexpr char kQmUnshownByte = '?';
inline constexpr std::string_view kQmReplacementUtf8 = "\xEF\xBF\xBD";

// The encoding of a name as files and settings write it ("UTF-8", "utf8",
// "ISO-8859-15", "latin1", "CP1252", "ANSI_1252", "windows-1252", "cp850",
// "DOS850", ...; case and the separators " -_" ignored). False when unknown.
bool qm_EncodingByName(std::string_view name, QmEncoding* encoding);

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool qm_IsUtf8(std::string_view text);

// The length of the well-formed UTF-8 character at text[at], its code point
// in *code; 0 when the bytes there form none.
std::size_t qm_ReadUtf8Character(std::string_view text, std::size_t at, char32_t* code);

// The code point as UTF-8 appended to `out` (U+FFFD for a surrogate or a
// value above U+10FFFF).
void qm_AppendUtf8Character(std::string& out, char32_t code);

// The text, written in `from`, as UTF-8 appended to `out`. Ill-formed UTF-8
// (and, for kUtf8Bmp, characters above U+FFFF) becomes U+FFFD and is noted
// in *unshown when given; an 8-bit byte without a character (0x81 in code
// page 1252) likewise.
void qm_AppendAsUtf8(std::string& out, std::string_view text, QmEncoding from,
                     QmUnshown* unshown = nullptr);
std::string qm_ToUtf8(std::string_view text, QmEncoding from, QmUnshown* unshown = nullptr);

// The UTF-8 text written in `to`, appended to `out`; a character `to` lacks
// becomes "?" (U+FFFD for kUtf8Bmp) and is noted in *unshown when given. A
// byte that is no UTF-8 is taken as ISO-8859-15, as older versions stored
// texts (for the 8-bit encodings).
void qm_AppendFromUtf8(std::string& out, std::string_view text, QmEncoding to,
                       QmUnshown* unshown = nullptr);
std::string qm_FromUtf8(std::string_view text, QmEncoding to, QmUnshown* unshown = nullptr);

// The UTF-8 text in an 8-bit encoding into `out` (`size` bytes with the
// NUL), which may be the text itself (the result is never longer); no
// allocation. A character `to` lacks becomes "?" and is noted. The result
// is cut when it does not fit. The bytes written.
std::size_t qm_EncodeUtf8Into(const char* text, QmEncoding to, char* out, std::size_t size,
                             QmUnshown* unshown = nullptr);

// The 8-bit encoding a text file most likely uses when it is not UTF-8:
// code page 850 when its German letters are DOS bytes, code page 1252 when
// it has bytes 0x80 to 0x9F, else ISO-8859-15. kUtf8 when the text is
// well-formed UTF-8 (plain ASCII included).
QmEncoding qm_GuessEncoding(std::string_view text);

// The one message for what a run could not carry, e.g. `Die Zeichen "„ ›"
// (3 Stellen) können hier nicht dargestellt werden; sie sind durch "?"
// ersetzt.`; empty when nothing was replaced. `edge` names the road.
std::string qm_UnshownMessage(const QmUnshown& unshown, std::string_view edge);

// What of `unshown` is news: its characters not yet in *seen (added there
// now), with its places and replacements; empty when every one was seen.
// For edges that report each character once per run of the program.
QmUnshown qm_UnshownNotSeen(const QmUnshown& unshown, std::set<std::string>* seen);

// German upper case of a UTF-8 text, the one upper-case rule of the
// program: every letter that has a capital in Unicode's simple case mapping
// becomes it (ä to Ä, ř to Ř, ł to Ł, ı to I, α to Α, я to Я, ...), and ß
// becomes "SS" as the search terms write it. A letter whose capital would
// take more bytes (a few phonetic letters such as ɐ) stays, as do every
// other character and each byte that is no UTF-8: the result is never
// longer than the text, so the rule also serves in place.
std::string qm_GermanUppercase(std::string_view text);
// Its counterpart: every capital to its small letter by the same mapping (Ř
// to ř, ẞ to ß), never longer either.
std::string qm_GermanLowercase(std::string_view text);
// The code point as case does not count for it: the small letter of its
// capital by the two rules above (ř, Ř and ř all give ř; ı and I give i).
// ß stays: a text folds it as the upper case writes it, to "ss".
char32_t qm_GermanFolded(char32_t code);
