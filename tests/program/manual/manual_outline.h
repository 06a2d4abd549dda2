// The outline of a recorded chapter: its calls without their prose, to be
// compared row by row with the chapter's table of headings, markers and
// pictures.
#pragma once

#include <string>
#include <vector>

#include "manual_record.h"
#include "qm_mail.h"

namespace manual_outline {

// One line per call: the operation without "qmDoc_" and its arguments
// joined by "|". Prose is left out: the text of Text and Absatz and the
// explanation of Item (Text and Absatz keep only their operation and title).
inline std::vector<std::string> outline(const std::vector<manual_test::Call>& calls) {
  std::vector<std::string> lines;
  for (const manual_test::Call& call : calls) {
    std::string line = call[0].substr(call[0].rfind('_') + 1);
    std::size_t kept = call.size();
    if (line == "Text") kept = 1;
    if (line == "Item" || line == "Absatz") kept = 2;
    for (std::size_t i = 1; i < kept; ++i) line += "|" + call[i];
    lines.push_back(line);
  }
  return lines;
}

// The outline line of a dialog picture (the file as picture and
// enlargement, 0 × 200, no subtitle).
inline std::string dialogPicture(const std::string& caption, const char* file) {
  const std::string path = _AddPICURL(file);
  return "DisplayImage|" + caption + "|" + path + "|" + path + "|0|200|";
}

}  // namespace manual_outline
