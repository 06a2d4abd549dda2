// Checks shared by the chapter tests: the outline of a chapter's calls
// without its prose, the menu paths its prose quotes, and the lines of its
// texts that no catalogue marked.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "manual_record.h"
#include "qm_mail.h"

namespace manual_outline {

// One row per call with prose left out: "C title", "{", "}", "H2 text",
// "T" (prose) or "T text" (a text of `fixedTexts`), "Item term",
// "Pic caption|file|enlargement|width|height|subtitle" (enlargement "="
// when it is the picture's path again, "" when empty), "NL", "I term",
// "L label", "R reference"; other calls by their operation.
inline std::vector<std::string> outline(const std::vector<manual_test::Call>& calls,
                                        const std::set<std::string>& fixedTexts) {
  std::vector<std::string> rows;
  for (const manual_test::Call& call : calls) {
    const std::string& op = call[0];
    const auto argument = [&call](std::size_t i) { return i < call.size() ? call[i] : "?"; };
    if (op == "qmDoc_Chapter") {
      rows.push_back("C " + argument(1));
    } else if (op == "qmDoc_BeginTextInfoBlock") {
      rows.push_back("{");
    } else if (op == "qmDoc_EndTextInfoBlock") {
      rows.push_back("}");
    } else if (op == "qmDoc_Header") {
      rows.push_back("H" + argument(1) + " " + argument(2));
    } else if (op == "qmDoc_Text") {
      rows.push_back(fixedTexts.count(argument(1)) != 0 ? "T " + argument(1) : "T");
    } else if (op == "qmDoc_Item") {
      rows.push_back("Item " + argument(1));
    } else if (op == "qmDoc_DisplayImage") {
      const std::string path = argument(2);
      const std::string file = path.substr(path.rfind('/') + 1);
      // The path is the file through the picture folder, never anything else.
      const std::string shown = path == _AddPICURL(file.c_str()) ? file : "bad path " + path;
      const std::string enlargement =
          argument(3).empty() ? "" : argument(3) == path ? "=" : "other " + argument(3);
      rows.push_back("Pic " + argument(1) + "|" + shown + "|" + enlargement + "|" + argument(4) +
                     "|" + argument(5) + "|" + argument(6));
    } else if (op == "qmDoc_NewLine") {
      rows.push_back("NL");
    } else if (op == "qmDoc_SetIndex") {
      rows.push_back("I " + argument(1));
    } else if (op == "qmDoc_SetLabel") {
      rows.push_back("L " + argument(1));
    } else if (op == "qmDoc_SetReferenz") {
      rows.push_back("R " + argument(1));
    } else {
      rows.push_back(op);
    }
  }
  return rows;
}

// The compact form: one line per call, the operation without "qmDoc_" and
// its arguments joined by "|". Prose is left out: the text of Text and
// Absatz and the explanation of Item (Text and Absatz keep only their
// operation and title).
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

// The compact outline line of a dialog picture (the file as picture and
// enlargement, 0 × 200, no subtitle).
inline std::string dialogPicture(const std::string& caption, const char* file) {
  const std::string path = _AddPICURL(file);
  return "DisplayImage|" + caption + "|" + path + "|" + path + "|0|200|";
}

// The texts of the golden rows "T text".
inline std::set<std::string> fixedTextsOf(const std::vector<std::string>& golden) {
  std::set<std::string> texts;
  for (const std::string& row : golden)
    if (row.rfind("T ", 0) == 0) texts.insert(row.substr(2));
  return texts;
}

// Compares the outline of `calls` with the golden rows, row by row.
inline void expectOutline(const std::vector<manual_test::Call>& calls,
                          const std::vector<std::string>& golden) {
  const std::vector<std::string> rows = outline(calls, fixedTextsOf(golden));
  for (std::size_t i = 0; i < rows.size() && i < golden.size(); ++i)
    EXPECT_EQ(rows[i], golden[i]) << "row " << i;
  EXPECT_EQ(rows.size(), golden.size()) << "rows of the outline";
}

// Every double-quoted piece of `text` that names a menu path ("A › B").
inline std::vector<std::string> quotedMenuPaths(const std::string& text) {
  std::vector<std::string> paths;
  for (std::size_t open = text.find('"'); open != std::string::npos;) {
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos) break;
    const std::string piece = text.substr(open + 1, close - open - 1);
    if (piece.find(" › ") != std::string::npos) paths.push_back(piece);
    open = text.find('"', close + 1);
  }
  return paths;
}

// The lines of the calls' texts that are neither empty, nor marked "«…»",
// nor one of `literals`; labels, references and picture paths are skipped.
inline std::vector<std::string> unmarkedLines(const std::vector<manual_test::Call>& calls,
                                              const std::set<std::string>& literals) {
  std::vector<std::string> lines;
  for (const manual_test::Call& call : calls) {
    const std::string& op = call[0];
    if (op == "qmDoc_SetLabel" || op == "qmDoc_SetReferenz") continue;
    for (std::size_t i = 1; i < call.size(); ++i) {
      if (op == "qmDoc_DisplayImage" && (i == 2 || i == 3 || i == 4 || i == 5)) continue;
      if (op == "qmDoc_Header" && i == 1) continue;
      std::size_t start = 0;
      const std::string& text = call[i];
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const bool marked = line.rfind("«", 0) == 0 && line.size() >= 4 &&
                            line.compare(line.size() - 2, 2, "»") == 0;
        if (!line.empty() && !marked && literals.count(line) == 0) lines.push_back(op + ": " + line);
        start = end + 1;
      }
    }
  }
  return lines;
}

}  // namespace manual_outline
