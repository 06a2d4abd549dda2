// The address form's routines: the year balance after every load, clear
// and reset; the row's preparation before it is written (places in
// capitals for third countries, the web-shop password as a salted hash);
// the checks before insert, update and delete; the label print of the
// shown address and its account statement.
#include "address_forms.h"

#include "account_statement.h"
#include "office_bookkeeping.h"
#include "office_forms.h"
#include "office_values.h"

#include "qm_client.h"
#include "qm_dates.h"
#include "qm_encodings.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_report.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <crypt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using office::informNormal;

constexpr const char* kSaveExplanation = "Sie speichern Ihre Eingaben in Ihrer Datenbank.";
constexpr const char* kNoGroup = "Weisen Sie diesem Eintrag eine Gruppe zu.";
constexpr const char* kNoSearchTerm =
    "Das Feld Suchbegriff ist leer.\nGeben Sie einen Suchbegriff ein, unter dem die Adresse "
    "gefunden wird.";
// Second part of the refusal for addresses and for groups alike; the first part names the user of
// the entry.
constexpr const char* kNoDeleteOfUsed = "Daher wird ein Löschen nicht erlaubt.";
constexpr const char* kEraseQuestion = "Wollen Sie den Eintrag löschen?";
constexpr const char* kEraseExplanation =
    "Sie löschen unwiderruflich Ihre Eingaben aus der Datenbank.";
// The three group texts are formats, and groupUse passes their values in this order: group and
// address; group, count and one example; group, super group number and its name. A translation
// must keep the number and order of the %s, and the count is passed as text.
constexpr const char* kGroupUsedByAddress = "Die Gruppe %s wird von der Adresse %s verwendet.";
constexpr const char* kGroupUsedByAddresses =
    "Die Gruppe %s wird von %s Adressen verwendet, zum Beispiel von %s.";
constexpr const char* kGroupInSuperGroup = "Die Gruppe %s gehört zur Obergruppe %s %s.";

// The current value of a column of the view's copy of a table ("" when the
// view holds no copy or the table lacks the column).
std::string currentValue(ViewRecord* view, const char* table, const char* column) {
  // The table number doubles as the index into the view's copies; zero or less means that the
  // table is unknown. A null value is returned as "", so callers cannot tell it from an empty one.
  const int number = dbnr_noinfo(table);
  if (view == nullptr || number <= 0 || view->tables[number] == nullptr) return "";
  short t = 0, c = 0;
  if (!office::resolveBinding(column, static_cast<short>(number), &t, &c)) return "";
  const ColumnRecord* record = view->tables[number]->columns[c];
  return record != nullptr ? qm_field::orEmpty(record->currentValue) : "";
}

// Finds the column in the same way as currentValue. A missing copy, table or column is passed over
// silently, so a caller gets no sign that nothing was written.
void setCurrentValue(ViewRecord* view, const char* table, const char* column,
                     const std::string& text) {
  const int number = dbnr_noinfo(table);
  if (view == nullptr || number <= 0 || view->tables[number] == nullptr) return;
  short t = 0, c = 0;
  if (office::resolveBinding(column, static_cast<short>(number), &t, &c))
    qm_valcpy(view->tables, number, c, text.c_str());
}

// Reads the copy of "adressen" whatever the view's main table is.
std::string address(ViewRecord* view, const char* column) {
  return currentValue(view, "adressen", column);
}

// A refusal over the top level; false for the check.
int refuse(const char* title, const char* headline, const std::string& text) {
  // Title and headline are translated here, but the text must arrive translated, because some
  // callers first fill values into it. The result is 0, the same as a "no" in askedYes, so a check
  // can return either directly.
  qmVw_DispError(qm_toplevelWidget(), 0, qm_LangTrans(title), qm_LangTrans(headline),
                 text.c_str());
  return 0;
}

// The answer -1 counts as yes; any other, such as a closed or declined question, becomes 0 and
// stops the action.
int askedYes(Widget widget, const char* question, const char* explanation) {
  return qm_Query(widget, qm_LangTrans(question), qm_LangTrans(explanation), 0) == -1 ? 1 : 0;
}


// An address is listed and found by its search term: none is stored without
// one.
bool hasSearchTerm(ViewRecord* view) {
  // Blanks are trimmed first, so a term of three spaces is refused like an empty one.
  return !qm_field::trimmedWhiteSpace(address(view, "SUCHBEGRIFF")).empty();
}


