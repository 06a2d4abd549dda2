// The restructuring step of 2006-01-15 for the oldest office databases: 95
// groups of column operations, key changes and statements, kept as data and
// run in order by one runner. A group that fails stops the step, so the
// caller keeps the schema marker and the next start runs it again; answers
// that mean the work is done already (a missing table or key dropped, a
// key name that exists) do not count as failures.
#include "qm_client.h"

#include "start_support.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <mysql.h>
#include <strings.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace restructuring_20060115 {
namespace {

enum class Kind {
  Add,           // columns added behind the anchor, each behind the one before
  Modify,        // columns brought to type, not-null flag and default
  Drop,          // columns removed
  DropKey,       // keys removed by name
  DropTable,     // the table removed
  UniqueKey,     // a unique key of the given name over the columns
  PrimaryKey,    // the primary key rebuilt over the columns
  CountryCheck,  // country tables without the column made anew
  EveryTable,    // columns added to every table behind "touched"
};

// A column of a group: its name and, by kind, the definition (Add), or the
// type, the not-null flag "YES" and the default text (Modify).
struct Column {
  const char* name;
  const char* text = "";
  const char* flag = "";
  const char* defaultValue = "";
};

// One group: `name` is the anchor of an addition, the key of a unique key
// and the column the country check asks for.
struct Group {
  int number;
  Kind kind;
  const char* table;
  const char* name = "";
  std::initializer_list<Column> columns = {};
};

const Group kGroups[] = {
    {1, Kind::Add, "adressen", "OP_SALDO",
     {{"OP_LIMIT", "Double(15,2)"}}},
    {2, Kind::Add, "adressen", "VOST50",
     {{"VERTRETER", "VarChar(50)"},
      {"TOUR", "VarChar(12)"},
      {"OP_KENNZ", "enum('0','1','2') default '1'"},
      {"LVERKAUF", "DATE"},
      {"ABW_RECHNGEM", "VarChar(50)"},
      {"SAMMEL_RCHNG", "enum('J','N') default 'N'"},
      {"KOSTENS_AUFT", "enum('J','N') default 'N'"},
      {"SAMMEL_KZ", "enum('J','N') default 'N'"},
      {"STEUER_AUSL", "Integer default 11"},
      {"TERMS", "integer default 1"},
      {"EIG_KDNNR", "VarChar(50)"}}},
    {3, Kind::Modify, "adressen", "",
     {{"KENNUNG", "VarChar(32)", "", "'Allgemein'"},
      {"ANREDE", "VarChar(50)", "", ""},
      {"TITEL", "VarChar(50)", "", ""},
      {"NAME", "VarChar(50)", "", ""},
      {"FIRMA_VORNAME", "VarChar(50)", "", ""},
      {"ZUSATZ", "VarChar(50)", "", ""},
      {"KONTAKTPERSON", "VarChar(50)", "", ""},
      {"BRIEFANREDE", "VarChar(50)", "", ""},
      {"STRASSE", "VarChar(50)", "", ""},
      {"LAND", "VarChar(3)", "", "'D'"},
      {"ORT", "VarChar(50)", "", ""},
      {"NOTIZ1", "VarChar(80)", "", ""},
      {"NOTIZ2", "VarChar(80)", "", ""},
      {"RECHENFELD1", "VarChar(80)", "", ""},
      {"RECHENFELD2", "VarChar(80)", "", ""},
      {"ZAHLUNGSWEISE", "VarChar(32)", "", "'Bar'"},
      {"STRASSE2", "VarChar(50)", "", ""},
      {"ORT2", "VarChar(50)", "", ""},
      {"BANKNAME", "VarChar(50)", "", ""},
      {"BANKNAME_2", "VarChar(50)", "", ""},
      {"ADRESSQUELLE", "VarChar(50)", "", ""},
      {"UHRZEIT", "VarChar(8)", "", ""}}},
    {4, Kind::Add, "adressen", "EIG_KDNNR",
     {{"UMRECHKZ", "integer default 0"},
      {"WAEHRUNG", "VarChar(10) not null"},
      {"KOSTST", "enum(\"J\",\"N\") default \"N\""},
      {"AWKZ", "VarChar(10) not null"},
      {"EWKONTO", "Integer(11) not null"},
      {"KURSDIFFB", "Integer default 0"},
      {"USTIDNR", "VarChar(20)"}}},
    {5, Kind::Add, "adressen", "BANK_KONTO",
     {{"BANK1_IBAN", "VarChar(50)"},
      {"BANK1_BIC", "VarChar(50)"},
      {"BANK1_FKONTO", "Integer(11)"}}},
    {6, Kind::Add, "adressen", "BANK_KONTO_2",
     {{"BANK2_IBAN", "VarChar(50)"},
      {"BANK2_BIC", "VarChar(50)"},
      {"BANK2_FKONTO", "Integer(11)"}}},
    {7, Kind::Modify, "adressen", "",
     {{"WAEHRUNG", "VarChar(8)", "YES", "'EUR'"}}},
    {8, Kind::Drop, "adressen", "",
     {{"UST_IDENT_NR"}}},
    {9, Kind::Add, "mandant", "HTML_VIEWER_PFAD",
     {{"ANSCHRIFT_POS", "enum('L','R') default 'L'"},
      {"VORGANG", "Integer not null default 1000"},
      {"LIEFERSCHEIN", "Integer not null default 1000"},
      {"ANGEBOT", "Integer not null default 2000"},
      {"AUFTRAG", "Integer not null default 3000"},
      {"PREISANFRAGE", "Integer not null default 4000"},
      {"RECHNUNG", "Integer not null default 100"},
      {"DEBITOR", "Integer not null default 10000"},
      {"KREDITOR", "Integer not null default 70000"},
      {"BUCHUNGS_NR", "Integer not null default 1"},
      {"HOTLINE_NUMBER", "Integer not null default 1"},
      {"IN2MODTL_NR", "Integer not null default 1"}}},
    {10, Kind::Add, "mandant", "POSTBANK_KONTO",
     {{"FINANZAMT", "VarChar(80)"},
      {"STEUERNUMMER", "VarChar(80)"},
      {"ELSTER_ID", "VarChar(80)"}}},
    {11, Kind::Add, "mandant", "EGK2",
     {{"AFA_KONTO", "Integer(11)"},
      {"SCHECKK_KONTO", "Integer(11)"},
      {"GELDTRA_KONTO", "Integer(11)"},
      {"DURCHLP_KONTO", "Integer(11)"}}},
    {12, Kind::Add, "mandant", "IN2MODTL_NR",
     {{"VORDRUCK", "enum('J','N') default 'N'"},
      {"BANK_FINANZ", "enum('J','N') default 'N'"}}},
    {13, Kind::Drop, "mandant", "",
     {{"BANK_NAME"}, {"POSTBANK_NAME"}}},
    {14, Kind::Add, "mandant", "BANK_KONTO",
     {{"BANK1_FKONTO", "Integer(11)"}}},
    {15, Kind::Add, "mandant", "POSTBANK_KONTO",
     {{"BANK2_FKONTO", "Integer(11)"}}},
    {16, Kind::Add, "mandant", "BANK_FINANZ",
     {{"SORT_FAKT", "enum('J','N') default 'N'"},
      {"FS_KOPFDRUCKEN", "enum(\"J\",\"N\") default \"J\""},
      {"FS_KOPFZEILENPOS", "Integer(3) default 0"},
      {"FS_RZEILE1", "VarChar(80)"},
      {"FS_RZEILE2", "VarChar(80)"},
      {"FS_RZEILE3", "VarChar(80)"},
      {"FS_RZEILE4", "VarChar(80)"},
      {"FS_RZEILE5", "VarChar(80)"},
      {"FS_RZEILE6", "VarChar(80)"},
      {"FS_RZEILE7", "VarChar(80)"},
      {"FS_RZEILE8", "VarChar(80)"},
      {"FS_RZEILE9", "VarChar(80)"},
      {"FS_RZEILE10", "VarChar(80)"},
      {"FS_ENABLEHEADER", "enum(\"J\",\"N\") default \"N\""},
      {"FS_HEADERPIC", "VarChar(80) default \"/opt/quilmer/usr/templates/page_header_v2.xpm\""},
      {"FS_HEADERPICPOSX", "Integer(3) default 110"},
      {"FS_HEADERPICPOSY", "Integer(3) default 0"},
      {"FS_HEADERPICSX", "Double(10,2) default 4.16"},
      {"FS_HEADERPICSY", "Double(10,2) default 4.16"},
      {"FS_ENABLEFOOTER", "enum(\"J\",\"N\") default \"N\""},
      {"FS_FOOTERPIC", "VarChar(80) default \"/opt/quilmer/usr/templates/page_footer.xpm\""},
      {"FS_FOOTERPICPOSX", "Integer(3) default 39"},
      {"FS_FOOTERPICPOSY", "Integer(3) default 70"},
      {"FS_FOOTERPICSX", "Double(10,2) default 4.16"},
      {"FS_FOOTERPICSY", "Double(10,2) default 4.16"}}},
    {17, Kind::Add, "mandant", "BANK_KONTO",
     {{"BANK1_IBAN", "VarChar(50)"},
      {"BANK1_BIC", "VarChar(50)"}}},
    {18, Kind::Add, "mandant", "POSTBANK_KONTO",
     {{"BANK2_IBAN", "VarChar(50)"},
      {"BANK2_BIC", "VarChar(50)"}}},
    {19, Kind::Add, "mandant", "KONTENRAHMEN",
     {{"SACHKONTEN_LEN", "Integer(3) default 4"},
      {"PERSKONTEN_LEN", "Integer(3) default 5"}}},
    {20, Kind::Add, "mandant", "FS_FOOTERPICSY",
     {{"SACHK_VON_KONTO", "Integer(3) default 0"},
      {"SACHK_BIS_KONTO", "Integer(3) default 9999"},
      {"DEBITORSAMMELKONTO", "Integer(3) default 10000"},
      {"DEBITOR_VON_KONTO", "Integer(3) default 10000"},
      {"DEBITOR_BIS_KONTO", "Integer(3) default 19999"},
      {"KREDITORSAMMELKONTO", "Integer(3) default 70000"},
      {"KREDITOR_VON_KONTO", "Integer(3) default 70000"},
      {"KREDITOR_BIS_KONTO", "Integer(3) default 79999"}}},
    {21, Kind::Drop, "mandant", "",
     {{"DEBITOR"}, {"KREDITOR"}}},
    {22, Kind::Add, "mandant", "KREDITOR_BIS_KONTO",
     {{"LAND", "VarChar(3) default \"D\""}}},
    {23, Kind::Add, "mandant", "DURCHLP_KONTO",
     {{"FORDKTO_EU", "Integer(11)"},
      {"VERBKTO_EU", "Integer(11)"},
      {"SFSKONTO_EU", "Integer(11)"},
      {"SVSKONTO_EU", "Integer(11)"},
      {"FORDKTO_A", "Integer(11)"},
      {"VERBKTO_A", "Integer(11)"},
      {"SFSKONTO_A", "Integer(11)"},
      {"SVSKONTO_A", "Integer(11)"},
      {"FORDKTO_APD", "Integer(11)"},
      {"VERBKTO_APD", "Integer(11)"},
      {"SFSKONTO_APD", "Integer(11)"},
      {"SVSKONTO_APD", "Integer(11)"}}},
    {24, Kind::Drop, "mandant", "",
     {{"ERLOESK_EG"}, {"ERLOESK_AUSL"}}},
    {25, Kind::Add, "mandant", "SVSKONTO_APD",
     {{"ERLOESK_EU", "Integer(11)"},
      {"ERLOESK_A", "Integer(11)"},
      {"ERLOESK_APD", "Integer(11)"},
      {"AUFWANDK_EU", "Integer(11)"},
      {"AUFWANDK_A", "Integer(11)"},
      {"AUFWANDK_APD", "Integer(11)"}}},
    {26, Kind::Drop, "mandant", "",
     {{"FORDKTO"}, {"VERBKTO"}, {"SFSKONTO"}, {"SVSKONTO"}, {"ERLOESKONTO"}, {"AUFWANDSKONTO"}, {"FORDKTO_EU"}, {"VERBKTO_EU"}, {"SFSKONTO_EU"}, {"SVSKONTO_EU"}, {"FORDKTO_A"}, {"VERBKTO_A"}, {"SFSKONTO_A"}, {"SVSKONTO_A"}, {"FORDKTO_APD"}, {"VERBKTO_APD"}, {"SFSKONTO_APD"}, {"SVSKONTO_APD"}, {"ERLOESK_EU"}, {"ERLOESK_A"}, {"ERLOESK_APD"}, {"AUFWANDK_EU"}, {"AUFWANDK_A"}, {"AUFWANDK_APD"}, {"WAEHRUNG"}, {"DR_TREIBER"}, {"DEBITORSAMMELKONTO"}, {"KREDITORSAMMELKONTO"}, {"SUMVOR"}, {"SVORTRAG"}, {"KVORTRAG"}, {"LVORTRAG"}, {"KAPITALKONTO"}, {"USTKTO_VORJAHR"}, {"USTKTO_FRUEHJA"}, {"EGK1"}, {"EGK2"}, {"AFA_KONTO"}, {"SCHECKK_KONTO"}, {"GELDTRA_KONTO"}, {"DURCHLP_KONTO"}, {"USTKENN"}, {"VSTKENN"}, {"USTPOSI"}, {"BWAPOSI"}, {"BILPOSI"}, {"GUVPOSI"}, {"MEHRWERTSTEUER"}, {"EINSONS"}, {"EINDATEV"}, {"EINEG"}}},
    {27, Kind::Add, "mandant", "LAND",
     {{"PRN_XOFS", "Integer(3) default 0"},
      {"PRN_YOFS", "Integer(3) default 0"},
      {"PRN_ANSCHRIFT_XOFS", "Integer(3) default 0"},
      {"PRN_ANSCHRIFT_YOFS", "Integer(3) default 0"},
      {"PRN_STEUERHINWEIS", "enum(\"J\",\"N\") default \"J\""}}},
    {28, Kind::Modify, "mandant", "",
     {{"LAND", "Varchar(3)", "", "'D'"}}},
    {29, Kind::Add, "artikel", "TITEL",
     {{"HERST_NR", "integer default 70000"},
      {"ARTIKEL_ART", "enum('A','D','P','M') default 'A'"},
      {"PRS_UARTIK", "enum('J','N') default 'N'"},
      {"AE", "Char(1) default '1'"},
      {"VAR", "enum('J','N') default 'N'"},
      {"VOB", "Double(15,2) default 0"},
      {"KG", "integer default 0"},
      {"TARA", "Double(15,4) default 0"},
      {"MARKIERT", "enum('J','N') default 'N'"}}},
    {30, Kind::Modify, "artikel", "",
     {{"ARTIKEL_ART", "enum('A','D','P','M','V')", "", "'A'"},
      {"ANZEIGETAFEL", "enum('J','N')", "", "'N'"},
      {"NACHKOMMASTELLE", "Integer(11)", "", "2"},
      {"ARTIKELNUMMER", "VarChar(32)", "", ""}}},
    {31, Kind::Add, "artikel", "MARKIERT",
     {{"KG276", "Integer(11)"}}},
    {32, Kind::Drop, "orderhea", "",
     {{"REF1"}, {"REF2"}}},
    {33, Kind::Add, "orderhea", "ZPL_VERT_LIEFE",
     {{"REFERENZ", "Blob"},
      {"FOOTNOTE", "Blob"}}},
    {34, Kind::Add, "orderhea", "FOOTNOTE",
     {{"TAGE_NETTO", "integer"},
      {"SKONTO", "Double(4,2)"},
      {"SKONTO_TAGE", "integer"},
      {"SKONTO2", "Double(4,2)"},
      {"SKONTO2_TAGE", "integer"},
      {"TOTAL_MWST2", "Double(15,2)"},
      {"MWST2_SATZ", "Double(15,2)"},
      {"MWST_NR", "integer"},
      {"MWST2_NR", "integer"},
      {"TOTAL_BRUTTO2", "Double(15,2)"},
      {"TOTAL_BRUTTO1", "Double(15,2)"},
      {"MEMO", "Blob"},
      {"GELIEFERTAM", "Date"},
      {"LIEFTANFANG", "Date"},
      {"LIEFTENDE", "Date"},
      {"LIEFERZEIT", "VarChar(50)"},
      {"LIEFERBEDG", "VarChar(50)"},
      {"ZAHLNGBEDG", "VarChar(50)"},
      {"BINDEFRIST", "VarChar(50)"},
      {"ADR_ANREDE", "VarChar(50)"},
      {"ADR_TITEL", "VarChar(50)"},
      {"ADR_NAME", "VarChar(50)"},
      {"ADR_ZUSATZ1", "VarChar(50)"},
      {"ADR_ZUSATZ2", "VarChar(50)"},
      {"ADR_ZUSATZ3", "VarChar(50)"},
      {"ADR_STRASSE", "VarChar(50)"},
      {"ADR_LAND", "VarChar(3) default \"D\""},
      {"ADR_PLZ", "VarChar(50)"},
      {"ADR_ORT", "VarChar(50)"},
      {"VORG_OTYP", "Char(1)"},
      {"VORG_ONUM", "Integer default 0"},
      {"VORG_ODAT", "Date"},
      {"VORG_ORNR", "Integer default 0"}}},
    {35, Kind::Add, "orderdtl", "U9_PRS",
     {{"A", "Double(15,2)"},
      {"B", "Double(15,2)"},
      {"H", "Double(15,2)"},
      {"WOHNUNG", "VarChar(12)"},
      {"ETAGE", "VarChar(16)"},
      {"ART", "Char(2)"},
      {"RAUM", "VarChar(12)"},
      {"FUNKTION", "VarChar(6)"},
      {"FAKTOR", "Double(15,2)"},
      {"PUTZ", "Char(3)"},
      {"ARTTYP", "enum('P','A','E','K') default 'P' not null"},
      {"ARTTYP_SORT", "Integer(1) not null"},
      {"TITELNR", "Integer not null"}}},
    {36, Kind::Modify, "orderdtl", "",
     {{"POSTYP", "enum('V','P','N')", "YES", "'P'"}}},
    {37, Kind::DropKey, "orderdtl", "", {{"Mandant_Id"}, {"Mandant_Id_2"}, {"Mandant_Id_3"}}},
    {38, Kind::Modify, "orderdtl", "",
     {{"ARTTYP", "enum('P','A','E','K','N')", "YES", "'P'"}}},
    {39, Kind::Add, "orderdtl", "U9_PRS",
     {{"VERGABEU", "Integer(1)"},
      {"VERGABEKONTO", "Integer(11)"}}},
    {40, Kind::Add, "orderdtl", "TITELNR",
     {{"VERGABEUSOLL", "Integer(11)"},
      {"KG276", "Integer(11)"},
      {"MATERIAL", "Double(15,2)"},
      {"LOHN", "Double(15,2)"}}},
    {41, Kind::DropTable, "orderdtlsammler"},
    {42, Kind::Add, "rechbuch", "KOST_NR",
     {{"TAGE_NETTO", "integer"},
      {"SKONTO", "Double(4,2)"},
      {"SKONTO_TAGE", "integer"},
      {"SKONTO2", "Double(4,2)"},
      {"SKONTO2_TAGE", "integer"},
      {"MWST_KONTO", "integer"},
      {"MWST2_SATZ", "Double(15,2)"},
      {"TOTAL_MWST2", "Double(15,2)"},
      {"MWST2_KONTO", "integer"},
      {"TOTAL_BRUTTO2", "Double(15,2)"},
      {"MWST_NR", "integer"},
      {"MWST2_NR", "integer"}}},
    {43, Kind::Add, "in2modtl", "KOST_NR",
     {{"SKONTO2", "Double(4,2)"},
      {"SKONTO2_TAGE", "integer"}}},
    {44, Kind::Modify, "in2modtl", "",
     {{"BELEG", "Varchar(16)", "", ""},
      {"OP_BELEG", "Varchar(16)", "", ""}}},
    {45, Kind::Add, "beleg", "BUCHDATUM",
     {{"SKONTO2", "Double(4,2)"},
      {"SKONTO2_TAGE", "integer"},
      {"MAHNSTUFE", "integer default 0"},
      {"TERMS", "integer default 1"},
      {"SKONTO_BETRAG", "Double(15,2)"},
      {"SKONTO_UST_NR", "integer"},
      {"SKONTO_UST_SATZ", "double(4,2)"},
      {"SKONTO_UST_BETRAG", "double(15,2)"},
      {"SKONTO_UST_ART", "char(1)"},
      {"SKONTO_UST_SH", "char(1)"},
      {"SPLIT_FLAG", "enum('J','N') default 'J'"}}},
    {46, Kind::Modify, "beleg", "",
     {{"BELEG", "Varchar(16)", "", ""},
      {"OP_BELEG", "Varchar(16)", "", ""}}},
    {47, Kind::Add, "belegdtl", "ERFNR",
     {{"LFD_NR", "integer not null"}}},
    {48, Kind::Add, "belegdtl", "TERMS",
     {{"SKONTO_BETRAG", "Double(15,2)"},
      {"SKONTO_UST_NR", "integer"},
      {"SKONTO_UST_SATZ", "double(4,2)"},
      {"SKONTO_UST_BETRAG", "double(15,2)"},
      {"SKONTO_UST_ART", "char(1)"},
      {"SKONTO_UST_SH", "char(1)"}}},
    {49, Kind::Add, "kontobew", "BUCHDATUM",
     {{"SKONTO2", "Double(4,2)"},
      {"SKONTO2_TAGE", "integer"},
      {"MAHNSTUFE", "integer default 0"}}},
    {50, Kind::Modify, "kontobew", "",
     {{"BELEG", "Varchar(16)", "", ""},
      {"OP_BELEG", "Varchar(16)", "", ""}}},
    {51, Kind::UniqueKey, "kontobew", "recnum", {{"mandant_id"}, {"recnum"}}},
    {52, Kind::Add, "orderterms", "NAME",
     {{"ART", "enum('NO','RE','RA','LE') default 'RE'"},
      {"TAGE1", "integer default 0"},
      {"SKONTO1", "Double(15,2) default 0.0"},
      {"TAGE2", "integer default 0"},
      {"SKONTO2", "Double(15,2) default 0.0"},
      {"TAGE3", "integer default 0"},
      {"SKONTO3", "Double(15,2) default 0.0"},
      {"TAGE4", "integer default 0"},
      {"SKONTO4", "Double(15,2) default 0.0"},
      {"ANZAHLUNG", "Double(15,2) default 0.0"},
      {"RATEN", "integer default 0"},
      {"RATENZINS", "Double(15,2) default 0.0"},
      {"RESTKAUF", "Double(15,2) default 0.0"},
      {"JAHRESZINS", "Double(15,2) default 0.0"}}},
    {53, Kind::PrimaryKey, "titel", "", {{"mandant_id"}, {"layernr"}, {"nr"}}},
    {54, Kind::Modify, "titel", "",
     {{"NAME", "Varchar(80)", "", ""}}},
    {55, Kind::Modify, "gewerke", "",
     {{"LAYERNAME", "Varchar(80)", "", ""}}},
    {56, Kind::Add, "blz", "PLZ",
     {{"LAND", "VarChar(3) default \"D\""},
      {"IBAN", "VarChar(50)"},
      {"BIC", "VarChar(50)"},
      {"MEMO", "Blob"}}},
    {57, Kind::Add, "waehrung", "WAEHRUNG",
     {{"SYMBOL", "VarChar(4)"}}},
    {58, Kind::Modify, "waehrung", "",
     {{"EUROFAKTOR", "Double(11,7)", "YES", ""},
      {"USDOLLARFAKTOR", "Double(11,7)", "YES", ""}}},
    {59, Kind::CountryCheck, "land", "MISC"},
    {60, Kind::Add, "land", "MISC",
     {{"FORDKTO", "Integer(11)"},
      {"VERBKTO", "Integer(11)"},
      {"SFSKONTO", "Integer(11)"},
      {"SVSKONTO", "Integer(11)"},
      {"ERLOESKONTO", "Integer(11)"},
      {"AUFWANDSKONTO", "Integer(11)"},
      {"DEBITORSAMMELKONTO", "Integer(11)"},
      {"KREDITORSAMMELKONTO", "Integer(11)"},
      {"SUMVOR", "Integer(11)"},
      {"SVORTRAG", "Integer(11)"},
      {"KVORTRAG", "Integer(11)"},
      {"LVORTRAG", "Integer(11)"},
      {"KAPITALKONTO", "Integer(11)"},
      {"USTKTO_VORJAHR", "Integer(11)"},
      {"USTKTO_FRUEHJA", "Integer(11)"},
      {"EGK1", "Integer(11)"},
      {"EGK2", "Integer(11)"},
      {"AFA_KONTO", "Integer(11)"},
      {"SCHECKK_KONTO", "Integer(11)"},
      {"GELDTRA_KONTO", "Integer(11)"},
      {"DURCHLP_KONTO", "Integer(11)"},
      {"UMRECHN_KONTO", "Integer(11)"},
      {"USTKENN", "Integer(11)"},
      {"VSTKENN", "Integer(11)"}}},
    {61, Kind::Drop, "land", "",
     {{"EGK1"}, {"EGK2"}, {"USTKENN"}, {"VSTKENN"}, {"SUMVOR"}}},
    {62, Kind::Drop, "orderhea", "",
     {{"BRUTTOPREISE"}, {"INLANDSADRESSE"}}},
    {63, Kind::Add, "orderhea", "BAUVORHABEN",
     {{"LAND", "VarChar(3) default \"D\""}}},
    {64, Kind::Drop, "adressen", "",
     {{"BRUTTOPREISE"}, {"INLANDSADRESSE"}, {"EG_AUSLAND"}}},
    {65, Kind::Drop, "land", "",
     {{"AFA_KONTO"}}},
    {66, Kind::Modify, "artikdtl", "",
     {{"OBERARTIKEL", "VarChar(32)", "YES", ""},
      {"ARTIKEL", "VarChar(32)", "YES", ""}}},
    {67, Kind::Modify, "artiklif", "",
     {{"OBERARTIKEL", "VarChar(32)", "YES", ""}}},
    {68, Kind::Modify, "orderdtl", "",
     {{"ARTIKELNUMMER", "VarChar(32)", "YES", ""}}},
    {69, Kind::Drop, "orderhea", "",
     {{"TOTAL_MWST"}, {"TOTAL_MWST2"}, {"MWST_NR"}, {"MWST2_NR"}, {"MWST_SATZ"}, {"MWST2_SATZ"}, {"TOTAL_BRUTTO1"}, {"TOTAL_BRUTTO2"}}},
    {70, Kind::Drop, "rechbuch", "",
     {{"MWST_SATZ"}, {"TOTAL_MWST"}, {"MWST_KONTO"}, {"MWST2_SATZ"}, {"TOTAL_MWST2"}, {"MWST2_KONTO"}, {"TOTAL_BRUTTO"}, {"TOTAL_BRUTTO2"}, {"MWST_NR"}, {"MWST2_NR"}}},
    {71, Kind::Add, "beleg", "GEGEN_SH",
     {{"FW_FLAG", "enum(\"J\",\"N\") default \"N\""},
      {"FW_LAND", "VarChar(3)"},
      {"FW_UMSATZ", "Double(15,2) not null default 0.00"},
      {"FW_FAKTOR", "Double(11,7) not null default 0.00"}}},
    {72, Kind::Add, "belegdtl", "GEGEN_SH",
     {{"FW_FLAG", "enum(\"J\",\"N\") default \"N\""},
      {"FW_LAND", "VarChar(3)"},
      {"FW_UMSATZ", "Double(15,2) not null default 0.00"},
      {"FW_FAKTOR", "Double(11,7) not null default 0.00"}}},
    {73, Kind::Add, "beleg", "FW_LAND",
     {{"FW_WAEHRUNG", "VarChar(8) not null default \"EUR\""}}},
    {74, Kind::Add, "belegdtl", "FW_LAND",
     {{"FW_WAEHRUNG", "VarChar(8) not null default \"EUR\""}}},
    {75, Kind::Modify, "beleg", "",
     {{"FW_FAKTOR", "Double(11,7)", "YES", "'0.00'"}}},
    {76, Kind::Modify, "belegdtl", "",
     {{"FW_FAKTOR", "Double(11,7)", "YES", "'0.00'"}}},
    {77, Kind::Add, "land", "UMRECHN_KONTO",
     {{"KURSD_ERTRAG", "Integer(11)"},
      {"KURSD_AUFWAND", "Integer(11)"}}},
    {78, Kind::Add, "adressen", "USTIDNR",
     {{"COPYTO", "VarChar(50) not null"}}},
    {79, Kind::EveryTable, "", "", {{"User_id", "char(4)"}, {"listrec", "integer(12)"}}},
    {80, Kind::Drop, "rechbuch", "",
     {{"GEGENKONTO"}}},
    {81, Kind::Add, "rechbdtl", "MWST_KONTO",
     {{"GEGENKONTO", "Integer"}}},
    {82, Kind::Modify, "beleg", "",
     {{"KONTO", "Integer(8)", "YES", ""},
      {"GEGEN", "Integer(8)", "YES", ""}}},
    {83, Kind::Modify, "belegdtl", "",
     {{"KONTO", "Integer(8)", "YES", ""},
      {"GEGEN", "Integer(8)", "YES", ""}}},
    {84, Kind::Modify, "orderhea", "",
     {{"GEGENKONTO", "Integer(8)", "YES", ""}}},
    {85, Kind::Drop, "beleg", "",
     {{"SKONTO_UST_NR"}, {"SKONTO_UST_SATZ"}, {"SKONTO_UST_BETRAG"}, {"SKONTO_UST_ART"}, {"SKONTO_UST_SH"}}},
    {86, Kind::Drop, "belegdtl", "",
     {{"SKONTO_UST_NR"}, {"SKONTO_UST_SATZ"}, {"SKONTO_UST_BETRAG"}, {"SKONTO_UST_ART"}, {"SKONTO_UST_SH"}}},
    {87, Kind::Drop, "bstaphea", "",
     {{"SKONTO_UST_NR"}, {"SKONTO_UST_SATZ"}, {"SKONTO_UST_BETRAG"}, {"SKONTO_UST_ART"}, {"SKONTO_UST_SH"}}},
    {88, Kind::Drop, "bstapdtl", "",
     {{"SKONTO_UST_NR"}, {"SKONTO_UST_SATZ"}, {"SKONTO_UST_BETRAG"}, {"SKONTO_UST_ART"}, {"SKONTO_UST_SH"}}},
    {89, Kind::PrimaryKey, "belegdtl", "", {{"mandant_id"}, {"status"}, {"erfnr"}, {"lfd_nr"}, {"listrec"}}},
    {90, Kind::PrimaryKey, "bstapdtl", "", {{"mandant_id"}, {"status"}, {"erfnr"}, {"lfd_nr"}, {"listrec"}}},
    {91, Kind::PrimaryKey, "opust", "",
     {{"mandant_id"}, {"status"}, {"buchart"}, {"konto"}, {"op_beleg"}, {"erfnr"}, {"lfd_nr"},
      {"listrec"}, {"ust_nr"}}},
    {92, Kind::PrimaryKey, "hotline", "", {{"mandant_id"}, {"LFD_NR"}, {"listrec"}}},
    {93, Kind::PrimaryKey, "in2modtl", "", {{"mandant_id"}, {"LFD_NR"}, {"listrec"}}},
    {94, Kind::PrimaryKey, "orderdtl", "",
     {{"mandant_id"}, {"ORDER_NUMBER"}, {"BAUABSCHNITT"}, {"LAYERNR"}, {"POSTYP"},
      {"ARTIKELNUMMER"}, {"ARTTYP"}, {"LFD_NR"}, {"listrec"}}},
    {95, Kind::PrimaryKey, "orderdtlsammler", "",
     {{"mandant_id"}, {"ORDER_NUMBER"}, {"BAUABSCHNITT"}, {"LAYERNR"}, {"POSTYP"},
      {"ARTIKELNUMMER"}, {"ARTTYP"}, {"LFD_NR"}, {"listrec"}}},
};

constexpr unsigned kUnknownTable = 1051;  // ER_BAD_TABLE_ERROR
constexpr unsigned kCannotDrop = 1091;    // ER_CANT_DROP_FIELD_OR_KEY
constexpr unsigned kKeyNameExists = 1061; // ER_DUP_KEYNAME

// A statement in raw mode; its rows, if any, are kept for the caller.
StoredResult query(MYSQL* connection, const std::string& statement, bool* ok = nullptr) {
  RawMode raw;
  const bool done = qmSql_RunCommand(connection, statement.c_str());
  if (ok != nullptr) *ok = done;
  return done ? storeResult(connection) : nullptr;
}

bool send(MYSQL* connection, const std::string& statement) {
  bool ok = false;
  query(connection, statement, &ok);
  return ok;
}

bool hasColumn(MYSQL* connection, const char* table, const char* column) {
  return send(connection, "select " + qmSql_Name(column) + " from " + qmSql_Name(table) +
                              " limit 0;");
}

std::string nameList(std::initializer_list<Column> columns) {
  std::string list;
  for (const Column& column : columns) {
    if (!list.empty()) list += ',';
    list += qmSql_Name(column.name);
  }
  return list;
}

// Runs one group; on failure `failure` names the operation and the
// server's answer.
class Runner {
 public:
  Runner(Widget widget, MYSQL* connection) : widget_(widget), connection_(connection) {}

