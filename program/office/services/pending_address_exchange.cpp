// Stand-ins for the address import and the vCard export until the office
// data exchange is built: the user is told; nothing is read or written.
#include "talvo_program.h"

#include "qm_messages.h"
#include "qm_trace.h"

int adressen_misc_import(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "adressen_misc_import: Adressimport noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}

int adressen_vcf_export(Widget, ViewRecord*) {
  ctrace(1, "adressen_vcf_export: vCard-Export noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
