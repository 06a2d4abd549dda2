// The places, the mailing super-groups with the grid of their address
// groups, and the payment terms. A super-group is deleted before its group
// list: the delete check only asks and checks the number, the list goes
// after the super-group's row is gone.
#include "office_forms.h"

#include "talvo_program.h"

#include "qm_encodings.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_messages.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <Xm/TextF.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace office {

namespace {

// The rows bind columns of orte by bare name. Land is the exception: it shows KUERZEL from the
// table land, while its reference names the column LAND. A binding to another table needs that
// table's prefix and an entry in kOrteTables.
constexpr FormRow kOrteRows[] = {
    {.label = "Ort", .binding = "NUMMER", .type = "I", .edit = 0, .x = 50, .width = 50,
     .flags = 0x01, .list = orte_sl},
    {.label = "Name", .binding = "ORTSNAME", .x = 50, .y = 16, .width = 300},
    {.label = "Ortsteil", .binding = "ORTSTEIL", .type = "I", .x = 50, .y = 32, .width = 200},
    {.label = "Land", .binding = "land.KUERZEL", .edit = 0, .x = 50, .y = 48, .width = 200,
     .flags = 0x45, .list = land_sl, .zoomView = zoomTo<View_Land>, .reference = "LAND"},
    {.label = "PLZ", .binding = "PLZ", .mode = "U", .x = 50, .y = 64, .width = 50},
    {.label = "Postfach PLZ", .binding = "POSTFPLZ", .mode = "U", .x = 50, .y = 80, .width = 50},
    {.label = "Vorwahl", .binding = "VORWAHL", .mode = "U", .x = 50, .y = 96, .width = 50},
};
// Holds land because the row land.KUERZEL binds to it; the form's own table orte is named in
// kOrteForm instead.
constexpr const char* kOrteTables[] = {"land"};
// The empty braces stand where kMailerForm passes its events, so places are saved and deleted
// without checks from here.
constexpr OfficeForm kOrteForm{"View_Orte", "Orte", "orte", kOrteTables, {}, kOrteRows};

// Runs after the mailerhdr row is deleted and still takes the number from the view's loaded value,
// so that value must outlive the delete. The result of eraseDetailRows is not passed on: the
// super-group is already gone, and a failed SQL command has been reported by deleteDetailRows.
int eraseMailerGroups(Widget, ViewRecord* view, XtPointer) {
  eraseDetailRows(view, "mailerhdr", "NR", "mailerdtl", "NR");
  return 0;
}

// A super-group's list names a group in mailerdtl.GRUPPE, 20 characters.
constexpr std::size_t kGroupNameCharacters = 20;
constexpr char kMailerTitle[] = "Obergruppe";
// The message texts are translated first and formatted afterwards, so a translation must keep the
// placeholders. This one takes the name as the user typed it.
constexpr char kNoSuchGroup[] = "Die Gruppe \"%s\" gibt es nicht.";
constexpr char kChooseGroup[] =
    "Wählen Sie eine vorhandene Gruppe aus der Liste der Gruppen (F4) oder legen Sie die "
    "Gruppe zuerst an.";
// Takes the stored group name and then the limit, in this order; %zu matches the std::size_t of
// kGroupNameCharacters.
constexpr char kGroupTooLong[] =
    "Der Gruppenname \"%s\" ist länger als %zu Zeichen und kann keiner Obergruppe "
    "zugeordnet werden.";

// The groups of the current client, as the group table writes them.
std::vector<std::string> clientGroups(Widget widget, ViewRecord* view) {
  // Stays empty when the group table is unknown, is not open in this view or cannot be read. The
  // caller can't tell this from a client without groups: checkMailerGroups then refuses the first
  // row that isn't empty.
  std::vector<std::string> groups;
  const int table = dbnr("gruppe");
  if (table <= 0 || view->tables[table] == nullptr) return groups;
  constexpr char kStatement[] = "select `GRUPPE` from `gruppe`;";
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  if (!qmSql_FindSet(widget, kStatement, mysql, &result, view->tables[table], 0, &rows, &fields, 1))
    return groups;
  // The captureless lambda gets the vector through the void pointer. Each value is copied into a
  // std::string, so the list does not depend on the result set after the visit.
  qmSql_VisitResultColumn(
      result, "GRUPPE",
      [](const char* value, void* list) {
        static_cast<std::vector<std::string>*>(list)->emplace_back(value);
      },
      &groups);
  qmSql_FindSet(widget, kStatement, mysql, &result, view->tables[table], 0, &rows, &fields, 5);
  return groups;
}

// The two callers use the arguments differently: for an unknown group the heading carries the
// message and the text the advice, for a name that is too long the heading is "Speichern" and the
// text carries the message.
void refuseGroup(const char* heading, const std::string& text) {
  qmVw_DispError(qm_toplevelWidget(), 0, qm_LangTrans(kMailerTitle), heading, text.c_str());
}

// The save check of the super-group: every group of the grid is written as
// the client's group table has it, whole and in its own case (typed in any
// case, ß or "SS"); a name that is no group of the client, or one too long
// for the list, refuses the save with a message. Then the save question.
int checkMailerGroups(Widget widget, ViewRecord* view, XtPointer) {
  // The grid is found by its widget type, not by a fixed index, so rows can be added to
  // kMailerRows without touching this check. The loop does not stop at a hit: with several grids
  // the last one would be taken, and the form has one. Without a grid the check goes straight to
  // the save question.
  ViewField* grid = nullptr;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (view->fields[i] != nullptr && view->fields[i]->wtyp == WTYP_TABLE) grid = view->fields[i];
  if (grid != nullptr && grid->widget != nullptr) {
    const std::vector<std::string> groups = clientGroups(widget, view);
    // Stops at the first row that fails. Rows before it may already have been rewritten to the
    // stored spelling and stay so, which does no harm when the user corrects the grid and saves
    // again.
    for (int row = 0; row < qmTbl_GetNumRows(grid->widget); ++row) {
      // Column 0 is the only column of kMailerFormGroupColumns; a column put before it would have
      // to change this index and the one in the write below.
      const std::string typed = qm_field::orEmpty(qmTbl_GetCellVfValue(grid, row, 0));
      if (typed.empty()) continue;
      // Both sides are folded for the comparison only. With a stored group "Straße", a typed
      // "strasse" becomes "STRASSE" and so does the stored name, so they match.
      const std::string wanted = qm_GermanUppercase(typed);
      const auto group = std::find_if(groups.begin(), groups.end(), [&](const std::string& g) {
        return qm_GermanUppercase(g) == wanted;
      });
      if (group == groups.end()) {
        refuseGroup(_gtprintf(qm_LangTrans(kNoSuchGroup), typed.c_str()),
                    qm_LangTrans(kChooseGroup));
        return 0;
      }
      // Counts characters, not bytes: "Müller" is 6 characters but 7 bytes in UTF-8. A name of 20
      // characters passes, one of 21 is refused. The stored name is measured, since that is what
      // gets written.
      if (utf8CharacterCount(*group) > kGroupNameCharacters) {
        refuseGroup(qm_LangTrans("Speichern"),
                    _gtprintf(qm_LangTrans(kGroupTooLong), group->c_str(), kGroupNameCharacters));
        return 0;
      }
      // Writes the cell only when the spelling differs, so rows that already match are left
      // untouched.
      if (*group != typed) qmTbl_SetCellVfValue(grid, row, 0, group->c_str());
    }
  }
  // Asked last, so the user is never asked to confirm a grid that would then be refused. A 0 stops
  // the save just as a refused group does.
  return qmVw_AskToSave(widget) ? 1 : 0;
}

// Insert and update share one check, so new and changed super-groups obey the same group rules.
// The two delete events belong together: erase_view_cb makes sure of the number that
// eraseMailerGroups needs afterwards.
constexpr FormEvent kMailerEvents[] = {{EV_CHECK_DELETE, erase_view_cb},
                                       {EV_AFTER_DELETE, eraseMailerGroups},
                                       {EV_CHECK_INSERT, checkMailerGroups},
                                       {EV_CHECK_UPDATE, checkMailerGroups}};
// The group keeps its own case (it must name a row of the group table).
constexpr GridColumnRow kMailerFormGroupColumns[] = {
    {.title = "Gruppe", .column = "gruppe.GRUPPE", .type = "A", .width = 140,
     .lookup = "mailerdtl.GRUPPE", .lookupRoutine = gruppen_sl},
};
// The grid's rows belong to the super-group whose mailerhdr.NR equals their NR. eraseMailerGroups
// deletes by the same pair of columns, so a change of the key must be made in both places.
constexpr OfficeGrid kMailerGroupGrid{
    .table = "mailerdtl", .columns = kMailerFormGroupColumns, .listColumn = "NR",
    .master = "mailerhdr.NR", .noReturn = true, .order = "order by gruppe", .visibleRows = 11,
    .searchTitle = "Gruppe Suche",
    .help = {"Zusammenstellung der zum Rundschreiben gehörenden Adressengruppen."},
    .frame = "Gruppen", .rowButtons = kRowButtons, .requiredColumn = 1, .width = 250};
constexpr FormRow kMailerRows[] = {
    // Automatic finding (0x40) besides the search selection and the input
    // clearing: a typed number and Return show the saved super-group.
    {.label = "Obergruppe", .binding = "NR", .type = "I", .x = 40, .width = 40, .flags = 0x45,
     .list = mailer_sl,
     .help = "Geben Sie eine gewünschte Nummer für die Zusammenfassung ein.\nDiese Nummer wird "
             "als Suchkriterium verwendet."},
    {.label = "Beschreibung", .binding = "BESCHREIBUNG", .x = 40, .y = 16, .width = 200,
     .help = "Geben Sie einen Begriff für die Obergruppe ein.\nDieser Begriff dient der "
             "Beschreibung der Obergruppe."},
    {.label = "Memo", .binding = "MEMO", .type = "M", .x = 40, .y = 32, .width = 200, .lines = 6,
     .help = "Geben Sie eine Notiz Ihrer Wahl ein.\nSie können freie Notizen verwenden."},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kGrid, .label = "Gruppen", .grid = &kMailerGroupGrid},
};
// Besides the grid's own table the view needs gruppe: clientGroups reads it through view->tables
// and returns an empty list when that entry is null.
constexpr const char* kMailerTables[] = {"mailerdtl", "gruppe"};
constexpr OfficeForm kMailerForm{"View_Mailer", "Obergruppe/Zusammenfassung", "mailerhdr",
                                 kMailerTables, kMailerEvents, kMailerRows};

