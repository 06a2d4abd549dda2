// The address form's routines, its label print and account statement, and
// the upkeep tools of the address stock: what their files share.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

// The number of the address form's account-number field, stored when the
// form is built; the account statement reads the shown account through it.
extern short adressen_konto_field;

// The routines on field 0 of the address form (widget, form view, 0):
// the year balance into "OP-Saldo" after a load, clear or reset; the
// preparation of the row before insert and update; the checks before
// update, insert and delete (true lets the operation go on).
int adressen_saldo(Widget widget, ViewRecord* view, XtPointer unused);
// After a clear or reset: the optional dates of the new address (birthday,
// appointment, ...) empty in the copy and in the fields that do not keep
// their contents, then adressen_saldo.
int adressen_cleared(Widget widget, ViewRecord* view, XtPointer unused);
int adressen_prepare_cb(Widget widget, ViewRecord* view, XtPointer unused);
int adressen_update_cb(Widget widget, ViewRecord* view, XtPointer unused);
int adressen_save_cb(Widget widget, ViewRecord* view, XtPointer unused);
int adressen_erase_cb(Widget widget, ViewRecord* view, XtPointer unused);
// The delete check of the group form: a group that an address or a
// super-group uses is not deleted (the information window names the user);
// otherwise the question decides.
int gruppen_erase_cb(Widget widget, ViewRecord* view, XtPointer unused);
// The shown address twice on an A4 sheet with cut lines; 0 when the report
// does not start, else 1 after the report was finished.
int adressen_etikettendruck(Widget widget, ViewRecord* view, XtPointer callData);
// The account statement of the shown address in the preview (the zoom
// function of the search term); 0.
int View_Kontoauszug(Widget widget, ViewRecord* form, XtPointer unused);
// The address block of the current row of the report view's copy of
// `table`, every line through `format` (one "%s"), in the size and family;
// with `sender` the client's sender line above it when its VORDRUCK is "J".
void print_adressblock(Widget parent, ViewRecord* report, const char* table, const char* format,
                       short size, const char* family, unsigned char sender);
// The current value of the column in the view's copy of the table (scratch
// ring); "" for an empty table name or a copy the view lacks.
char* _gfv(ViewRecord* view, const char* table, short column);

// The upkeep grids' column numbers (0-based) of the mark, the search term
// and the new e-mail address, read by their routines.
extern short quickerase_mark_column;
extern short quickerase_match_column;
extern short emailupdate_match_column;
extern short emailupdate_email_column;
// A changed mark cell: "J" is written only for an address used nowhere
// (else the cell is emptied after the information window); other marks
// are written as they are.
int quickerase_mark_cb(Widget grid, ViewRecord* view, XtPointer unused);
// "Löschen": after both questions deletes the marked addresses that are no
// ledger accounts and are used nowhere; the others stay marked.
int quickerase_erase_marked(Widget widget, ViewRecord* view, XtPointer callData);
// "Reset": every mark of the client is cleared.
int quickerase_reset_marks(Widget widget, ViewRecord* view, XtPointer callData);
// The cursor left a "Neue Email" cell: that row's EMAIL is written.
int emailupdate_cell_cb(Widget grid, ViewRecord* view, XtPointer unused);

namespace office {
// The tables the address form clones after adressen, in this order.
extern const char* const kAddressFormTables[13];
// The save road's checks of an address row (kEventCheckSave and
// kEventCheckUpdate): a new one is dated and numbered in its type's range
// (checkAdresseBeforeSave), a stored one renumbered into it
// (checkKontonummerBeforeUpdate). 0.
int checkNewAddressRow(Widget widget, ViewRecord* view, XtPointer unused);
int checkStoredAddressRow(Widget widget, ViewRecord* view, XtPointer unused);
// The address form's fields its code reaches, by the ids of their rows.
enum AddressField : short {
  kAccountField = 1,
  kNoteField,
  kMemoField,
  kPasswordField,
  kAddressFieldIds
};
// The number of the address form's field of that id; -1 before the form
// was first built.
short addressField(AddressField id);
}  // namespace office