// Text without leading digits gives 0, which adressen_save_cb takes as "no number given". The
// fixed base 10 keeps leading zeros harmless: "0700" is 700 and not an octal number.
long accountNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// A salted yescrypt hash of the text; "" when the library refuses.
std::string passwordHash(const std::string& text) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // "$y$" selects yescrypt, the cost 0 stands for the library's default, and the null pointer lets
  // the library draw the random bytes itself. The same password therefore gives another hash each
  // time; a comparison must hash again with the stored hash as the setting.
  if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr) return "";
  crypt_data data{};
  const char* hash = crypt_rn(text.c_str(), salt, &data, sizeof data);
  // The library reports a failure by null or by a string that starts with '*', which is never a
  // valid hash; both become "". The good hash lies inside data, so it has to be copied into the
  // returned string before data goes out of scope.
  if (hash == nullptr || hash[0] == '*') return "";
  return hash;
}

// The address label: fixed layout of two copies on one A4 sheet.
constexpr float kCutLineWidth = 0.13f;
// The unsigned literal lies above the largest 32-bit signed value, so the cast spells out the
// conversion to a negative number with the same bits: runs of four set and four clear bits.
constexpr std::int32_t kCutLinePattern = static_cast<std::int32_t>(0xF0F0F0F0u);

// The value of the client row's column in db ("" when missing).
std::string clientValue(const char* column) {
  // Reads the global db, not a view's copy, so the values do not depend on which form is open.
  const int clients = dbnr_noinfo("mandant");
  if (clients <= 0 || db[clients] == nullptr) return "";
  short t = 0, c = 0;
  if (!office::resolveBinding(column, static_cast<short>(clients), &t, &c)) return "";
  return qm_field::orEmpty(db[clients]->columns[c]->currentValue);
}

// Avoids a leading blank when the first part is empty: "" and "Muster" give "Muster", "Anna" and
// "Muster" give "Anna Muster".
std::string joinedWithBlank(const std::string& first, const std::string& second) {
  return first.empty() ? second : first + " " + second;
}

ViewRecord* statementView = nullptr;

}  // namespace

// Takes the column by number, unlike currentValue, and so checks it against both ends of the
// table's range. The buffer is emptied before the first test, so each early return yields "".
// Longer values are cut to kRangeTextSize - 1 characters. The buffer is temporary memory: copy the
// text before calling again, as print_adressblock does.
char* _gfv(ViewRecord* view, const char* table, short column) {
  char* text = qm_TempMemory("_gfv", kRangeTextSize);
  text[0] = '\0';
  if (view == nullptr || table == nullptr || table[0] == '\0') return text;
  const int number = dbnr_noinfo(table);
  if (number <= 0 || view->tables[number] == nullptr || column < 0 ||
      column >= view->tables[number]->columnCount)
    return text;
  const ColumnRecord* record = view->tables[number]->columns[column];
  if (record != nullptr)
    std::snprintf(text, kRangeTextSize, "%s", qm_field::orEmpty(record->currentValue));
  return text;
}

// The balance covers the current year, taken from the first four characters of the database date.
// An amount that is not filled in stays 0.0 and is shown as "0.00". The view must not be null.
int adressen_saldo(Widget widget, ViewRecord* view, XtPointer) {
  const std::string year = std::string(qmSql_GetDate()).substr(0, 4);
  double amount = 0.0;
  char side[2] = "";
  GetKontoJahresSaldo(widget, address(view, "KONTENNUMMER").c_str(), year.c_str(), &amount,
                      side);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", amount);
  // The balance goes into the view's copy and then into the field, so that both agree. The field
  // is looked up through the view's main table; if that has no OP_SALDO, just the copy is set.
  setCurrentValue(view, "adressen", "OP_SALDO", text);
  short t = 0, c = 0;
  if (!office::resolveBinding("OP_SALDO", view->mainTable, &t, &c)) return 0;
  qmVw_ShowValue2Field(widget, view, t, c, text);
  return 0;
}

