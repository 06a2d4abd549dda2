// Stand-in for the vCard export until the office data exchange is built:
// the user is told; nothing is written.
#include "talvo_program.h"

#include "qm_messages.h"
#include "qm_trace.h"

int adressen_vcf_export(Widget, ViewRecord*) {
  ctrace(1, "adressen_vcf_export: vCard-Export noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
