// The address form on the test display: built once with every column of
// its eight pages bound, an address shown with its two countries, two
// banks, key texts and partners (client 2's rows of the same keys never
// shown), key fields open only for a new address, and the salutation
// proposals.
#include "office_screen.h"

#include "address_forms.h"
#include "office_forms.h"
#include "talvo_program.h"

#include "qm_view_fields.h"

#include <Xm/Xm.h>

#include <string>
#include <vector>

namespace office_test {
namespace {

// The form's view lives for the process, as in the program (one test a
// process).
class AddressForm : public OfficeScreenTest {
 protected:
  // View_Adressen hands back only a shell, so the record is looked up in CBP. Title and main table
  // alone could also match a smaller view on the same table; the bound of more than 100 fields
  // singles out the big form, whose lastFieldIndex is 109. Null when no such view is there.
  static ViewRecord* addressView() {
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->shell != nullptr &&
          std::string(view->title).find("Adressen") != std::string::npos &&
          view->mainTable == dbnr_noinfo("adressen") && view->lastFieldIndex > 100)
        return view;
    return nullptr;
  }
  // The checks here record a failure and go on, so the result may be null. Each caller has to
  // assert on it before using a field.
  ViewRecord* open() {
    Widget shell = View_Adressen(shell_, nullptr, nullptr);
    EXPECT_NE(shell, nullptr);
    EXPECT_TRUE(shell != nullptr && shown(shell)) << "the address form was not shown";
    return addressView();
  }
  // Shows the client-1 address with that search term as paging would.
  void show(ViewRecord* view, const char* searchTerm) {
    const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
    // The term goes between the quotes as it stands, so it must not hold a quote itself. The query
    // names no client; the tests that use it insert addresses for client 1 only.
    const std::string query =
        std::string("select * from adressen where SUCHBEGRIFF='") + searchTerm + "';";
    // The row has to be in the table's columns before the next call carries them to the fields. A
    // failed assertion leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), view->tables[adressen]->columns));
    qmSql_DB2View(shell_, view, adressen, nullptr, 0, 1);
  }
  static std::string text(ViewRecord* view, short field) {
    return talvo_test::widgetText(view->fields[field]->widget);
  }
  static short fieldOf(ViewRecord* view, const char* column) {
    return fieldBoundTo(view, "adressen", column);
  }
};

TEST_F(AddressForm, BuildsOnceWithEveryColumnBoundAndTheAccountFieldNoted) {
  ViewRecord* view = open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->lastFieldIndex, 109) << "fields 0 to 108";
  EXPECT_EQ(traced().find("fehlt"), std::string::npos) << traced();
  EXPECT_EQ(adressen_konto_field, 1);
  EXPECT_EQ(fieldOf(view, "KONTENNUMMER"), 1);
  // The fields the form's code reaches by their rows' ids.
  const struct {
    office::AddressField id;
    const char* column;
  } kIds[] = {{office::kAccountField, "KONTENNUMMER"},
              {office::kNoteField, "NOTIZ2"},
              {office::kMemoField, "MEMO"},
              {office::kPasswordField, "LOGIN_PASSWD"}};
  // The lower bound comes first because two negative results would otherwise pass as equal.
  for (const auto& id : kIds) {
    SCOPED_TRACE(id.column);
    EXPECT_GE(office::addressField(id.id), 0);
    EXPECT_EQ(office::addressField(id.id), fieldOf(view, id.column));
  }