int adressen_cleared(Widget widget, ViewRecord* view, XtPointer unused) {
  const int table = dbnr_noinfo("adressen");
  if (view != nullptr && table > 0 && view->tables[table] != nullptr) {
    // The copy is emptied first and the fields that show it in the loop below; doing one without
    // the other would leave form and copy with different dates.
    emptyOptionalDates(view->tables[table]->columns, table);
    for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
      ViewField* field = view->fields[i];
      // Passed over are fields without a widget, fields that are not text, fields bound to another
      // table or through a link table, fields marked to keep their contents, and columns that are
      // not optional dates.
      if (field == nullptr || field->widget == nullptr || field->wtyp != WTYP_TEXT ||
          field->binding[kRoleValueTable][0] != table || field->binding[kRoleLinkTable][0] != 0 ||
          (field->flags & kFlagKeepContents) != 0 ||
          !isOptionalDate(table, field->binding[kRoleValueColumn][0]))
        continue;
      qmVw_PutValue2Field(field->widget, field, "");
    }
  }
  // The balance comes last, after the dates are emptied, and is worked out for the account number
  // the copy holds now.
  return adressen_saldo(widget, view, unused);
}

int adressen_prepare_cb(Widget widget, ViewRecord* view, XtPointer) {
  // Both places are rewritten in the copy, not in the fields, because the copy is what is about to
  // be written.
  if (qm_isLandDrittland(widget, address(view, "LAND").c_str()) != 0)
    for (const char* column : {"ORT", "ORT2"})
      setCurrentValue(view, "adressen", column, qm_GermanUppercase(address(view, column)));
  // A negative number means that the form has no password field; the row is then ready as it is.
  const short passwordField = office::addressField(office::kPasswordField);
  if (passwordField < 0) return 0;
  const std::string typed = qm_field::orEmpty(qmVw_GetValueFromFieldNumber(view, passwordField, 0));
  // An empty field means "leave the password alone": LOGIN_PASSWD is not touched, so saving
  // another change does not wipe it.
  if (typed.empty()) return 0;
  const std::string hash = passwordHash(typed);
  if (!hash.empty()) setCurrentValue(view, "adressen", "LOGIN_PASSWD", hash);
  // The typed text is taken out of the form once it has been used. It does not stay on the screen,
  // and the next save finds an empty field and does not hash it again.
  qmVw_PutValue2FieldNumber(view, passwordField, "");
  return 0;
}

int adressen_update_cb(Widget widget, ViewRecord* view, XtPointer) {
  // Runs before the checks because these read the view's copy and not the fields. The refusals
  // come before the question, so the user is not asked to confirm an entry that is then turned
  // down.
  MoveView2db(widget, view);
  if (!hasSearchTerm(view)) return refuse("Update", "Adressen", qm_LangTrans(kNoSearchTerm));
  if (address(view, "KENNUNG").empty()) return refuse("Update", "Adressen", qm_LangTrans(kNoGroup));
  return askedYes(widget, "Wollen Sie den geänderten Eintrag speichern?", kSaveExplanation);
}

int adressen_save_cb(Widget widget, ViewRecord* view, XtPointer) {
  const long account = accountNumber(address(view, "KONTENNUMMER"));
  MoveView2db(widget, view);
  // The tests run from the entry itself to the database: search term, number range, number in use,
  // group, search term in use, and last the question. The first failure ends the routine with 0.
  if (!hasSearchTerm(view)) return refuse("Speichern", "Adressen", qm_LangTrans(kNoSearchTerm));
  // Zero means that no number was given; range and use are then not tested.
  if (account != 0) {
    // Type 1 is held to the range between qm_M_DVon and qm_M_DBis, types 2 to 4 to the one between
    // qm_M_KVon and qm_M_KBis. Any other type has no range here, but its number must still be
    // free.
    const long type = std::strtol(address(view, "TYP").c_str(), nullptr, 10);
    // Both ends belong to the range. With 10000 to 69999, the numbers 10000 and 69999 pass and
    // 70000 is refused. The comparison is numeric because as text "9000" would sort after "10000".
    const auto outside = [account](const char* first, const char* last) {
      return account < accountNumber(first) || account > accountNumber(last);
    };
    if (type == 1 && outside(qm_M_DVon(), qm_M_DBis()))
      return refuse("Speichern", "Adressen",
                    qm_LangTrans("Die Kontennummer befindet sich nicht innerhalb des "
                                 "Debitorenbereiches."));
    if (type >= 2 && type <= 4 && outside(qm_M_KVon(), qm_M_KBis()))
      return refuse("Speichern", "Adressen",
                    qm_LangTrans("Die Kontennummer befindet sich nicht innerhalb des "
                                 "Kreditorenbereiches."));
    // The number is turned back into text from its value, so "0700" is looked up as "700".
    const Lookup held = accountNumberHeld(std::to_string(account).c_str());
    // Without an answer from the server it is not known whether the number is free, so nothing is
    // saved. The same rule holds for the search term below.
    if (held == Lookup::Unknown) return 0;
    if (held == Lookup::Found)
      return refuse("Speichern", "Adressen",
                    qm_LangTrans("Die vorgeschlagene Kontennummer ist von einer anderen Adresse "
                                 "belegt."));
  }
  if (address(view, "KENNUNG").empty())
    return refuse("Speichern", "Adressen", qm_LangTrans(kNoGroup));
  const std::string searchTerm = address(view, "SUCHBEGRIFF");
  // The search term has to be unique because adressen_erase_cb finds the stored row by it alone.
  const Lookup stored = office::officeRowExists("adressen", {{"SUCHBEGRIFF", searchTerm}});
  if (stored == Lookup::Unknown) return 0;
  if (stored == Lookup::Found)
    return refuse("Bereits vorhanden", "",
                  _gtprintf(qm_LangTrans("Diese Eingabe mit dem Suchbegriff: [%s] wird verwendet."),
                            searchTerm.c_str()));
  return askedYes(widget, "Wollen Sie den Eintrag speichern?", kSaveExplanation);
}

