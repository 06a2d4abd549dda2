// The forms of building projects, building sites and building authorities.
// A project shows its client (an address of type 1), its site and its
// authority in three framed blocks through reference fields; the numbers of
// all three tables come on save.
#include "office_forms.h"

#include "talvo_program.h"

namespace office {

namespace {

using K = FormRowKind;

// In each of the three blocks the first row is the one to fill in: it carries the selection list,
// the zoom view and the reference that ties the project to the other record. The rows after it are
// marked edit = 0 and show further columns of that record. The client is picked by SUCHBEGRIFF,
// the site and the authority by NUMMER. Positions start anew in each block, and each kBlock needs
// its kEnd.
constexpr FormRow kProjectRows[] = {
    {.label = "Bauvorhaben", .binding = "NUMMER", .mode = "U", .edit = 0, .x = 64, .width = 30,
     .flags = kFlagAutoSelection, .list = bauvorhaben_sl},
    {.label = "Name", .binding = "NAME", .x = 200, .width = 198},
    {.label = "Baubeginn", .binding = "BAUBEGINN", .type = "D", .x = 64, .y = 16, .width = 80,
     .help = "Geben Sie den Baubeginn ein.\nDieses Feld wird vom Bauzeitenplan verwendet."},
    {.label = "Vor.Bauende", .binding = "BAUENDE", .type = "D", .edit = 0, .x = 200, .y = 16,
     .width = 80, .help = "Dieses Datum wird durch den Bauzeitenplan berechnet."},

    {.kind = K::kBlock, .label = "Bauherr"},
    {.label = "Bauherr", .binding = "bauherr.SUCHBEGRIFF", .x = 62, .width = 456,
     .flags = kFlagAutoSelection, .list = bauherr_sl, .zoomView = zoomTo<View_Adressen>,
     .reference = "BAUHERR"},
    {.label = "Konto", .binding = "bauherr.KONTENNUMMER", .edit = 0, .x = 62, .y = 16, .width = 42},
    {.label = "Titel", .binding = "bauherr.TITEL", .edit = 0, .x = 62, .y = 32, .width = 150},
    {.label = "Name", .binding = "bauherr.NAME", .edit = 0, .x = 62, .y = 48, .width = 150},
    {.label = "Kontaktperson", .binding = "bauherr.KONTAKTPERSON", .edit = 0, .x = 320, .y = 48,
     .width = 150},
    {.label = "Straße", .binding = "bauherr.STRASSE", .edit = 0, .x = 62, .y = 64, .width = 198},
    {.label = "Land", .binding = "bauherr.LAND", .edit = 0, .x = 62, .y = 80, .width = 28},
    {.label = "PLZ", .binding = "bauherr.PLZ", .edit = 0, .x = 113, .y = 80, .width = 36},
    {.label = "Ort", .binding = "bauherr.ORT", .edit = 0, .x = 174, .y = 80, .width = 150},
    {.kind = K::kEnd},

    {.kind = K::kBlock, .label = "Bauort"},
    {.label = "Bauort", .binding = "bauort.NUMMER", .x = 62, .width = 30,
     .flags = kFlagAutoSelection, .list = bauort_sl, .zoomView = zoomTo<View_Bauort>,
     .reference = "BAUORT"},
    {.label = "Land", .binding = "bauort.LAND", .edit = 0, .x = 62, .y = 16, .width = 29},
    {.label = "PLZ", .binding = "bauort.PLZ", .edit = 0, .x = 112, .y = 16, .width = 37},
    {.label = "Ort", .binding = "bauort.ORT", .edit = 0, .x = 176, .y = 16, .width = 198},
    {.label = "Straße", .binding = "bauort.STRASSE", .edit = 0, .x = 62, .y = 32, .width = 198},
    {.kind = K::kEnd},

    {.kind = K::kBlock, .label = "Behörde"},
    {.label = "Behörde", .binding = "behoerde.NUMMER", .x = 62, .width = 30,
     .flags = kFlagAutoSelection, .list = behoerde_sl, .zoomView = zoomTo<View_Behoerden>,
     .reference = "BEHOERDE"},
    {.label = "Name", .binding = "behoerde.BEHOERDE", .edit = 0, .x = 62, .y = 16, .width = 198},
    {.label = "Kontaktperson", .binding = "behoerde.APARTNER", .edit = 0, .x = 320, .y = 16,
     .width = 149},
    {.label = "Telefon", .binding = "behoerde.TEL", .edit = 0, .x = 62, .y = 32, .width = 102},
    {.label = "Fax", .binding = "behoerde.FAX", .edit = 0, .x = 192, .y = 32, .width = 102},
    {.label = "Land", .binding = "behoerde.L", .edit = 0, .x = 62, .y = 48, .width = 27},
    {.label = "PLZ", .binding = "behoerde.PLZ", .edit = 0, .x = 112, .y = 48, .width = 36},
    {.label = "Ort", .binding = "behoerde.ORT", .edit = 0, .x = 178, .y = 48, .width = 198},
    {.kind = K::kEnd},
};
// Covers the project's own table and every prefix used in the bindings above: bauherr, bauort and
// behoerde. A row bound to a further table needs its name here too.
constexpr const char* kProjectTables[] = {"bauvorhaben", "bauherr", "bauort", "behoerde"};

// The project form shows NUMMER, LAND, PLZ, ORT and STRASSE of this table as well, so a renamed
// column must be changed in both row tables. The country is chosen from land and tied to the site
// through the reference LAND; unlike the country row of the places form it has no zoom view.
constexpr FormRow kSiteRows[] = {
    {.label = "Nr", .binding = "NUMMER", .type = "N", .mode = "U", .edit = 0, .x = 50,
     .width = 50, .flags = kFlagAutoSelection, .list = bauort_sl},
    {.label = "Ort", .binding = "ORT", .x = 50, .y = 16, .width = 300},
    {.label = "Land", .binding = "land.KUERZEL", .mode = "U", .x = 50, .y = 32, .width = 200,
     .list = land_sl, .reference = "LAND"},
    {.label = "PLZ", .binding = "PLZ", .mode = "U", .x = 50, .y = 48, .width = 60},
    {.label = "Straße", .binding = "STRASSE", .x = 50, .y = 64, .width = 300},
    {.label = "Telefon", .binding = "TELEFON", .x = 50, .y = 80, .width = 120},
    {.label = "Telefax", .binding = "TELEFAX", .x = 50, .y = 96, .width = 120},
};
// The table land is needed for the single row land.KUERZEL; all other rows bind columns of bauort.
constexpr const char* kSiteTables[] = {"bauort", "land"};

// These eight columns are the same eight that the authority block of the project form shows, there
// with only the number open to input. The row L is a plain input field without list or reference,
// so nothing ties its content to the table land.
constexpr FormRow kAuthorityRows[] = {
    {.label = "Nummer", .binding = "NUMMER", .edit = 0, .x = 66, .width = 50,
     .flags = kFlagAutoSelection, .list = behoerde_sl},
    {.label = "Behörde", .binding = "BEHOERDE", .x = 66, .y = 16, .width = 300},
    {.label = "Partner", .binding = "APARTNER", .x = 66, .y = 32, .width = 300},
    {.label = "Telefon", .binding = "TEL", .x = 66, .y = 48, .width = 120},
    {.label = "Fax", .binding = "FAX", .x = 66, .y = 64, .width = 120},
    {.label = "L", .binding = "L", .x = 66, .y = 80, .width = 200},
    {.label = "PLZ", .binding = "PLZ", .x = 66, .y = 96, .width = 50},
    {.label = "Ort", .binding = "ORT", .x = 66, .y = 112, .width = 300},
};
// One table is enough, since no row has a binding with a prefix.
constexpr const char* kAuthorityTables[] = {"behoerde"};

// The empty braces in this and the next two forms take the place of the event list: projects,
// sites and authorities have no save or delete checks of their own here. The third string is the
// table that the bindings without a prefix, such as NUMMER and NAME, belong to.
constexpr OfficeForm kProjectForm{"View_Bauvorhaben", "Bauvorhaben", "bauvorhaben",
                                  kProjectTables, {}, kProjectRows};
constexpr OfficeForm kSiteForm{"View_Bauort", "Bauort", "bauort", kSiteTables, {}, kSiteRows};
constexpr OfficeForm kAuthorityForm{"View_Behoerden", "Behörde", "behoerde", kAuthorityTables,
                                    {}, kAuthorityRows};

// One pointer for each form, kept for the run and handed to openOfficeForm by address. They must
// stay separate, since a project can open the site or authority form through its zoom views while
// its own view is still in use.
ViewRecord* projectView = nullptr;
ViewRecord* siteView = nullptr;
ViewRecord* authorityView = nullptr;

}  // namespace

}  // namespace office

// Passes the caller's view and mode through unchanged; what sets this form apart is its
// description and its view pointer, and the two must belong together.
Widget View_Bauvorhaben(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kProjectForm, &office::projectView, parent, calling, mode);
}

// Also reached from the project form, where the Bauort row names it as its zoom view; the
// signature must therefore keep fitting zoomTo.
Widget View_Bauort(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kSiteForm, &office::siteView, parent, calling, mode);
}

// Likewise the zoom view of the Behörde row in the project form.
Widget View_Behoerden(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kAuthorityForm, &office::authorityView, parent, calling,
                                mode);
}
