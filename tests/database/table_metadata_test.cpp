// Tests of the table metadata against the test server: db filled from the
// server (types, widths, buffers, defaults, enum options, primary keys),
// look-up by name, the limits of db, defective tables and the alias tables.
#include "talvo_test_database.h"

#include "qm_errortexts.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_windows.h"

#include <mysql.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using talvo_test::expectBufferBytes;

// Creates tables in a test database, has InitializeMySql read them into the global db array, and
// checks the records, look-ups and trace texts that result. Tables are numbered from 1, and the
// list ends at a null slot or at a record whose columnCount is 0. Tests mostly run in one order:
// create tables with exec, call InitializeMySql, empty the trace with newTrace, then act and
// compare. The alias tests add further slots through qmSQL_Create_Application_Table_Definitions,
// which must follow the read because it copies records that are already in db.
class TableMetadata : public talvo_test::DatabaseTest {
 protected:
  // An unknown name records a failure and gives null, so the message names the column. The tests
  // pass upper case, such as LOWER_NAME for a column created as lower_name, and expect it to be
  // found.
  static ColumnRecord* column(int table, const char* name) {
    const int k = talvo_test::columnIndex(table, name);
    if (k >= 0) return db[table]->columns[k];
    ADD_FAILURE() << "no column " << name;
    return nullptr;
  }

  // adressen with TYP as column 5, as the alias step expects it.
  void createAddresses() {
    // Positions count from 0, so NAME is 4, TYP is 5 and KZ is 6. The tests use these numbers
    // directly; a column inserted before KZ would shift them.
    exec(
        "create table adressen (Mandant_Id varchar(10) not null, Touched char(1), "
        "User_Id varchar(20), ListRec int, NAME varchar(80), TYP char(1) default '0', "
        "KZ enum('J','N'), primary key (Mandant_Id, NAME))");
  }

  // Slots before the end marker.
  static int tablesInDb() {
    // The loop looks one slot ahead of n, and the bound on n + 1 keeps that read inside the array.
    // With tables in slots 1 and 2 and the end marker in 3, it stops at n = 2.
    int n = 0;
    while (n + 1 < kTableSlots && db[n + 1] != nullptr && db[n + 1]->columnCount != 0) ++n;
    return n;
  }
};

// No tables is a successful read, not an error. Raw mode must be off afterwards, because in raw
// mode statements go out without the condition on the current client.
TEST_F(TableMetadata, EmptyDatabaseGivesEmptyListAndTrue) {
  EXPECT_TRUE(InitializeMySql(mysql, db));
  EXPECT_TRUE(db[1] == nullptr || db[1]->columnCount == 0);
  EXPECT_EQ(getnextfreetablenumber(), 1);
  EXPECT_FALSE(qmSQL_isRawMode());
}