namespace {

// Where the address of the view is used, as the refusal of its delete says
// it (null format: unused); Unknown when the server did not answer.
struct AddressUse {
  // The format is set together with the answer Found, so a caller may use it in that case and in
  // no other.
  Lookup answer = Lookup::NotFound;
  const char* format = nullptr;
  const char* date = nullptr;
};

AddressUse addressUse(Widget widget, ViewRecord* view, const std::string& account) {
  // Bookkeeping is asked first. Invoicing is asked if bookkeeping clearly answered "not used"; an
  // unanswered first question is passed on, so it can never end up as "unused".
  AddressUse use{addressUsedInBookkeeping(view)};
  if (use.answer == Lookup::Found) {
    use.format = "Dieser Eintrag wird in der Finanzbuchhaltung am %s zuletzt verwendet.";
    use.date = last_AdressUsedInFibu(widget, view, account.c_str());
    return use;
  }
  if (use.answer == Lookup::Unknown) return use;
  use.answer = addressUsedInInvoicing(view);
  if (use.answer == Lookup::Found) {
    use.format = "Dieser Eintrag wird in der Fakturierung am %s zuletzt verwendet.";
    use.date = last_AdressUsedInFaktura(widget, view, account.c_str());
  }
  return use;
}

}  // namespace

int adressen_erase_cb(Widget widget, ViewRecord* view, XtPointer) {
  // The row the delete takes is the stored one of the search term the
  // fields show: its account is checked.
  MoveView2db(widget, view);
  std::string stored;
  if (office::officeValue("`KONTENNUMMER`", "adressen",
                          {{"SUCHBEGRIFF", address(view, "SUCHBEGRIFF")}},
                          &stored) == Lookup::Unknown)
    return 0;
  // If no row is stored under the search term, the account number already in the copy is the one
  // checked.
  if (!stored.empty()) setCurrentValue(view, "adressen", "KONTENNUMMER", stored);
  const AddressUse use = addressUse(widget, view, address(view, "KONTENNUMMER"));
  // An unanswered look-up blocks the delete: an address still in use must not be lost because the
  // server was silent.
  if (use.answer == Lookup::Unknown) return 0;
  if (use.answer == Lookup::Found) {
    // The date may be null even when a use was found; the message then carries an empty date, but
    // the delete is still refused.
    const std::string shown = use.date != nullptr ? qm_convert2GermanDate(use.date) : "";
    informNormal(_gtprintf(qm_LangTrans(use.format), shown.c_str()), kNoDeleteOfUsed);
    return 0;
  }
  return askedYes(widget, kEraseQuestion, kEraseExplanation);
}