// The "Art" proposals, translated on the first call and kept for the run.
constexpr int kProposalBytes = 64;
// Each text has room for 63 bytes and the closing null. The pointer array has one entry more than
// there are texts, for the null at its end.
char artTexts[4][kProposalBytes] = {};
const char* artProposals[5] = {};

// Shared by both day rows, as kSkontoRate is by both rate rows.
constexpr const char* kSkontoDays =
    "Sofern Sie eine Rechnung (Art=RE) erstellen, tragen Sie hier die Tage ein, innerhalb derer "
    "Sie das folgende Skonto gewähren wollen.";
constexpr const char* kSkontoRate = "Wie viele Prozent Skonto geben Sie.";

// Positions start anew in each frame: "Tage", "Anzahlung" and "Nr" all lie at y 0 of their own
// frame. Each kFrame needs its kEnd. The Art row stores only the address of artProposals, which is
// why this table can be constexpr although the texts are filled in at run time.
constexpr FormRow kOrderTermsRows[] = {
    {.kind = FormRowKind::kFrame},
    {.label = "Nr", .binding = "NR", .type = "N", .edit = 0, .x = 60, .width = 50, .flags = 0x01,
     .list = orderterms_sl,
     .help = "Die Nummer für die Zahlungsbedingung wird intern bei einer Neueingabe selber "
             "vergeben."},
    {.label = "Name", .binding = "NAME", .x = 60, .y = 16, .width = 300,
     .help = "Geben Sie den Namen für die Zahlungsbedingung ein."},
    {.label = "Art", .binding = "ART", .mode = "U", .x = 60, .y = 32, .width = 60,
     .help = "Die Art gibt die Form der Zahlungsbedingung an.\nNO ist keine "
             "Zahlungsbedingung.\nEs wird keine Zahlungsbedingung verwendet.\nRE ist eine "
             "normale Zahlungsbedingung mit Ziel.\nRA ist ein Ratenkauf.\nLE ist ein "
             "Kaufleasing.\nBei einem Kaufleasing wird die Rechnung nach Ablauf des Vorganges "
             "gestellt.\n",
     .proposals = artProposals},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kFrame, .label = "Skonti"},
    {.label = "Tage", .binding = "TAGE1", .type = "I", .x = 60, .width = 50, .help = kSkontoDays},
    {.label = "Skonto", .binding = "SKONTO1", .type = "P", .x = 160, .width = 50,
     .help = kSkontoRate},
    {.label = "Tage 2", .binding = "TAGE2", .type = "I", .x = 60, .y = 16, .width = 50,
     .help = kSkontoDays},
    {.label = "Skonto 2", .binding = "SKONTO2", .type = "P", .x = 160, .y = 16, .width = 50,
     .help = kSkontoRate},
    {.label = "Tage netto", .binding = "TAGE3", .type = "I", .x = 60, .y = 32, .width = 50,
     .help = "Sofern Sie eine Rechnung (Art=RE) erstellen, tragen Sie hier die Tage ein, "
             "innerhalb derer Sie den Ausgleich des OP (offener Posten) erwarten."},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kFrame, .label = "Ratenkauf"},
    {.label = "Anzahlung", .binding = "ANZAHLUNG", .type = "P", .x = 60, .width = 50,
     .help = "Wie hoch ist die geforderte Anzahl in Prozent, die Sie für diese "
             "Zahlungsbedingung einsetzen wollen."},
    {.label = "Raten", .binding = "RATEN", .type = "I", .x = 60, .y = 16, .width = 50,
     .help = "Wie lang soll die Laufzeit sein.\nGeben Sie die Anzahl der Monate ein."},
    {.label = "Effektiver Jahreszins", .binding = "JAHRESZINS", .type = "P", .x = 60, .y = 32,
     .width = 50,
     .help = "Welchen effektiven Jahreszins verlangen Sie für diese Zahlungsbedingung."},
    {.label = "Restsumme", .binding = "RESTKAUF", .type = "P", .x = 60, .y = 48, .width = 50,
     .help = "Wie hoch soll die Restsumme in Prozent sein, die Sie für diese "
             "Zahlungsbedingung einsetzen wollen."},
    {.kind = FormRowKind::kEnd},
};
constexpr OfficeForm kOrderTermsForm{"View_OrderTerms", "Zahlungsbedingungen", "orderterms",
                                     {}, {}, kOrderTermsRows};