  // A null reference skips the link column check. Field 50, for example, must link through
  // BANK_BLZ, while for field 57 only table, column and group B01 are checked.
  const struct {
    short field;
    const char* table;
    const char* column;
    const char* reference;  // column of adressen, or null
    const char* group;
  } kFields[] = {
      {13, "land", "KUERZEL", "LAND", "AL1"},  {34, "land", "KUERZEL", "LAND2", "AL2"},
      {50, "blz", "BLZ", "BANK_BLZ", "B01"},   {60, "blz", "BLZ", "BANK_BLZ_2", "B02"},
      {57, "blz", "LAND", nullptr, "B01"},     {67, "blz", "LAND", nullptr, "B02"},
      {48, "adressen", "LOGIN_PASSWD", nullptr, nullptr},
      {102, "adressen", "OP_SALDO", nullptr, nullptr},
      {108, "adressen", "USTIDNR", nullptr, nullptr},
  };
  for (const auto& f : kFields) {
    SCOPED_TRACE(f.field);
    const ViewField* field = view->fields[f.field];
    EXPECT_EQ(field->binding[kRoleValueTable][0], dbnr_noinfo(f.table));
    EXPECT_EQ(field->binding[kRoleValueColumn][0], column(f.table, f.column));
    if (f.reference != nullptr) {
      EXPECT_EQ(field->binding[kRoleLinkColumn][0], column("adressen", f.reference));
    }
    // EXPECT_STREQ takes null pointers and lets null match only null, so fields 48, 102 and 108
    // must have no group at all, not an empty one.
    EXPECT_STREQ(field->linkGroup, f.group);
  }
  // The country letters of the banks show as text, the password is never saved as typed.
  EXPECT_EQ(view->fields[57]->typeLetters[0], 'A');
  EXPECT_EQ(view->fields[67]->typeLetters[0], 'A');
  EXPECT_NE(view->fields[48]->flags & kFlagNoSave, 0);

  // Kept before the second call, so that both the shell and the record found in CBP can be
  // compared with those of the first.
  Widget shell = view->shell;
  EXPECT_EQ(View_Adressen(shell_, nullptr, nullptr), shell) << "a second call raises the same";
  EXPECT_EQ(addressView(), view);
}

TEST_F(AddressForm, ShowsBothCountriesBothBanksPartnersAndKeyTextsOfClientOne) {
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'A', 'Österreich'), "
       "(1, 'D', 'Deutschland'), (2, 'A', 'Austria of B')");
  // Both clients have a bank 10000000. A look-up that ignored the client could show "Bank of B"
  // and "XX" where "Bundesbank" and "DE00" are expected.
  exec("insert into blz (Mandant_Id, NR, BLZ, BANK, IBAN, BIC, LAND, PLZ, ORT) values "
       "(1, 1, '10000000', 'Bundesbank', 'DE00', 'MARKDEF', 'D', '10117', 'Berlin'), "
       "(2, 1, '10000000', 'Bank of B', 'XX', 'BBBB', 'X', '1', 'Elsewhere')");
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, LAND, LAND2, "
       "BANK_BLZ, BANK_KONTO, BANK_BLZ_2, BANK_KONTO_2, OP_KENNZ, LOGIN_PASSWD, ORT) values "
       "(1, 'MEIER', 1, 10000, 'A', 'D', '10000000', '4711', '99999999', '0815', '1', "
       "'$y$stored', 'Wien'), "
       "(1, 'KEINE', 1, 10001, '', '', '', '', '', '', '0', '', '')");
  ViewRecord* view = open();
  ASSERT_NE(view, nullptr);
  show(view, "MEIER");
  // MEIER's first code, 10000000, finds a blz row, which supplies fields 52, 53, 56, 57 and 59.
  // The second, 99999999, has no row: fields 60 and 61 still show what the address itself stores,
  // while 62 and 66 stay blank.
  const struct {
    short field;
    const char* shown;
  } kShown[] = {
      {0, "MEIER"},     {1, "10000"},       {13, "A"},          {15, "Wien"},
      {34, "D"},        {50, "10000000"},   {51, "4711"},       {52, "DE00"},
      {53, "MARKDEF"},  {56, "Bundesbank"}, {57, "D"},          {59, "Berlin"},
      {60, "99999999"}, {61, "0815"},       {62, ""},           {66, ""},
      {99, "1"},        {48, ""},
  };
  for (const auto& s : kShown) EXPECT_EQ(text(view, s.field), s.shown) << "field " << s.field;
  EXPECT_EQ(talvo_test::labelText(view->fields[100]->widget),
            "OPs,\nDebitoren: Mahnung und Bankeinzugsmöglichkeit\n"
            "Kreditoren: Teilnahme am automatischen Zahlungsverkehr.");
  EXPECT_EQ(value(view, "adressen", "LOGIN_PASSWD"), "$y$stored") << "the hash stays loaded";

  // A second address in the same view brings out leftovers: field 52 held DE00 a moment ago and
  // must be blank now, and the label in field 100 must follow OP_KENNZ from '1' to '0'.
  show(view, "KEINE");
  EXPECT_EQ(talvo_test::labelText(view->fields[100]->widget), "Ohne OPs");
  EXPECT_EQ(text(view, 52), "") << "bank 1 of the other address";

}