namespace {

// Why the group may not be deleted (the heading of the refusal), "" when
// nothing uses it; Unknown when a look-up was not answered.
Lookup groupUse(const std::string& group, std::string* heading) {
  std::string address;
  // In SQL, min over no rows still gives one row, holding NULL. Whether the group is used is
  // therefore read from the text and not from the answer. min also picks one address as the
  // example for the message.
  Lookup answer = office::officeValue("min(`SUCHBEGRIFF`)", "adressen", {{"KENNUNG", group}},
                                      &address);
  if (answer == Lookup::Unknown) return answer;
  // One address using the group is enough for a refusal, so super groups are then not looked at. A
  // count of "1" selects the singular text. If the count is not answered, Unknown goes back and
  // the caller stops before it reads the heading.
  if (!address.empty()) {
    std::string count;
    answer = office::officeValue("count(*)", "adressen", {{"KENNUNG", group}}, &count);
    *heading = count == "1"
                   ? _gtprintf(qm_LangTrans(kGroupUsedByAddress), group.c_str(), address.c_str())
                   : _gtprintf(qm_LangTrans(kGroupUsedByAddresses), group.c_str(), count.c_str(),
                               address.c_str());
    return answer;
  }
  std::string superGroup;
  answer = office::officeValue("min(`NR`)", "mailerdtl", {{"GRUPPE", group}}, &superGroup);
  if (answer == Lookup::Unknown || superGroup.empty()) return answer;
  std::string name;
  // The detail table holds just the number of the super group; its name comes from the header
  // table with a second look-up.
  answer = office::officeValue("`BESCHREIBUNG`", "mailerhdr", {{"NR", superGroup}}, &name);
  *heading = _gtprintf(qm_LangTrans(kGroupInSuperGroup), group.c_str(), superGroup.c_str(),
                       name.c_str());
  return answer;
}

}  // namespace

int gruppen_erase_cb(Widget widget, ViewRecord* view, XtPointer) {
  MoveView2db(widget, view);
  std::string heading;
  // Found and NotFound are treated alike here because the heading tells whether the group is used.
  // Unknown must be tested first, since the heading may then be empty or incomplete.
  if (groupUse(currentValue(view, "gruppe", "GRUPPE"), &heading) == Lookup::Unknown) return 0;
  if (!heading.empty()) {
    informNormal(heading, kNoDeleteOfUsed);
    return 0;
  }
  return askedYes(widget, kEraseQuestion, kEraseExplanation);
}

// Prints from the copy of the given table in the report's view. The format places each line and
// must hold exactly one %s for its text. The font, size and line spacing of the report are changed
// on the way; the spacing is set to 1 at the end, font and size stay as the address used them.
void print_adressblock(Widget parent, ViewRecord* report, const char* table, const char* format,
                       short size, const char* family, unsigned char sender) {
  // An unknown table or column gives "", and empty parts are left out below, so a table without
  // ZUSATZ, for instance, simply prints one line less.
  const auto value = [&](const char* column) -> std::string {
    const int number = dbnr_noinfo(table);
    short t = 0, c = -1;
    if (number <= 0 || !office::resolveBinding(column, static_cast<short>(number), &t, &c))
      return "";
    return _gfv(report, table, c);
  };
  const auto line = [&](const std::string& text) {
    qmRp_String(parent, _gtprintf(format, text.c_str()), report);
  };
  // Larger type gets more room: size 12 prints with spacing 2, size 10 with spacing 1.
  qmRp_SetLinespacing(size > 11 ? 2 : 1, report);
  // The sender line needs both the client's setting "J" and the caller's consent. Otherwise the
  // report moves on by one line in its place, so the address does not move up to the top.
  if (clientValue("VORDRUCK") == "J" && sender != 0) {
    const std::string title = clientValue("ANSCHRIFT_TITEL");
    const std::string name = clientValue("ANSCHRIFT_NAME");
    const std::string street = clientValue("ANSCHRIFT_STRAS");
    const std::string place = clientValue("ANSCHRIFT_PLORT");
    const std::string senderLine =
        title.empty() ? _gtprintf("%s, %s, %s", name.c_str(), street.c_str(), place.c_str())
                      : _gtprintf("%s %s, %s, %s", title.c_str(), name.c_str(), street.c_str(),
                                  place.c_str());
    qmRp_Fonttype("Helvetica-Oblique", report);
    // The fraction is cut off: size 12 gives 7.2 and so 7.
    qmRp_Fontsize(static_cast<short>(size * 0.6), report);
    line(senderLine);
  } else {
    qmRp_OneLineForward(parent, report);
  }
  qmRp_OneLineForward(parent, report);
  // Font and size have to be set again here, or the address would be printed in the small oblique
  // type of the sender line.
  qmRp_Fonttype(family, report);
  qmRp_Fontsize(size, report);

  const std::string salutation = value("ANREDE").empty()
                                     ? value("TITEL")
                                     : value("ANREDE") + " " + value("TITEL");
  if (!salutation.empty()) line(salutation);
  line(joinedWithBlank(value("FIRMA_VORNAME"), value("NAME")));
  for (const char* column : {"ZUSATZ", "KONTAKTPERSON", "STRASSE"})
    if (!value(column).empty()) line(value(column));
  const std::string place = value("ORT");
  // Without a place the postcode and country are not printed either. With "D", "80331" and
  // "München" the line reads "D-80331 München", without a country "80331 München", and without a
  // postcode just "München", even if a country is given.
  if (!place.empty()) {
    qmRp_OneLineForward(parent, report);
    const std::string postcode = value("PLZ");
    const std::string country = value("LAND");
    if (postcode.empty())
      line(place);
    else if (!country.empty())
      line(_gtprintf("%s-%s %s", country.c_str(), postcode.c_str(), place.c_str()));
    else
      line(_gtprintf("%s %s", postcode.c_str(), place.c_str()));
  }
  qmRp_SetLinespacing(1, report);
}

