// Text settings for the tests and benchmarks that write texts (free of the
// test framework, so that the benchmarks can use them too).
#pragma once

#include <string>

struct TextParameters;

namespace talvo_test {

// The substitute font file (Liberation Sans Narrow of fonts-liberation).
extern const char kLiberationNarrow[];

// Copies the substitute font to "<useDirectory>/fnt/arialn.ttf"; false
// when the font is not installed here.
bool installSubstituteFont(const std::string& useDirectory);

// Font "arialn", fill black, outline red, area white, glyph scale 1 (size
// 256), display scale 0.5, text scale 100.
void fillTextSettings(TextParameters& text);

}  // namespace talvo_test