void fillArtProposals() {
  // The first pointer serves as the mark that the work is done, so later openings keep the same
  // texts and pointers.
  if (artProposals[0] != nullptr) return;
  // The four kinds are the ones the help text of the Art row explains; a new kind needs a change
  // there, in the array sizes and in the loop bound.
  const char* const kinds[] = {"NO", "RE", "RA", "LE"};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(artTexts[i], kProposalBytes, "%s", qm_LangTrans(kinds[i]));
    artProposals[i] = artTexts[i];
  }
  artProposals[4] = nullptr;
}

}  // namespace

// Returns the loaded number of the master row as a plain decimal literal, or an empty string when
// the table, the column or a whole number is missing. Parsing and printing it again means that
// only digits and a possible minus sign reach the SQL text: "007" gives "7", while "12a" and a
// number too large for long give an empty string.
std::string masterNumber(ViewRecord* view, const char* masterTable, const char* masterColumn) {
  const int number = CBdbnr(view, masterTable);
  short t = 0, c = 0;
  if (number <= 0 || !resolveBinding(masterColumn, static_cast<short>(number), &t, &c)) return {};
  const char* text = view->tables[t]->columns[c]->loadedValue;
  if (text == nullptr || text[0] == '\0') return {};
  char* end = nullptr;
  // strtol reports overflow through errno but does not reset it, so an older error would otherwise
  // reject a good number.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return {};
  return std::to_string(value);
}

