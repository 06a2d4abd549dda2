// Printing of the office reports in tests: the shipped printer definitions
// in this process's QM_QUM, the preview's definition replaced by one that
// copies the PostScript into a file chosen through the answer queue, and
// the choosers of definitions and copies starting in their folders.
#pragma once

#include "talvo_test.h"

#include "qm_fields.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstdio>
#include <filesystem>
#include <string>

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

// The text pieces of a spool, "(text)", counted.
inline int pieces(const std::string& spool, const std::string& text) {
  return talvo_test::occurrences(spool, "(" + text + ")");
}

}  // namespace office_test