// Takes one view through three states: freshly opened, holding a stored address, and cleared
// again. The lock has to follow the state each time, not just be set once.
TEST_F(AddressForm, KeyFieldsTakeInputOnlyWhileTheAddressIsNew) {
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values "
       "(1, 'MEIER', 1, 10000)");
  ViewRecord* view = open();
  ASSERT_NE(view, nullptr);
  const short keys[] = {0, 1, 2, 3};
  for (short key : keys) EXPECT_EQ(view->fields[key]->locked, 0) << "new: field " << key;
  show(view, "MEIER");
  for (short key : keys) EXPECT_EQ(view->fields[key]->locked, 1) << "shown: field " << key;
  // Shows that the lock is confined to the key fields and does not close the whole form.
  EXPECT_EQ(view->fields[8]->locked, 0) << "the name stays open";
  // Clearing must lift the locks again, or no further new address could be entered without
  // building the form anew.
  qmVw_ZeroWithDefaults(shell_, view, nullptr);
  for (short key : keys) EXPECT_EQ(view->fields[key]->locked, 0) << "cleared: field " << key;
}

// The memo stands under "Notiz 2", its left edge on that field's, and
// reaches the page's right and bottom edges.
TEST_F(AddressForm, TheMemoFillsTheRestOfItsPageUnderTheSecondNote) {
  ViewRecord* view = open();
  ASSERT_NE(view, nullptr);
  // The attachments are read from the memo's parent, since that is the widget placed on the page;
  // the memo sits inside it. The note is placed directly, so its own widget is used.
  Widget memo = XtParent(view->fields[fieldOf(view, "MEMO")]->widget);
  Widget note = view->fields[fieldOf(view, "NOTIZ2")]->widget;
  // XtVaGetValues writes through these pointers in the resource's own size, so the types must stay
  // unsigned char for attachments and Position for XmNx.
  unsigned char right = 0, bottom = 0;
  Position memoX = 0, noteX = 0;
  XtVaGetValues(memo, XmNrightAttachment, &right, XmNbottomAttachment, &bottom, XmNx, &memoX,
                nullptr);
  XtVaGetValues(note, XmNx, &noteX, nullptr);
  EXPECT_EQ(memoX, noteX);
  EXPECT_EQ(right, XmATTACH_FORM);
  EXPECT_EQ(bottom, XmATTACH_FORM);
}

TEST_F(AddressForm, LetterSalutationOffersTheThreeProposalsInOrder) {
  ViewRecord* view = open();
  ASSERT_NE(view, nullptr);
  const ViewField* field = view->fields[11];
  // Asserted, not merely expected, because the loop below reads through the pointer.
  ASSERT_NE(field->valueList, nullptr);
  std::vector<std::string> offered;
  // The list ends at a null entry. Collecting all of it lets one comparison catch a missing, an
  // extra or a misplaced proposal.
  for (int i = 0; field->valueList[i] != nullptr; ++i) offered.emplace_back(field->valueList[i]);
  EXPECT_EQ(offered, (std::vector<std::string>{"Sehr geehrte Frau ,", "Sehr geehrter Herr ,",
                                               "Sehr geehrte Damen und Herren,"}));
  EXPECT_NE(field->valueListButton, nullptr);
}

}  // namespace
}  // namespace office_test