// Without a number nothing is deleted and no message appears; an empty literal would leave the
// where clause without a value.
bool eraseDetailRows(ViewRecord* view, const char* masterTable, const char* masterColumn,
                     const char* detailTable, const char* detailColumn) {
  const std::string number = masterNumber(view, masterTable, masterColumn);
  if (number.empty()) return false;
  return deleteDetailRows(detailTable, detailColumn, number);
}

// The literal goes into the statement unchanged, so the caller must pass a finished SQL literal,
// as masterNumber does; text would need its quotes and escaping beforehand. Returns false for an
// unknown table or a failed command.
bool deleteDetailRows(const char* detailTable, const char* detailColumn,
                      const std::string& literal) {
  const int detail = dbnr(detailTable);
  if (detail <= 0) return false;
  // The lock is a named local and so covers the delete until the function returns; an unnamed
  // temporary would be released at once.
  const TableWriteLock lock(db[detail]->sqlName);
  const std::string statement = "delete from " + qmSql_Name(db[detail]->sqlName) + " where " +
                                qmSql_Name(detailColumn) + "=" + literal + ";";
  // A delete that matches no row still counts as done, so a super-group without groups gives no
  // error.
  const bool deleted = qmSql_RunCommand(mysql, statement.c_str());
  if (!deleted)
    qmVw_DispError(qm_toplevelWidget(), 0, "erase_view_cb", statement.c_str(),
                   qm_sqlerror(mysql));
  return deleted;
}

