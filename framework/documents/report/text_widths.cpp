// How wide a text prints in the spool's Helvetica (the report's title
// font; Ghostscript's Nimbus Sans has the same widths): the advance
// widths of the font's metrics, for deciding whether a text fits a column
// before it is written.
#include "report_spool.h"

#include <array>
#include <string_view>

namespace {

// Advance widths in 1/1000 of the font size, characters 32 to 126.
constexpr std::array<short, 95> kHelveticaWidths = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0-9 :;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @A-O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P-Z [\]^_
    222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `a-o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p-z {|}~
};

// Any other character is taken as wide as the widest letter, so that a
// text is never judged narrower than it prints.
constexpr short kWidestWidth = 1015;

}  // namespace

namespace qm_report {

float helveticaWidth(std::string_view text, float points) {
  long thousandths = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 32 && c <= 126)
      thousandths += kHelveticaWidths[c - 32];
    else if ((c & 0xC0) != 0x80)  // the first byte of a character
      thousandths += kWidestWidth;
  }
  return static_cast<float>(thousandths) * points / 1000.0f;
}

}  // namespace qm_report