int adressen_etikettendruck(Widget widget, ViewRecord* view, XtPointer callData) {
  if (view == nullptr) return 0;
  // The paper is set before qmRp_Init, so the report starts with it. If the start fails, the
  // routine leaves without printing or finishing anything.
  qm_field::fillTerminated(view->report.paper, "A4");
  if (qmRp_Init(widget, view, callData) == 0) return 0;
  qmRp_InitPage(widget, view, nullptr);
  // The two cut lines meet at 85/50: one runs across below the labels, the other down between
  // them.
  qmRp_FreeLine(widget, 0, 50, 180, 50, kCutLineWidth, "black", kCutLinePattern, view);
  qmRp_FreeLine(widget, 85, 0, 85, 50, kCutLineWidth, "black", kCutLinePattern, view);
  qmRp_SetVerticalPosition(1, view);
  print_adressblock(widget, view, "adressen", "\\l001%s", 12, "", 1);
  // The first copy has moved the print position down; without this step the second would begin
  // below it instead of beside it.
  qmRp_SetVerticalPosition(1, view);
  print_adressblock(widget, view, "adressen", "\\l100%s", 10, "", 1);
  qmRp_Finish(widget, view, callData);
  return 1;
}

int View_Kontoauszug(Widget widget, ViewRecord* form, XtPointer) {
  // The view is kept in statementView between calls, so values from an earlier statement may still
  // be in it. What this routine relies on is therefore set anew below.
  if (!qm_AllocCBMemory(&statementView, form, "View_Kontoauszug")) return 0;
  ViewRecord* view = statementView;
  qm_field::fillTerminated(view->title, qm_LangTrans("Kontoauszug"));
  StatementSelection* selection = statementSelection(view);
  const std::string today = std::string(qmSql_GetDate()).substr(0, 4);
  // The earliest year is taken from all account movements, not just those of this account.
  // Together with the months 1 to 12 the statement covers everything up to the current year.
  // Without movements the range is the current year alone; "today" holds just its four digits.
  const std::string first = qm_field::orEmpty(qmSql_FindField(widget, "kontobew",
                                                               "min(mid(beldat,1,4))"));
  qm_field::fillTerminated(selection->yearFrom, first.empty() ? today : first);
  qm_field::fillTerminated(selection->yearTo, today);
  qm_field::fillTerminated(selection->monthFrom, "1");
  qm_field::fillTerminated(selection->monthTo, "12");
  // The number comes from the field of the calling form, so the statement is for the address on
  // the screen. Using it as both ends of the range limits the statement to this one account.
  const std::string account =
      qm_field::orEmpty(qmVw_GetValueFromFieldNumber(form, adressen_konto_field, 0));
  qm_field::fillTerminated(selection->accountFrom, account);
  qm_field::fillTerminated(selection->accountTo, account);
  selection->compressed = 0;
  selection->costCentres = 0;  // no cost-centre range is given: statement by account
  view->report.outputMode = 3;
  // Cleared before the run and read after it: a success left over from an earlier statement would
  // otherwise hide the message that there are no movements.
  view->lastWriteSucceeded = 0;
  Run_KontoAuszug(widget, view, nullptr);
  if (view->lastWriteSucceeded == 0)
    informNormal(qm_LangTrans("Es ist keine Kontobewegung vorhanden."),
                 "Für dieses Konto wurden bisher noch keine Buchungen vorgenommen.");
  return 0;
}