// Each form has its own pointer, handed to openOfficeForm by address, so the forms do not share a
// view.
ViewRecord* mailerView = nullptr;
ViewRecord* orderTermsView = nullptr;
ViewRecord* orteView = nullptr;

}  // namespace office

Widget View_Orte(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kOrteForm, &office::orteView, parent, calling, mode);
}

Widget View_Mailer(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kMailerForm, &office::mailerView, parent, calling, mode);
}

// The proposals must be filled before the form opens, because the Art row points to an array that
// is all null until then.
Widget View_OrderTerms(Widget parent, ViewRecord* calling, XtPointer mode) {
  office::fillArtProposals();
  return office::openOfficeForm(office::kOrderTermsForm, &office::orderTermsView, parent,
                                calling, mode);
}

// Only an answer of -1 lets the delete go on; every other answer returns 0. The number is checked
// while the mailerhdr row still exists: without it the super-group would go and its rows in
// mailerdtl could no longer be found. Text and table are fixed, so this check fits the super-group
// form alone.
int erase_view_cb(Widget widget, ViewRecord* view, XtPointer) {
  if (qm_Query(widget, qm_LangTrans("Wollen Sie die Obergruppe löschen?"),
               qm_LangTrans("Sie löschen unwiderruflich Ihre Eingaben aus der Datenbank."),
               0) != -1)
    return 0;
  return office::masterNumber(view, "mailerhdr", "NR").empty() ? 0 : 1;
}