  bool run(const Group& group);
  const std::string& failure() const { return failure_; }

 private:
  bool fail(const Group& group, const std::string& operation, const std::string& serverText) {
    failure_ = _gtprintf("Gruppe %d: %s: %s", group.number, operation.c_str(),
                         serverText.c_str());
    return false;
  }
  bool columnTool(const Group& group, const char* tool, const Column& column, bool done) {
    if (done) return true;
    return fail(group, std::string(tool) + " " + group.table + "." + column.name,
                lastColumnToolError());
  }
  // A plain statement; answers meaning "done already" count as success.
  bool statement(const Group& group, const std::string& text,
                 std::initializer_list<unsigned> doneAlready) {
    if (send(connection_, text)) return true;
    const unsigned error = mysql_errno(connection_);
    for (unsigned done : doneAlready)
      if (error == done) return true;
    return fail(group, text, qm_sqlerror(connection_));
  }
  bool add(const Group& group, const char* table, const char* anchor, const Column& column);
  bool primaryKey(const Group& group);
  bool numberListRecords(const Group& group);
  bool everyTable(const Group& group);

  Widget widget_;
  MYSQL* connection_;
  std::string failure_;
};

// An addition behind `anchor`, or at the table's end when the anchor is
// missing (a hand-made or half-upgraded table).
bool Runner::add(const Group& group, const char* table, const char* anchor,
                 const Column& column) {
  if (hasColumn(connection_, table, column.name)) return true;
  if (!hasColumn(connection_, table, anchor)) {
    ctrace(1, _gtprintf("%s: %s am Tabellenende angefügt, %s fehlt", table, column.name,
                        anchor));
    anchor = "";
  }
  return columnTool(group, "_test4AddField", column,
                    _test4AddField(widget_, connection_, table, column.name, column.text,
                                   anchor));
}

// Rows whose list record is NULL or 0 are numbered 1, 2, ... within each
// set of equal other key columns, after the set's highest number.
bool Runner::numberListRecords(const Group& group) {
  std::vector<const char*> others;
  for (const Column& column : group.columns)
    if (strcasecmp(column.name, "listrec") != 0) others.push_back(column.name);
  std::string list;
  for (const char* name : others) list += qmSql_Name(name) + ",";
  const std::string table = qmSql_Name(group.table);
  bool ok = false;
  StoredResult sets = query(connection_,
                    "select " + list + "coalesce(max(`listrec`),0) from " + table +
                        " group by " + list.substr(0, list.size() - 1) +
                        " having sum(`listrec` is null or `listrec`=0)>0;",
                    &ok);
  if (!ok) return fail(group, "listrec", qm_sqlerror(connection_));
  while (MYSQL_ROW row = sets != nullptr ? mysql_fetch_row(sets.get()) : nullptr) {
    std::string where;
    for (std::size_t i = 0; i < others.size(); ++i) {
      where += qmSql_Name(others[i]) + "<=>";
      where += row[i] != nullptr ? qmSql_Literal(connection_, row[i]) : "NULL";
      where += " and ";
    }
    const std::string start = std::string("set @listrec_number=") + row[others.size()] + ";";
    const std::string update = "update " + table +
                               " set `listrec`=(@listrec_number:=@listrec_number+1) where " +
                               where + "(`listrec` is null or `listrec`=0);";
    if (!send(connection_, start) || !send(connection_, update))
      return fail(group, update, qm_sqlerror(connection_));
  }
  return true;
}

// One statement changes the key, so a refused key leaves the old one.
bool Runner::primaryKey(const Group& group) {
  bool exists = false;
  StoredResult keys = query(connection_,
                    "show keys from " + qmSql_Name(group.table) + " where Key_name='PRIMARY';",
                    &exists);
  if (!exists) return true;  // the table is gone (dropped earlier in the step)
  std::vector<std::string> current;
  while (MYSQL_ROW row = keys != nullptr ? mysql_fetch_row(keys.get()) : nullptr)
    current.emplace_back(qm_field::orEmpty(row[4]));
  keys.reset();
  bool same = current.size() == group.columns.size();
  bool withListRecord = false;
  std::size_t i = 0;
  for (const Column& column : group.columns) {
    same = same && strcasecmp(current[i++].c_str(), column.name) == 0;
    withListRecord = withListRecord || strcasecmp(column.name, "listrec") == 0;
  }
  if (same) return true;
  if (withListRecord && !numberListRecords(group)) return false;
  std::string alteration = "alter table " + qmSql_Name(group.table);
  if (!current.empty()) alteration += " drop primary key,";
  alteration += " add primary key (" + nameList(group.columns) + ");";
  return statement(group, alteration, {});
}

bool Runner::everyTable(const Group& group) {
  bool listed = false;
  StoredResult tables = query(connection_, "show tables;", &listed);
  if (!listed) {
    qmSql_ShowError(qmWidget_TopLevel, "_UpdateTableFields", "show tables;", connection_);
    return fail(group, "show tables;", qm_sqlerror(connection_));
  }
  while (MYSQL_ROW row = tables != nullptr ? mysql_fetch_row(tables.get()) : nullptr) {
    if (row[0] == nullptr) continue;
    const char* anchor = "touched";
    for (const Column& column : group.columns) {
      if (!hasColumn(connection_, row[0], column.name)) {
        if (!hasColumn(connection_, row[0], anchor)) {
          ctrace(1, _gtprintf("%s: ohne %s, nicht erweitert", row[0], anchor));
          break;
        }
        if (!columnTool(group, "_test4AddField", column,
                        _test4AddField(widget_, connection_, row[0], column.name, column.text,
                                       anchor)))
          return false;
      }
      anchor = column.name;
    }
  }
  return true;
}

bool Runner::run(const Group& group) {
  const char* table = group.table;
  switch (group.kind) {
    case Kind::Add: {
      const char* anchor = group.name;
      for (const Column& column : group.columns) {
        if (!add(group, table, anchor, column)) return false;
        anchor = column.name;
      }
      return true;
    }
    case Kind::Modify:
      for (const Column& column : group.columns)
        if (!columnTool(group, "_test4ModifyField", column,
                        _test4ModifyField(widget_, connection_, table, column.name,
                                          column.text, column.flag, column.defaultValue)))
          return false;
      return true;
    case Kind::Drop:
      for (const Column& column : group.columns)
        if (!columnTool(group, "_test4DropField", column,
                        _test4DropField(widget_, connection_, table, column.name)))
          return false;
      return true;
    case Kind::DropKey:
      for (const Column& key : group.columns)
        if (!statement(group,
                       "alter table " + qmSql_Name(table) + " drop key " + qmSql_Name(key.name) +
                           ";",
                       {kCannotDrop, kUnknownTable}))
          return false;
      return true;
    case Kind::DropTable:
      return statement(group, "drop table " + qmSql_Name(table) + ";", {kUnknownTable});
    case Kind::UniqueKey:
      return statement(group,
                       "alter table " + qmSql_Name(table) + " add unique " +
                           qmSql_Name(group.name) + " (" + nameList(group.columns) + ");",
                       {kKeyNameExists});
    case Kind::PrimaryKey:
      return primaryKey(group);
    case Kind::CountryCheck:
      if (hasColumn(connection_, table, group.name)) return true;
      for (const char* dropped : {"land", "landdtl"})
        if (!statement(group, "drop table " + qmSql_Name(dropped) + ";", {kUnknownTable}))
          return false;
      return qm_CreateTableDefinitions(widget_, 0, 0) != 0;
    case Kind::EveryTable:
      return everyTable(group);
  }
  return false;
}

}  // namespace
}  // namespace restructuring_20060115

bool qmSql_UpgradeStep20060115(Widget widget, MYSQL* connection, std::string* failure) {
  restructuring_20060115::Runner runner(widget, connection);
  for (const restructuring_20060115::Group& group : restructuring_20060115::kGroups) {
    if (!runner.run(group)) {
      ctrace(1, runner.failure().c_str());
      if (failure != nullptr) *failure = runner.failure();
      return false;
    }
  }
  return true;
}
