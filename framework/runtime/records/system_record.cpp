// The one definition of the shared records and run-state globals of
// libqum: the system record, the drawing parameters, the kernel's debug
// record, the start mode and the run state of the program frame.
#include "qm_parameters.h"
#include "qm_system.h"

namespace {

// Zeroed, with the language preset to German before any settings are read.
constexpr SystemRecord presetSystemRecord() {
  SystemRecord record{};
  constexpr char kLanguage[] = "de_DE";
  for (std::size_t i = 0; i < sizeof kLanguage; ++i) record.USED_LANGUAGE[i] = kLanguage[i];
  return record;
}

}  // namespace

constinit SystemRecord talvosys = presetSystemRecord();
constinit DrawingParameters zeichnung = {};
constinit CadDebugRecord cadm = {};
constinit int modul_init_mode = 0;
constinit std::int16_t global_talvostatus = 0;
constinit std::int16_t global_gruppevorhanden_short = 0;