TEST_F(TableMetadata, ColumnsCarryTypeWidthBuffersAndDefault) {
  // Nummer stands second in the primary key, and InnoDB accepts an auto_increment column only
  // where it leads some index, hence the extra key on it.
  exec(
      "create table Probe (Mandant_Id varchar(10) not null, Touched char(1), User_Id varchar(20), "
      "ListRec int, lower_name varchar(80) default 'x', Wide varchar(200), "
      "JA enum('J','N') default 'N', Art set('a','b'), Notiz blob, Langtext mediumtext, "
      "Betrag decimal(10,2), Datum date, Nummer int auto_increment, "
      "primary key (Mandant_Id, Nummer), key (Nummer))");
  ASSERT_TRUE(InitializeMySql(mysql, db));
  const int table = dbnr("Probe");
  ASSERT_EQ(table, 1);
  EXPECT_STREQ(db[table]->tableName, "Probe");
  EXPECT_STREQ(db[table]->sqlName, "Probe");
  EXPECT_EQ(db[table]->columnCount, 13);
  EXPECT_STREQ(db[table]->constraint, "");
  ASSERT_NE(db[2], nullptr);
  // The end marker is a real record with no columns, not just a null slot, so code that walks db
  // may read columnCount there.
  EXPECT_EQ(db[2]->columnCount, 0);

  // Three sizes are kept apart: the width declared on the server, the value size the program works
  // with, and the bytes allocated for each buffer.
  struct Case {
    const char* name;
    short typeCode;
    const char* typeText;
    int width;
    int bufferSize;
    std::size_t bufferBytes;
    const char* defaultValue;
  };
  // The bytes expected here are the value size plus 8, but at least 128: size 200 gives 208, 64000
  // gives 64008, and 10 stays at 128. The width of the set is 3, the length of "a,b" with both
  // members chosen.
  const Case cases[] = {
      {"MANDANT_ID", 253, "varchar()", 10, 10, 128, ""},
      {"LOWER_NAME", 253, "varchar()", 80, 80, 128, "x"},
      {"WIDE", 253, "varchar()", 200, 200, 208, ""},
      {"JA", 247, "enum", 1, 2, 128, "N"},  // the default "N" needs value size 2
      {"ART", 248, "set", 3, 3, 128, ""},
      {"NOTIZ", 252, "blob", 0, 64000, 64008, ""},
      {"LANGTEXT", 252, "blob", 0, 64000, 64008, ""},  // the server reports every blob as 252
      {"DATUM", 10, "date", 10, 10, 128, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnRecord* col = column(table, c.name);
    ASSERT_NE(col, nullptr);
    EXPECT_STREQ(col->tableName, "Probe");
    EXPECT_EQ(col->typeCode, c.typeCode);
    EXPECT_STREQ(col->typeText, c.typeText);
    EXPECT_EQ(col->declaredWidth, c.width);
    EXPECT_EQ(col->bufferSize, c.bufferSize);
    // Default, current and loaded value must have equal capacity, so that a text that fits one of
    // them also fits the others.
    expectBufferBytes(col->defaultValue, c.bufferBytes);
    expectBufferBytes(col->currentValue, c.bufferBytes);
    expectBufferBytes(col->loadedValue, c.bufferBytes);
    EXPECT_STREQ(col->defaultValue, c.defaultValue);
    // The default is not copied into the current value on reading: LOWER_NAME has the default "x"
    // and still starts empty.
    EXPECT_STREQ(col->currentValue, "");
  }

  EXPECT_EQ(column(table, "BETRAG")->decimals, 2);
  EXPECT_EQ(column(table, "LOWER_NAME")->decimals, 0);
  EXPECT_NE(column(table, "NUMMER")->flags & kColumnAutoIncrement, 0);
  // The position counts from 0 here too, so 2 is User_Id with its varchar(20).
  EXPECT_EQ(get_dbnr_width("Probe", 2), 20);

  // Only the enum column gets an option list, in the order of its declaration. The set column has
  // members as well, but its options stay null.
  const ColumnOptionList* options = column(table, "JA")->options;
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(options->count, 2);
  EXPECT_STREQ(options->texts[0], "J");
  EXPECT_STREQ(options->texts[1], "N");
  EXPECT_EQ(column(table, "ART")->options, nullptr);
  EXPECT_EQ(column(table, "WIDE")->options, nullptr);
  // Reading them again replaces the list.
  EXPECT_TRUE(qmSql_GetEnumOptions(mysql, table));
  EXPECT_EQ(column(table, "JA")->options->count, 2);

  short positions[16] = {};
  short count = 0;
  EXPECT_TRUE(getPrimaryKey(db, table, positions, &count));
  ASSERT_EQ(count, 2);
  // Positions are column indexes in key order: Mandant_Id is column 0, and Nummer, the last of 13,
  // is column 12.
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(positions[1], 12);
}

TEST_F(TableMetadata, TableWithoutPrimaryKeyStaysWithDialog) {
  exec("create table ohne_pk (Mandant_Id varchar(10), Wert varchar(20))");
  exec("create table mit_pk (Mandant_Id varchar(10) not null, primary key (Mandant_Id))");
  // This call only empties the trace, so that the count below covers the reading alone.
  newTrace();
  ASSERT_TRUE(InitializeMySql(mysql, db));
  const std::string dialog =
      "getPrimaryKey,\nPrimaryKey,\nDie Datenbanktabelle ohne_pk hat keinen 'Ersten Schlüssel'.";
  // Reading the tables must report the missing key exactly once, and only for the table that lacks
  // one. Both tables stay in db all the same.
  EXPECT_EQ(talvo_test::occurrences(newTrace(), dialog), 1u);
  const int table = dbnr("ohne_pk");
  ASSERT_GT(table, 0);
  EXPECT_EQ(tablesInDb(), 2);

  short positions[16];
  // The pattern shows any write to the array: an untouched short reads 0x5555. In the same way
  // count starts at 7, so that the 0 below can only come from the call.
  std::memset(positions, 0x55, sizeof positions);
  short count = 7;
  EXPECT_FALSE(getPrimaryKey(db, table, positions, &count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(positions[0], 0x5555);
  // newTrace returned and emptied the earlier text, so this single occurrence belongs to the
  // direct call of getPrimaryKey.
  EXPECT_EQ(talvo_test::occurrences(newTrace(), dialog), 1u);
}

// The call is not told how long the array is, so it has to stop at 16 entries by itself. Of the
// key columns K0 to K19 it gives positions 0 to 15 and still returns true, so a caller cannot tell
// from the result that the key goes on.
TEST_F(TableMetadata, PrimaryKeyOfMoreThanSixteenColumnsFillsSixteen) {
  std::string create = "create table breit (";
  std::string key;
  for (int k = 0; k < 20; ++k) {
    create.append("K").append(std::to_string(k)).append(" int not null, ");
    if (k > 0) key += ',';
    key.append("K").append(std::to_string(k));
  }
  exec(create + "primary key (" + key + ")) engine=MyISAM");
  ASSERT_TRUE(InitializeMySql(mysql, db));
  short positions[16];
  short count = 0;
  EXPECT_TRUE(getPrimaryKey(db, dbnr("breit"), positions, &count));
  EXPECT_EQ(count, 16);
  EXPECT_EQ(positions[15], 15);
}

TEST_F(TableMetadata, UnknownNamesAreNotFound) {
  exec("create table bekannt (Mandant_Id varchar(10) not null, primary key (Mandant_Id))");
  ASSERT_TRUE(InitializeMySql(mysql, db));
  newTrace();

  // dbnr_noinfo and dbnr both return -1 for an unknown name, but only dbnr reports it. The empty
  // trace after the first two calls proves the quiet one.
  EXPECT_EQ(dbnr_noinfo("unbekannt"), -1);
  EXPECT_EQ(dbnr_noinfo("BEKANNT"), -1);  // names compare exactly
  EXPECT_EQ(newTrace(), "");

  EXPECT_EQ(dbnr("unbekannt"), -1);
  EXPECT_NE(newTrace().find("dbnr,\nunbekannt,\nDie Datenbanktabelle wird in der Datenbank nicht "
                            "gefunden, Abbruch ..."),
            std::string::npos);
  // An unknown table and a position past the last column both give width 0; bekannt has just
  // column 0.
  EXPECT_EQ(get_dbnr_width("unbekannt", 0), 0);
  EXPECT_EQ(get_dbnr_width("bekannt", 5), 0);

  auto view = std::make_unique<ViewRecord>();
  EXPECT_EQ(CBdbnr(view.get(), "unbekannt"), -1);
  EXPECT_NE(newTrace().find("CBdbnr,\nunbekannt,\nDie Datenbanktabelle unbekannt wird in der "
                            "Datenbank nicht gefunden, Abbruch ..."),
            std::string::npos);
  // The table is in db, but the view has no copy of it yet. Both calls report this and still
  // return the number 1, so the number alone does not prove that the copy exists.
  const std::string missingCopy =
      "bekannt,\nDie Datenbanktabelle bekannt ist noch nicht definiert.\n"
      "qmSql_CloneDBTbl\nAbbruch ...";
  EXPECT_EQ(CBdbnr(view.get(), "bekannt"), 1);
  EXPECT_NE(newTrace().find("CBdbnr,\n" + missingCopy), std::string::npos);
  EXPECT_EQ(CBCheck(view.get(), 1), 1);
  EXPECT_NE(newTrace().find("CBCheck,\n" + missingCopy), std::string::npos);
  view->tables[1] = db[1];  // a copy at the table's number
  EXPECT_EQ(CBdbnr(view.get(), "bekannt"), 1);
  EXPECT_EQ(CBCheck(view.get(), 1), 1);
  EXPECT_EQ(newTrace(), "");
}

TEST_F(TableMetadata, DefectiveTableEndsReadingWithFalse) {
  // The names put the intact table first in alphabetical order, so it is already in slot 1 when
  // the reading meets the defective one.
  exec("create table aa_gut (Mandant_Id varchar(10) not null, primary key (Mandant_Id))");
  exec("create table weg (A int)");
  // A view whose table has been dropped is still listed by the server but can no longer be read,
  // which gives a defective table without damaging files.
  exec("create view zz_defekt as select * from weg");
  exec("drop table weg");
  // The counter runs on from earlier calls, so the test compares against its value before the
  // read.
  const int callsBefore = qmVw_LastInformationWindowCall().calls;
  EXPECT_FALSE(InitializeMySql(mysql, db));
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.calls, callsBefore + 1);
  EXPECT_EQ(call.title, "System");
  EXPECT_EQ(call.heading, "Der MySQL Zugriff ist fehlerhaft.");
  EXPECT_EQ(call.modal, 1);
  EXPECT_STREQ(qm_CvtXmStringToString(call.text), "Die Datenbanktabelle zz_defekt ist defekt.");
  EXPECT_EQ(dbnr_noinfo("aa_gut"), 1);
  EXPECT_EQ(dbnr_noinfo("zz_defekt"), -1);
  // What was read before the failure stays usable: aa_gut keeps slot 1, and the end marker stands
  // in slot 2, where the defective table would have gone.
  ASSERT_NE(db[2], nullptr);
  EXPECT_EQ(db[2]->columnCount, 0);
  // Raw mode must be off on the failure path too, or later statements would lose their client
  // condition.
  EXPECT_FALSE(qmSQL_isRawMode());
}

TEST_F(TableMetadata, TablesBeyondTheLimitsAreLeftOut) {
  // 133 small tables: the one that would take slot 133 is left out.
  for (int k = 0; k < 133; ++k) {
    char create[128];
    // Three digits make the order by name equal to the order by number, so t000 takes slot 1, t131
    // slot 132, and t132 is the one left over.
    std::snprintf(create, sizeof create,
                  "create table t%03d (Mandant_Id int not null, primary key (Mandant_Id)) "
                  "engine=MyISAM", k);
    exec(create);
  }
  std::string wide = "create table u_breit (";
  for (int k = 0; k < 257; ++k) wide += (k > 0 ? ", C" : "C") + std::to_string(k) + " tinyint";
  exec(wide + ") engine=MyISAM");
  newTrace();
  EXPECT_TRUE(InitializeMySql(mysql, db));
  const std::string trace = newTrace();
  // Slot 133 has to hold the end marker, so 132 tables are the most that db takes.
  EXPECT_EQ(tablesInDb(), 132);
  ASSERT_NE(db[133], nullptr);
  EXPECT_EQ(db[133]->columnCount, 0);
  EXPECT_EQ(dbnr_noinfo("u_breit"), -1);
  EXPECT_NE(trace.find("u_breit"), std::string::npos);
  EXPECT_NE(trace.find("t132"), std::string::npos);
  // The number returned is that of the end marker's slot. A caller must check it against the limit
  // before using it, as the refused alias below shows.
  EXPECT_EQ(getnextfreetablenumber(), 133);

  // No slot is left for an alias either.
  EXPECT_FALSE(qmSql_BuildAliases("kopie", "t000"));
  EXPECT_NE(newTrace().find("qmSql_BuildAliases,\nkopie,\nEs ist kein Platz für die Datei kopie "
                            "mehr vorhanden."),
            std::string::npos);
  EXPECT_EQ(tablesInDb(), 132);
}

// Holds copies of the texts, not pointers into db, so a snapshot stays as it was when db changes.
// The defaulted comparison goes member by member.
struct AliasSnapshot {
  std::string lookupName, sqlName, constraint, typeDefault;
  bool operator==(const AliasSnapshot&) const = default;
};

// Column 5 is TYP in adressen. A table with fewer columns, such as artikel with its one, gives an
// empty text instead of a read past its columns.
std::vector<AliasSnapshot> snapshotDb() {
  std::vector<AliasSnapshot> all;
  for (int slot = 1; slot < kTableSlots && db[slot] != nullptr && db[slot]->columnCount != 0;
       ++slot)
    all.push_back({db[slot]->lookupName, db[slot]->sqlName, db[slot]->constraint,
                   db[slot]->columnCount > 5 ? db[slot]->columns[5]->defaultValue : ""});
  return all;
}

TEST_F(TableMetadata, AliasTablesAreOwnSlotsOnTheirBase) {
  createAddresses();
  exec("create table artikel (Mandant_Id varchar(10) not null, primary key (Mandant_Id))");
  ASSERT_TRUE(InitializeMySql(mysql, db));
  const int addresses = dbnr("adressen");
  ASSERT_GT(addresses, 0);
  // Current and loaded value get different texts, so that the check on the alias can tell which of
  // the two was copied.
  qm_valcpy(db, addresses, 4, "aktuell");
  std::strcpy(db[addresses]->columns[4]->loadedValue, "geladen");
  newTrace();

  qmSQL_Create_Application_Table_Definitions();
  const std::string trace = newTrace();
  // Parents missing here are reported, the others are added.
  EXPECT_NE(trace.find("qmSql_BuildAliases,\nbackgewerke,\nEs wird keine Elterndatei gewerke "
                       "für die Datei backgewerke gefunden."),
            std::string::npos);

  struct Case {
    const char* alias;
    const char* sqlName;
    const char* constraint;
    const char* typeDefault;
  };
  // The base table gets a condition of its own as well. Where an alias stands for one type, the
  // default of TYP is that type: kunde selects typ 1 and defaults to "1", so a record that starts
  // from the defaults meets the alias's condition.
  const Case cases[] = {
      {"adressen", "adressen", "typ>=\"1\" and typ<\"9\"", "0"},
      {"backadre", "adressen", "typ>=\"1\" and typ<\"9\"", "0"},
      {"backarti", "artikel", "", nullptr},
      {"konten", "adressen", "typ>=\"1\" and typ<=\"9\"", "0"},
      {"kunde", "adressen", "typ=\"1\"", "1"},
      {"bauherr", "adressen", "typ=\"1\"", "1"},
      {"bestellt", "adressen", "typ=\"1\"", "1"},
      {"lieferant", "adressen", "typ=\"2\"", "2"},
      {"mitarbeiter", "adressen", "typ=\"3\"", "3"},
      {"sachkonto", "adressen", "typ=\"9\"", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    const int table = dbnr_noinfo(c.alias);
    ASSERT_GT(table, 0);
    EXPECT_STREQ(db[table]->lookupName, c.alias);
    EXPECT_STREQ(db[table]->tableName, c.sqlName);
    EXPECT_STREQ(db[table]->sqlName, c.sqlName);
    EXPECT_STREQ(db[table]->constraint, c.constraint);
    if (c.typeDefault != nullptr) {
      EXPECT_STREQ(db[table]->columns[5]->defaultValue, c.typeDefault);
    }
  }
  EXPECT_EQ(dbnr_noinfo("backgewerke"), -1);
  // Two tables come from the server and nine are aliases: the ten cases above less adressen
  // itself.
  EXPECT_EQ(tablesInDb(), 2 + 9);

  // The copy has buffers of its own: the parent's loaded value as current
  // value, an empty loaded value, and the options of the enum column.
  const int customers = dbnr("kunde");
  EXPECT_NE(customers, addresses);
  const ColumnRecord* name = db[customers]->columns[4];
  EXPECT_STREQ(name->currentValue, "geladen");
  EXPECT_STREQ(name->loadedValue, "");
  EXPECT_NE(name->currentValue, db[addresses]->columns[4]->currentValue);
  ASSERT_NE(db[customers]->columns[6]->options, nullptr);
  // Separate option lists let each record be freed on its own; a shared pointer would be freed
  // twice.
  EXPECT_NE(db[customers]->columns[6]->options, db[addresses]->columns[6]->options);
  EXPECT_EQ(db[customers]->columns[6]->options->count, 2);
  qm_valcpy(db, customers, 4, "nur im Alias");
  EXPECT_STREQ(db[addresses]->columns[4]->currentValue, "aktuell");

  // A second run changes nothing, not even what was set on an alias since.
  const std::vector<AliasSnapshot> before = snapshotDb();
  qmSQL_Create_Application_Table_Definitions();
  EXPECT_TRUE(snapshotDb() == before);
  // An existing alias is left alone, so a condition set in the meantime survives the next run. For
  // the same reason adding kunde directly returns false.
  qmSql_SetDBConstrain(db, "kunde", "typ=\"7\"");
  qmSQL_Create_Application_Table_Definitions();
  EXPECT_STREQ(db[customers]->constraint, "typ=\"7\"");
  EXPECT_EQ(tablesInDb(), 2 + 9);
  EXPECT_FALSE(qmSql_BuildAliases("kunde", "adressen"));
}

TEST_F(TableMetadata, ConstraintsAndDefaultsOfDb) {
  createAddresses();
  ASSERT_TRUE(InitializeMySql(mysql, db));
  const int addresses = dbnr("adressen");
  newTrace();

  // Both calls must report the unknown table and change nothing, hence two occurrences of the
  // message.
  qmSql_SetDBConstrain(db, "fehlt", "typ=\"1\"");
  qmSql_DBField2Default("fehlt", 5, "1");
  EXPECT_EQ(talvo_test::occurrences(newTrace(), "Die Datenbanktabelle wird in der Datenbank nicht "
                                                 "gefunden, Abbruch ..."),
            2u);

  // A condition that does not fit is refused whole.
  qmSql_SetDBConstrain(db, "adressen", "typ=\"1\"");
  // The old condition has to stay whole. A text cut to fit would be broken SQL or would select
  // other rows.
  qmSql_SetDBConstrain(db, "adressen", ("name in ('" + std::string(300, 'a') + "')").c_str());
  EXPECT_STREQ(db[addresses]->constraint, "typ=\"1\"");

  // A default longer than the value size grows all three buffers.
  ColumnRecord* type = db[addresses]->columns[5];
  // The current value is set first to show that it survives the move into larger buffers.
  qm_valcpy(db, addresses, 5, "2");
  const std::string longDefault(150, 'd');
  qmSql_DBField2Default("adressen", 5, longDefault.c_str());
  EXPECT_EQ(type->defaultValue, longDefault);
  EXPECT_STREQ(type->currentValue, "2");
  // 150 characters and the closing zero make 151. The buffers are replaced but the record is not,
  // so the pointer type stays valid.
  EXPECT_EQ(type->bufferSize, 151);
  expectBufferBytes(type->loadedValue, 158);
  qmSql_DBField2Default("adressen", 99, "x");  // no such column: nothing
}

TEST_F(TableMetadata, ResetAndRereadFreeEverything) {
  createAddresses();
  ASSERT_TRUE(InitializeMySql(mysql, db));
  qmSQL_Create_Application_Table_Definitions();
  // Reading again replaces the records (the leak check of the sanitizer
  // build catches records left behind).
  ASSERT_TRUE(InitializeMySql(mysql, db));
  // Only adressen is left, as the second read also removes the aliases added after the first.
  EXPECT_EQ(tablesInDb(), 1);
  ResetMySql();
  // After the reset even slot 0 and the end marker are null, so code that runs then must test the
  // slot before it reads columnCount. The two calls below have to cope with that.
  for (int slot = 0; slot < kTableSlots; ++slot) EXPECT_EQ(db[slot], nullptr) << slot;
  EXPECT_EQ(dbnr_noinfo("adressen"), -1);
  EXPECT_FALSE(qmSql_GetEnumOptions(mysql, 1));
}

}  // namespace
