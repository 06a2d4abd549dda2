// Printing of the office reports in tests: the shipped printer definitions
// in this process's QM_QUM, the preview's definition replaced by one that
// copies the PostScript into a file chosen through the answer queue, and
// the choosers of definitions and copies starting in their folders.
#pragma once

#include "talvo_test.h"

#include "qm_fields.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace office_test {

struct FilePrinter {
  std::string definition;  // a definition of output mode 2 (copy into a file)
  std::string folder;      // where the copies go
};

inline FilePrinter installFilePrinter() {
  namespace fs = std::filesystem;
  const std::string qum = talvo_test::qmDir("QM_QUM");
  fs::create_directories(qum + "/printer");
  fs::copy(std::string(TALVO_SOURCE_DIR) + "/share/printer", qum + "/printer",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string text =
      "Testdefinition\n\\START\nVersion=0.84/R10\nName=Datei\nKonvertierung=0\nOptionen=\n"
      "Ausgabe=2\nSchritt X=0.025\nSchritt Y=0.025\nRand links=10\nRand rechts=10\n"
      "Rand oben=10\nRand unten=10\nReserviert=frei\nDrehen=0\nFuellung=0\n";
  talvo_test::writeFile(qum + "/printer/prev_eps.prd", text);
  talvo_test::writeFile(qum + "/printer/datei.prd", text);
  std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[0], "%s", qum.c_str());
  talvosys.Print_Fontsize = 9;
  talvosys.VirtuellerSpeicher_Klein = 32000;
  const std::string folder = talvo_test::workPath("ablage");
  fs::create_directories(folder);
  qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], folder);
  qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PRINTERS], qum + "/printer");
  return {qum + "/printer/datei.prd", folder};
}

// After a report whose read the server did not answer: no copy at
// `target`, its file chooser not asked (its queued answers left), and one
// window since `windowsBefore` that says the report was not made because
// the database did not answer, none that there are no data.
inline void expectUnmadeReport(const std::string& target, int windowsBefore,
                               const std::string& trace) {
  EXPECT_FALSE(std::filesystem::exists(target)) << "the report was made";
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1, text \"" + target + "\"")
      << "the file chooser was asked";
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windowsBefore + 1) << trace;
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Der Bericht wurde nicht erstellt, weil die Datenbank nicht geantwortet hat.")
      << trace;
  EXPECT_EQ(trace.find("Keine Daten vorhanden"), std::string::npos) << trace;
}

// The text pieces of a spool, "(text)", counted.
inline int pieces(const std::string& spool, const std::string& text) {
  return talvo_test::occurrences(spool, "(" + text + ")");
}

// The text pieces of the spool's PostScript lines, "(text) x y ..." in
// the order they were printed; a piece placed off the page (below its
// foot or above its top) is marked "<off the page>".
inline std::vector<std::string> printedPieces(const std::string& spool) {
  std::vector<std::string> texts;
  std::istringstream in(spool);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '(') continue;
    const std::size_t end = line.rfind(") ");
    if (end == std::string::npos) continue;
    int x = 0, y = 0;
    const bool placed = std::sscanf(line.c_str() + end + 2, "%d %d", &x, &y) == 2;
    texts.push_back(placed && (y <= 0 || y >= 842) ? "<off the page>" : line.substr(1, end - 1));
  }
  return texts;
}

// The printed pieces of an account statement, account by account: from
// each account line ("Konto", a five-digit number) to the next one.
inline std::vector<std::vector<std::string>> piecesByAccount(const std::string& spool) {
  const std::vector<std::string> printed = printedPieces(spool);
  std::vector<std::vector<std::string>> accounts;
  for (std::size_t at = 0; at < printed.size(); ++at) {
    if (printed[at] == "Konto" && at + 1 < printed.size() && printed[at + 1].size() == 5)
      accounts.emplace_back();
    if (!accounts.empty()) accounts.back().push_back(printed[at]);
  }
  return accounts;
}

}  // namespace office_test
