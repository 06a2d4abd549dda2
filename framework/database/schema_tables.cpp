// The tables of the office database in creation order, as data read by the
// creation, the upgrade and the tests: each table's own columns, one per
// line, then its keys; the four common columns precede them.
//
// The server enforces foreign keys, so each one is kept as a plain key on
// its columns (the comment names the table it refers to); an
// auto-increment column that does not lead a key gets a key of its own.
#include "qm_schema.h"

#include <iterator>

namespace {

// _mysql_createtable sets this text between kCommonColumns, which ends in a comma, and
// kTableOptions, which opens with the closing parenthesis. So a definition begins with a column,
// separates its items with commas and ends without one. The key's `mandant_id` is the common
// column Mandant_Id, since the server compares column names without case. With it in the key,
// client 1 and client 2 may each have an NR 5. NR is not generated: an empty one is written as 0
// by writtenText, so a second empty NR of the same client is a duplicate key.
constexpr char kLager[] =
    "`NR` Integer(11) not null, "
    "`NAME` VarChar(80), "
    "`ORT` Integer(11), "
    "`MEMO` Blob, "
    "PRIMARY KEY (`mandant_id`, `NR`)";

// The double-quoted defaults are texts only while the session's sql_mode lacks ANSI_QUOTES; with
// it the server would take them for column names and refuse the statement. A default applies only
// to an insert that leaves the column out: a form's emptied VERSAND is written as 0 by writtenText
// and stored as 0.00, not as 5.50.
constexpr char kVersand[] =
    "`SUCHBEGRIFF` VarChar(32) not null, "
    "`NAME` VarChar(80) not null, "
    "`PREISMODUS` VarChar(2), "
    "`VERSAND` Double(10,2) default 5.50, "
    "`GEBUEHR` Double(10,2) default 0.00, "
    "`KONTO` Integer(11), "
    "`STEUER` Integer(11) default 1, "
    "`MEMO` Blob, "
    "`ESHOP` enum(\"J\",\"N\") default \"N\", "
    "PRIMARY KEY (`mandant_id`, `SUCHBEGRIFF`)";

// GEWICHT_BIS is part of the key and is rounded to two decimals when stored, so 2.004 and 2.00 are
// the same key and the second row is refused. It stands last in the key, so the index holds the
// rows of one SUCHBEGRIFF and LAND in rising GEWICHT_BIS. No foreign key ties the rows to versand:
// deleting a row there leaves these standing.
constexpr char kVersanddtl[] =
    "`SUCHBEGRIFF` VarChar(32) not null, "
    "`LAND` Char(3) not null, "
    "`GEWICHT_BIS` Double(10,2) not null, "
    "`VERSAND` Double(10,2), "
    "`GEBUEHR` Double(10,2), "
    "`KONTO` Integer(11), "
    "`STEUER` Integer(11) default 1, "
    "PRIMARY KEY (`mandant_id`,`SUCHBEGRIFF`,`LAND`,`GEWICHT_BIS`)";

// MONATE and AFA_KONTO may be NULL, and NULL is not the same as 0 to a save. The finds read NULL
// as the empty text, and whereRowAsRead compares with that; once a save has written the empty
// field through writtenText the row holds 0, and the next comparison must use "0". That is why the
// loaded values have to follow what was stored.
constexpr char kAfagruppe[] =
    "`GRUPPE` VarChar(32) not null, "
    "`NAME` VarChar(80) not null, "
    "`MONATE` Integer(11), "
    "`MEMO` Blob, "
    "`AFA_KONTO` Integer(11), "
    "PRIMARY KEY (`mandant_id`, `GRUPPE`)";

// NAME is not null and has no default, so in a strict session an insert that leaves it out is
// refused, while an empty text is accepted. The KG276 columns of artikel and orderdtl have the
// same integer type but no key of their own.
constexpr char kKg276[] =
    "`NUMMER` Integer(11) not null, "
    "`NAME` VarChar(80) not null, "
    "PRIMARY KEY (`mandant_id`, `NUMMER`)";

// Two keys can refuse a row here: the primary key on SUCHBEGRIFF and the unique `Mandant_Id` on
// KONTENNUMMER. isDuplicateKey does not tell which one it was. An empty KONTENNUMMER is written as
// 0, so one client can hold a single row without a number. `Mandant_Id_2` to `Mandant_Id_6`
// contain SUCHBEGRIFF or KONTENNUMMER, which are already unique within the client, so they refuse
// nothing further and serve as sorted indexes. Empty dates are written as 0000-00-00, which needs
// a session that accepts zero dates.
constexpr char kAdressen[] =
    "`SUCHBEGRIFF` VarChar(50) not null, "
    "`TYP` Integer(11) not null default \"1\", "
    "`KUNDENNUMMER` Integer(11) not null, "
    "`KONTENNUMMER` Integer(11) not null, "
    "`KURZBEZEICHNUNG` VarChar(50), "
    "`KENNUNG` VarChar(32) default \"Allgemein\", "
    "`ANREDE` VarChar(50), "
    "`TITEL` VarChar(50), "
    "`NAME` VarChar(50), "
    "`FIRMA_VORNAME` VarChar(50), "
    "`ZUSATZ` VarChar(50), "
    "`KONTAKTPERSON` VarChar(50), "
    "`BRIEFANREDE` VarChar(50), "
    "`STRASSE` VarChar(50), "
    "`LAND` Char(3) default \"D\", "
    "`PLZ` VarChar(8), "
    "`ORT` VarChar(50), "
    "`POSTFACH` VarChar(12), "
    "`PF_PLZ` VarChar(8), "
    "`TELEFON1` VarChar(24), "
    "`TELEFON2` VarChar(24), "
    "`TELEFAX` VarChar(24), "
    "`DFUE` VarChar(24), "
    "`EMAIL` VarChar(80), "
    "`INTERNET` VarChar(80), "
    "`TELEX` VarChar(24), "
    "`GEBURSTAG` DATE, "
    "`ERSTER_KONTAKT` DATE not null, "
    "`LETZTER_KONTAKT` DATE not null, "
    "`TERMIN` DATE, "
    "`UHRZEIT` VarChar(8), "
    "`NOTIZ1` VarChar(80), "
    "`NOTIZ2` VarChar(80), "
    "`RECHENFELD1` VarChar(80), "
    "`RECHENFELD2` VarChar(80), "
    "`MEMO` BLOB, "
    "`IDENTITY` BLOB, "
    "`PREISGRUPPE` enum(\"1\",\"2\",\"3\",\"4\",\"5\",\"6\") default \"3\", "
    "`RABATTGRUPPE` enum(\"1\",\"2\",\"3\",\"4\",\"5\",\"6\") default \"1\", "
    "`VERSANDART` VarChar(32) default \"Lieferung\", "
    "`VERSAND` Double(10,2) default 5.50, "
    "`VERSAND_AUSL` Double(10,2) default 9.50, "
    "`NACHNAHME` Double(10,2) default 2.00, "
    "`NACHNAHME_AUSL` Double(10,2) default 3.10, "
    "`ZAHLUNGSWEISE` VarChar(32) default \"Bar\", "
    "`GESAMTRABATT` Double(10,2), "
    "`ZIELAUFSCHLAG` Double(10,2), "
    "`TAGE_NETTO` Integer(3) default 14, "
    "`SKONTO1` Double(10,2) default 3.00, "
    "`TAGE1` Integer(3) default 7, "
    "`SKONTO2` Double(10,2) default 2.00, "
    "`TAGE2` Integer(11) default 14, "
    "`MINDESTWERT` Double(10,2) default 0.00, "
    "`ZUSCHLAG` Double(10,2) default 0.00, "
    "`BET_STAF_VERBIE` enum(\"J\",\"N\") default \"N\", "
    "`RABATT1` Double(10,2) default 0.00, "
    "`RABATT2` Double(10,2) default 0.00, "
    "`RABATT3` Double(10,2) default 0.00, "
    "`RABATT4` Double(10,2) default 0.00, "
    "`RABATT5` Double(10,2) default 0.00, "
    "`RABATT6` Double(10,2) default 0.00, "
    "`KARENZTAGE` Integer(3) default 2, "
    "`MAHNGEBUEHR1` Double(10,2) default 5.00, "
    "`MAHNGEBUEHR2` Double(10,2) default 10.00, "
    "`MAHNGEBUEHR3` Double(10,2) default 15.00, "
    "`ADRESSART` VarChar(8), "
    "`STRASSE2` VarChar(50), "
    "`LAND2` Char(3) default \"D\", "
    "`PLZ2` VarChar(8), "
    "`ORT2` VarChar(50), "
    "`TELEFON2_1` VarChar(24), "
    "`TELEFAX2_1` VarChar(24), "
    "`BANKNAME` VarChar(50), "
    "`BANK_BLZ` VarChar(8), "
    "`BANK_KONTO` VarChar(12), "
    "`BANK1_IBAN` VarChar(50), "
    "`BANK1_BIC` VarChar(50), "
    "`BANK1_FKONTO` Integer(11), "
    "`BANKNAME_2` VarChar(50), "
    "`BANK_BLZ_2` VarChar(8), "
    "`BANK_KONTO_2` VarChar(12), "
    "`BANK2_IBAN` VarChar(50), "
    "`BANK2_BIC` VarChar(50), "
    "`BANK2_FKONTO` Integer(11), "
    "`OP_EING_SOLL` Double(15,2), "
    "`OP_EING_HABEN` Double(15,2), "
    "`OP_EING_SALDO` Double(15,2), "
    "`OP_SOLL` Double(15,2), "
    "`OP_HABEN` Double(15,2), "
    "`OP_SALDO` Double(15,2), "
    "`OP_LIMIT` Double(15,2), "
    "`RELIABILITY` Integer(2) default 5, "
    "`HOTLINEVERTRAG` enum(\"J\",\"N\") default \"N\", "
    "`HV_GUELTIG_BIS` DATE, "
    "`WARTUNGSVERTRAG` enum(\"J\",\"N\") default \"N\", "
    "`WV_GUELTIG_BIS` DATE, "
    "`LOGIN_NAME` VarChar(32), "
    "`LOGIN_PASSWD` VarChar(128), "  // wide enough for a salted hash
    "`ADRESSQUELLE` VarChar(50) not null, "
    "`MARKIERT` enum(\"J\",\"N\"), "
    "`AUTOMATIK` enum(\"J\",\"N\") default \"N\", "
    "`NAUTO` enum(\"J\",\"N\") default \"N\", "
    "`FINANZ` enum(\"J\",\"N\") default \"N\", "
    "`ZF` Char(2) default \"--\", "
    "`ART` enum(\"A\",\"P\",\"E\",\"K\",\"S\") default \"A\", "
    "`STEUER` Integer(11) default 1, "
    "`SKTO` enum(\"J\",\"N\") default \"N\", "
    "`KLASSE` Char(2) default \"0\", "
    "`LSPERRE` enum(\"J\",\"N\") default \"N\", "
    "`BSPERRE` enum(\"J\",\"N\") default \"N\", "
    "`VORTRAG` enum(\"J\",\"N\") default \"N\", "
    "`VERKEHR` enum(\"J\",\"N\") default \"N\", "
    "`BPOS` VarChar(10) not null, "
    "`BPOS1` VarChar(10) not null, "
    "`GUVPOS` VarChar(10) not null, "
    "`USTPOS` VarChar(10) not null, "
    "`BWAPOS` VarChar(10) not null, "
    "`BWAPOS1` VarChar(10), "
    "`GUVANDERS` enum(\"J\",\"N\") default \"N\", "
    "`BWAANDERS` enum(\"J\",\"N\") default \"N\", "
    "`NEU` enum(\"J\",\"N\") default \"N\", "
    "`AENDER` enum(\"J\",\"N\") default \"N\", "
    "`VERDICHTEN` enum(\"J\",\"N\") default \"J\", "
    "`EGKONTO` enum(\"J\",\"N\") default \"N\", "
    "`EGUSTVST` enum(\"J\",\"N\") default \"N\", "
    "`EGUST` enum(\"J\",\"N\") default \"N\", "
    "`SALDOVORTRAG` Double(15,2), "
    "`SALDOVORT_SH` enum(\"S\",\"H\"), "
    "`UMS_SOLL` Double(15,2), "
    "`UMS_HABEN` Double(15,2), "
    "`SALDO` Double(15,2), "
    "`SALDO_SH` enum(\"S\",\"H\"), "
    "`UMS_SOLL_VJ` Double(15,2), "
    "`UMS_HABEN_VJ` Double(15,2), "
    "`PROVISION` enum(\"J\",\"N\") default \"N\", "
    "`BILD` LONGBLOB, "
    "`ANZEIGETAFEL` enum(\"J\",\"N\") default \"N\", "
    "`BILANDERS` enum(\"J\",\"N\") default \"N\", "
    "`AFAKTO` enum(\"J\",\"N\") default \"N\", "
    "`ZM` enum(\"J\",\"N\") default \"N\", "
    "`GEBUCHT` enum(\"J\",\"N\") default \"N\", "
    "`PRIVAT` enum(\"J\",\"N\") default \"N\", "
    "`VOST50` enum(\"J\",\"N\") default \"N\", "
    "`VERTRETER` VarChar(50), "
    "`TOUR` VarChar(12), "
    "`OP_KENNZ` enum(\"0\",\"1\",\"2\") default \"1\", "
    "`LVERKAUF` DATE, "
    "`ABW_RECHNGEM` VarChar(50), "
    "`SAMMEL_RCHNG` enum(\"J\",\"N\") default \"N\", "
    "`KOSTENS_AUFT` enum(\"J\",\"N\") default \"N\", "
    "`SAMMEL_KZ` enum(\"J\",\"N\") default \"N\", "
    "`STEUER_AUSL` Integer default 11, "
    "`TERMS` integer default 1, "
    "`EIG_KDNNR` VarChar(50), "
    "`UMRECHKZ` integer default 0, "
    "`WAEHRUNG` VarChar(8) not null default \"EUR\", "
    "`KOSTST` enum(\"J\",\"N\") default \"N\", "
    "`AWKZ` VarChar(10) not null, "
    "`EWKONTO` Integer(11) not null, "
    "`KURSDIFFB` integer default 0, "
    "`USTIDNR` varchar(20), "
    "`COPYTO` VarChar(50) not null, "
    "`RKONTO` VarChar(50), "
    "PRIMARY KEY (`mandant_id`, `SUCHBEGRIFF`), "
    "UNIQUE `Mandant_Id` (`mandant_id`, `KONTENNUMMER`), "
    "UNIQUE `Mandant_Id_2` (`mandant_id`, `TYP`, `SUCHBEGRIFF`), "
    "UNIQUE `Mandant_Id_3` (`mandant_id`, `BWAPOS`, `KONTENNUMMER`), "
    "UNIQUE `Mandant_Id_4` (`mandant_id`, `USTPOS`, `KONTENNUMMER`), "
    "UNIQUE `Mandant_Id_5` (`mandant_id`, `GUVPOS`, `KONTENNUMMER`), "
    "UNIQUE `Mandant_Id_6` (`mandant_id`, `BPOS`, `KONTENNUMMER`), "
    "key (`STEUER`)";  // references Steuer (Code)

// The key includes the client, so a set of TYP rows belongs to one client and a new client starts
// with none. adressen.TYP defaults to 1, and no key makes the server check that a row 1 is present
// here.
constexpr char kAdressentyp[] =
    "`TYP` integer not null, "
    "`NAME` varchar(64) not null, "
    "primary key (`mandant_id`,`TYP`)";

// STATUS, KONTO and GEGENSTAND together name the row, so the same GEGENSTAND may stand once under
// each STATUS of an account. Changing any of the three makes a different key: it is refused if
// that row already exists, and holdsLoadedRow, given these key columns, no longer takes the copy
// for the row it loaded.
constexpr char kAfa[] =
    "`STATUS` Char(1) not null default \"0\", "
    "`KONTO` INTEGER not null, "
    "`GEGENSTAND` VarChar(80) not null, "
    "`TEXT` Blob, "
    "`LAUFZEIT` integer, "
    "`ERFDAT` DATE not null, "
    "`AK` Double(15,2), "
    "`UST_NR` integer not null, "
    "`UST_SATZ` Double(10,3), "
    "`UST_BETRAG` Double(15,2), "
    "`VERKDAT` DATE not null, "
    "`VK` Double(15,2), "
    "`BUCHDATUM` DATE, "
    "primary key (`mandant_id`,`status`,`konto`,`gegenstand`)";

// The text is itself the key, so correcting a spelling means a new key, not an edit of a plain
// column. Under utf8_general_ci "Herr" and "HERR" are equal, so a client cannot hold both.
constexpr char kAnrede[] =
    "`NAME` varchar(64) not null, "
    "primary key (`mandant_id`,`NAME`)";

// Every unique key ends in ARTIKELNUMMER, which is already unique within the client, so two
// articles may share an EAN or a SUCHBEGRIFF; the keys give sorted access. They are unnamed, so
// the server names them by their first column and a running suffix (mandant_id, mandant_id_2 and
// so on): inserting one in the middle renames those after it. BILD is compared like any other
// column when a save uses loadedRowOf with whereRowAsRead, so the update then carries the picture
// as read as well as the new one, and the server's max_allowed_packet must hold both.
constexpr char kArtikel[] =
    "`ARTIKELNUMMER` VarChar(32) not null, "
    "`ARTIKELCOUNT` Integer, "
    "`LASTCOUNT` Integer, "
    "`WG` VarChar(8), "
    "`SUCHBEGRIFF` VarChar(16) not null, "
    "`BEZEICHNUNG` VarChar(80), "
    "`LIEF_NR` Integer not null, "
    "`BESTELLNUMMER` VarChar(8), "
    "`EAN` VarChar(13) not null, "
    "`HAN` VarChar(15) not null, "
    "`ENTSORGUNG` VarChar(32), "
    "`GEFAHRSTOFF` VarChar(32), "
    "`EINHEIT` VarChar(6) default \"STCK\", "
    "`LIEFEREINHEIT` VarChar(6) default \"STCK\", "
    "`MENGE_PRO` Double(10,2), "
    "`GEBINDE` VarChar(6) default \"STCK\", "
    "`RABATTGRUPPE` Integer default 1, "
    "`UST_SATZ` Integer default 1, "
    "`UST_SATZ_AUSLAN` Integer default 11, "
    "`KENNUNG_SIL` Integer, "
    "`LAGERARTIKEL` enum(\"J\",\"N\") default \"J\", "
    "`LAGERNUMMER` Integer, "
    "`BESTAND_ANZEIGE` enum(\"J\",\"N\") default \"J\", "
    "`LAGERORT` VarChar(16), "
    "`GESAMTBESTAND` Double(15,2), "
    "`MINDESTBESTAND` Double(15,2), "
    "`RESERVIERT` Double(15,2), "
    "`MELDEBESTAND` Double(15,2), "
    "`VERFUEGBAR` Double(15,2) default 1, "
    "`BESTELLT` Double(15,2), "
    "`UMGESETZT` Double(15,2), "
    "`UMSATZ_UEBERTRA` Double(15,2), "
    "`EINGEKAUFT` Double(15,2), "
    "`EINKAUF_UEBERTR` Double(15,2), "
    "`VKP1` Double(15,2), "
    "`VKP2` Double(15,2), "
    "`VKP3` Double(15,2), "
    "`VKP4` Double(15,2), "
    "`VKP5` Double(15,2), "
    "`VKP6` Double(15,2), "
    "`EK_MIN` Double(15,2), "
    "`EK_MITTEL` Double(15,2), "
    "`EK_MAX` Double(15,2), "
    "`EK_LAGER` Double(15,2), "
    "`PREISE_BRUTTO` enum(\"J\",\"N\") default \"N\", "
    "`SKONTO_VERBIETE` enum(\"J\",\"N\") default \"N\", "
    "`ALTTEILSTEUER` enum(\"J\",\"N\") default \"N\", "
    "`GRABATT_VERBIET` enum(\"J\",\"N\") default \"N\", "
    "`PA_EKPREISE` VarChar(16), "
    "`PA_VKPREISE` VarChar(16), "
    "`PROVISION` Double(15,2) default \"15\", "
    "`PROVISIONSGRUPP` Integer default 1, "
    "`PROVISIONSART` enum(\"E\",\"G\",\"P\") default \"E\", "
    "`PREISEINHEIT` Double(15,2), "
    "`AKTUALISIERT` DATE not null, "
    "`ABBUCHUNGSEINHT` Double(15,2), "
    "`NACHKOMMASTELLE` Integer, "
    "`ZUBUCHUNGSEINHT` Double(15,2), "
    "`GEWICHT` Double(15,2), "
    "`ZUSCHLAG1` Double(15,2), "
    "`VOLUMEN` Double(15,2), "
    "`ZUSCHLAG2` Double(15,2), "
    "`ZWISCHENSUMME` Double(15,2), "
    "`MULTIPLIKATOR1` Double(15,2), "
    "`MULTIPLIKATOR2` Double(15,2), "
    "`MULTIPLIKATOR3` Double(15,2), "
    "`FIXKOSTEN1` Double(15,2), "
    "`FIXKOSTEN2` Double(15,2), "
    "`FIXKOSTEN1_PROZ` Double(15,2), "
    "`FIXKOSTEN2_PROZ` Double(15,2), "
    "`KENNUNG1` VarChar(32), "
    "`KENNUNG2` VarChar(32), "
    "`STUECKLISTENART` enum(\"J\",\"N\") default \"N\", "
    "`AUTOMATISCHEPRE` enum(\"J\",\"N\") default \"J\", "
    "`PREISEBEIFAKTUR` enum(\"J\",\"N\") default \"N\", "
    "`HAUPTARTIKELIML` enum(\"J\",\"N\") default \"J\", "
    "`LAGERHAUPTARIML` enum(\"J\",\"N\") default \"J\", "
    "`UNTERARTIKELIML` enum(\"J\",\"N\") default \"J\", "
    "`HAUPTARTIKELWFA` enum(\"J\",\"N\") default \"J\", "
    "`LAGERHAUPTARWFA` enum(\"J\",\"N\") default \"J\", "
    "`UNTERARTIKELWFA` enum(\"J\",\"N\") default \"J\", "
    "`UMSATZ_HAUPTART` enum(\"J\",\"N\") default \"J\", "
    "`UMSATZ_UNTERART` enum(\"J\",\"N\") default \"J\", "
    "`BISHERIGERUMSAT` Double(15,2), "
    "`SERIENNUMMERART` enum(\"J\",\"N\") default \"N\", "
    "`SERIENNUMMEREIN` enum(\"J\",\"N\") default \"N\", "
    "`BEIMANUELLERERF` enum(\"J\",\"N\") default \"N\", "
    "`NEUESERIENNUMME` enum(\"J\",\"N\") default \"N\", "
    "`FERTIGUNGSARTIK` enum(\"J\",\"N\") default \"N\", "
    "`NACHFERTIGSTELL` enum(\"J\",\"N\") default \"N\", "
    "`DRUCKART_FERTIG` enum(\"J\",\"N\") default \"N\", "
    "`DRUCKART_KOSTEN` enum(\"J\",\"N\") default \"N\", "
    "`INTERNE_MEMO` Blob, "
    "`LANGTEXT` Blob, "
    "`ANZEIGETAFEL` enum(\"J\",\"N\") default \"N\", "
    "`ALTERPREIS` Double(15,2), "
    "`ZEIT` Double(15,2) default 0, "
    "`ZEITFORM` VarChar(6) default \"IMin\", "
    "`GEWERK` Integer not null default 0, "
    "`GEWERK_AKTIV` enum(\"J\",\"N\") default \"J\", "
    "`VORLAUFZEIT` integer not null default 0, "
    "`ARBEITSWECHSEL` integer not null default 0, "
    "`BILD` LONGBLOB, "
    "`TITEL` Integer not null default 0, "
    "`HERST_NR` Integer not null, "
    "`ARTIKEL_ART` enum(\"A\",\"D\",\"P\",\"M\",\"V\") default \"A\", "
    "`PRS_UARTIK` enum(\"J\",\"N\") default \"N\", "
    "`AE` Char(1) default \"1\", "
    "`VAR` enum(\"J\",\"N\") default \"N\", "
    "`VOB` Double(15,4) default 0, "
    "`KG` integer default 0, "
    "`TARA` Double(15,4) default 0, "
    "`MARKIERT` enum(\"J\",\"N\"), "
    "`KG276` Integer(11), "
    "`EINH_UMSATZ` Integer(11) not null, "
    "`EINH_UMSATZ_VJ` Integer(11) not null, "
    "`LUMSATZ` DATE not null, "
    "primary key (`mandant_id`,`ARTIKELNUMMER`), "
    "unique (`mandant_id`,`SUCHBEGRIFF`,`ARTIKELNUMMER`), "
    "unique (`mandant_id`,`LIEF_NR`,`ARTIKELNUMMER`), "
    "unique (`mandant_id`,`EAN`,`ARTIKELNUMMER`), "
    "unique (`mandant_id`,`HAN`,`ARTIKELNUMMER`), "
    "unique (`mandant_id`,`GEWERK`,`ARTIKELNUMMER`), "
    "key (`lief_nr`), "  // references adressen (suchbegriff)
    "key (`gewerk`), "  // references gewerke (layernr)
    "key (`titel`)";  // references titel (nr)

// An ARTIKEL can stand only once below an OBERARTIKEL; more pieces of it go into MENGE, which
// keeps three decimals. The primary key finds the parts of an article, while the separate key on
// ARTIKEL finds the articles that contain a part, which the primary key cannot do because ARTIKEL
// is not at its front.
constexpr char kArtikdtl[] =
    "`OBERARTIKEL` varchar(32) not null, "
    "`ARTIKEL` varchar(32) not null, "
    "`POSTYP` Char(1) default \"P\", "
    "`MENGE` Double(10,3) default 1, "
    "`MEMO` blob, "
    "primary key (`mandant_id`,`OBERARTIKEL`, `ARTIKEL`), "
    "key (`OBERARTIKEL`), "  // references artikel (suchbegriff)
    "key (`ARTIKEL`)";  // references artikel (suchbegriff)

// The unique key places EKP before LIEFERANT, so the suppliers of an article can be read in price
// order from the index. It refuses nothing the primary key would let through. In ascending order
// NULL comes before every number, and an emptied EKP is written as 0, so suppliers without a price
// come before the cheapest real one.
constexpr char kArtiklif[] =
    "`OBERARTIKEL` varchar(32) not null, "
    "`LIEFERANT` VarChar(50) not null, "
    "`EKP` Double(12,2), "
    "`TAGE` Integer(3), "
    "primary key (`mandant_id`,`OBERARTIKEL`,`LIEFERANT`), "
    "unique (`mandant_id`,`OBERARTIKEL`,`EKP`,`LIEFERANT`)";

// One row per article and LAGER. The quantities are plain columns and the server derives none of
// them: code that changes GESAMTBESTAND or RESERVIERT has to write VERFUEGBAR itself. Double(12,2)
// leaves ten digits before the point, against thirteen for the Double(15,2) columns of the same
// names in artikel.
constexpr char kArtiklag[] =
    "`OBERARTIKEL` varchar(32) not null, "
    "`LAGER` Integer(11) not null, "
    "`MELDEBESTAND` Double(12,2), "
    "`MINDESTBESTAND` Double(12,2), "
    "`GESAMTBESTAND` Double(12,2), "
    "`RESERVIERT` Double(12,2), "
    "`BESTELLT` Double(12,2), "
    "`VERFUEGBAR` Double(12,2), "
    "primary key (`mandant_id`,`OBERARTIKEL`,`LAGER`)";

// orderdtl.ARTTYP is an enum with its own fixed list, P, A, E, K and N. A row added here does not
// extend that list; a new type for order lines needs the enum changed as well.
constexpr char kArttyp[] =
    "`ARTTYP` Char(2) not null, "
    "`NAME` varchar(64) not null, "
    "primary key (`mandant_id`,`ARTTYP`)";

// Name, Faktor and Putz have the same types as FUNKTION, FAKTOR and PUTZ in orderdtl: six
// characters, Double(15,2) and three characters. Widen each pair together, or a value that fits
// here would be refused there.
constexpr char kAufmassfunc[] =
    "`Name` VarChar(6) not null, "
    "`Beschreibung` VarChar(80), "
    "`Faktor` Double(15,2), "
    "`Putz` Char(3), "
    "`Memo` Blob, "
    "primary key (`mandant_id`,`name`)";

// NR alone identifies the row within a client, so the unique key on NAME and nr still lets two
// rows share a name. What it gives is a list sorted by name, with NR settling the order of equal
// names.
constexpr char kBauabschnitt[] =
    "`NR` integer not null, "
    "`NAME` varchar(80) not null, "
    "primary key (`mandant_id`,`NR`), "
    "unique (`mandant_id`,`NAME`,`nr`)";

// A save writes an empty NUMMER as 0, which the server answers with the next number unless the
// session sets NO_AUTO_VALUE_ON_ZERO. The unique key does restrict here, as it lacks NUMMER: the
// same ORT and STRASSE in one LAND are refused even when the PLZ differs. LAND may be NULL, and a
// NULL in a unique key equals nothing, so rows without a LAND are not held to this rule.
constexpr char kBauort[] =
    "`NUMMER` integer not null auto_increment, "
    "`LAND` Char(3) default \"D\", "
    "`PLZ` varchar(8) not null, "
    "`ORT` varchar(80) not null, "
    "`STRASSE` varchar(80) not null, "
    "`TELEFON` varchar(32) not null, "
    "`TELEFAX` varchar(32) not null, "
    "`MEMO` Blob, "
    "primary key (`mandant_id`,`NUMMER`), "
    "unique (`mandant_id`,`LAND`,`ORT`,`STRASSE`), "
    "key (`NUMMER`)";  // the auto-increment column leads an index

// The amounts are not null and have no default, so in a strict session an insert must name each of
// them; writtenRowOf does so and gives 0 for an empty one. The server does not check that NETTO,
// MWST and BRUTTO agree. The default path of ZPL_VERTRAG takes 57 of its 80 characters; a default
// longer than the column would make the server refuse the whole table.
constexpr char kBauvorhaben[] =
    "`NUMMER` integer not null auto_increment, "
    "`NAME` varchar(80) not null, "
    "`BAUBEGINN` Date not null, "
    "`BAUENDE` Date, "
    "`BAUHERR` varchar(80) not null, "
    "`BAUORT` integer not null, "
    "`BEHOERDE` integer not null, "
    "`ZPL_VERTRAG` VarChar(80) default \"/opt/talvox11/bin/language/d/templates/vertrag_vob_bau.aw\", "
    "`BZP_VERTRAG` VarChar(80) default \"\", "
    "`MWST_PROZ` Double(10,3) not null, "
    "`NETTO_SOLL` Double(15,2) not null, "
    "`MWST_SOLL` Double(15,2) not null, "
    "`BRUTTO_SOLL` Double(15,2) not null, "
    "`NETTO_IST` Double(15,2) not null, "
    "`MWST_IST` Double(15,2) not null, "
    "`BRUTTO_IST` Double(15,2) not null, "
    "primary key (`mandant_id`,`NUMMER`), "
    "unique (`mandant_id`,`NAME`, `nummer`), "
    "key (`bauherr`), "  // references adressen (suchbegriff)
    "key (`bauort`), "  // references bauort (Nummer)
    "key (`behoerde`), "  // references behoerde (Nummer)
    "key (`NUMMER`)";  // the auto-increment column leads an index

// STATUS closes the key, so one GEWERK of a BAUABSCHNITT may have one row per STATUS side by side,
// and a query without STATUS can return several. The number in Integer(12) is a display width
// only: BEGINN and ENDE are four-byte integers, at most 2147483647, not dates.
constexpr char kBauzDtl[] =
    "`NUMMER` Integer not null, "
    "`BAUABSCHNITT` Integer not null, "
    "`GEWERK` Integer not null, "
    "`STATUS` Integer not null default 0, "
    "`KURZTEXT1` VarChar(64), "
    "`KURZTEXT2` VarChar(64), "
    "`OFFSET` Integer(12), "
    "`OFFSET_PROZ` Double(10,3), "
    "`BEGINN` Integer(12), "
    "`ENDE` Integer(12), "
    "`ABSPANN` Integer(12), "
    "`ABSPANN_PROZ` Double(10,3), "
    "`MEMO` Blob, "
    "primary key (`mandant_id`,`NUMMER`, `BAUABSCHNITT`, `GEWERK`, `STATUS`)";

// The server gives NUMMER when the row is inserted, and bauz_dtl has no counter of its own. So the
// header must be stored and its number read back before lines that carry that number can be
// written. STATUS is not in the key here, so it can be changed in place.
constexpr char kBauzHea[] =
    "`STATUS` Char(1) not null default \"0\", "
    "`NUMMER` integer not null auto_increment, "
    "`ANLEGEDATUM` Date not null, "
    "`BAUHERR` VarChar(50) not null, "
    "`PR_BEGINN` int(12), "
    "`PR_ENDE` int(12), "
    "`QUELLE` VarChar(64), "
    "`MEMO` Blob, "
    "primary key (`mandant_id`,`NUMMER`), "
    "key (`NUMMER`)";  // the auto-increment column leads an index

// ID is text, while STATUS in bauz_dtl is an integer. When the two are compared the server
// converts both to numbers, so the IDs "1" and "01", which are two rows here, would both match a
// STATUS of 1.
constexpr char kBauzstatus[] =
    "`ID` Char(2) not null, "
    "`NAME` VarChar(40), "
    "primary key (`mandant_id`,`ID`)";

// The unique key ends in nummer, so two offices of the same name are allowed; it serves the search
// by name. One counter numbers the rows of all clients, so the numbers of a single client may have
// gaps.
constexpr char kBehoerde[] =
    "`NUMMER` Integer not null auto_increment, "
    "`BEHOERDE` VarChar(80) not null, "
    "`APARTNER` VarChar(80), "
    "`TEL` VarChar(32), "
    "`FAX` VarChar(32), "
    "`L` VarChar(80), "
    "`PLZ` VarChar(8), "
    "`ORT` VarChar(80), "
    "primary key (`mandant_id`,`NUMMER`), "
    "unique (`mandant_id`,`BEHOERDE`, `nummer`), "
    "key (`NUMMER`)";  // the auto-increment column leads an index

// Shared by beleg, bstaphea and weingang: a change here alters three tables, each with its own
// ERFNR counter. The primary key includes STATUS, but the unique keys do not. So a row cannot be
// copied to a second STATUS with its ERFNR and BELEG unchanged while the first one stands,
// although the primary key would allow it; the STATUS has to be updated in place. Double(4,2)
// holds at most 99.99 and Double(11,7) at most 9999.9999999.
constexpr char kBeleg[] =
    "`STATUS` Char(1) not null default \"0\", "
    "`QUELLE` Char(1), "
    "`BUCHART` integer, "
    "`ERFNR` integer not null auto_increment, "
    "`KONTO` integer(8) not null, "
    "`KONTO_SH` Char(1) default \"S\", "
    "`UMSATZ` Double(15,2) not null, "
    "`WAEHRUNG` VarChar(8), "
    "`GEGEN` integer(8) not null, "
    "`GEGEN_SH` Char(1) default \"H\", "
    "`FW_FLAG` enum('J','N') default 'N', "
    "`FW_LAND` VarChar(3), "
    "`FW_WAEHRUNG` VarChar(8) not null default \"EUR\", "
    "`FW_UMSATZ` Double(15,2) not null default 0.00, "
    "`FW_FAKTOR` Double(11,7) not null default 0.00, "
    "`BELDAT` DATE not null, "
    "`ERFDAT` DATE not null, "
    "`BELEG` VarChar(16) not null, "
    "`UST_NR` integer, "
    "`UST_SATZ` Double(4,2), "
    "`UST_BETRAG` Double(15,2), "
    "`UST_ART` Char(1), "
    "`UST_SH` Char(1), "
    "`TEXT1` VarChar(80) not null, "
    "`TEXT2` VarChar(80), "
    "`BELEG_KREIS` integer, "
    "`KOST_NR` integer, "
    "`BUCH_ART` integer, "
    "`HV_TYP` Char(1), "
    "`HV_NUMMER` VarChar(20), "
    "`OP_BELEG` VarChar(16), "
    "`TAGE_NETTO` integer, "
    "`SKONTO` Double(4,2), "
    "`SKONTO_TAGE` integer, "
    "`V_ZWECK1` VarChar(27), "
    "`V_ZWECK2` VarChar(27), "
    "`BUCHSTATUS` Char(1) not null, "
    "`BUCHDATUM` DATE, "
    "`SKONTO2` Double(4,2), "
    "`SKONTO2_TAGE` integer, "
    "`MAHNSTUFE` integer, "
    "`TERMS` integer default 1, "
    "`SKONTO_BETRAG` Double(15,2), "
    "`SPLIT_FLAG` enum('J','N') default 'J', "
    "primary key (`mandant_id`,`status`,`erfnr`), "
    "unique (`mandant_id`,`BELDAT`, `BELEG`, `ERFNR`), "
    "unique (`mandant_id`,`BELEG`, `ERFNR`), "
    "unique (`mandant_id`,`KONTO`, `BELDAT`, `ERFNR`), "
    "unique (`mandant_id`,`GEGEN`, `BELDAT`, `ERFNR`), "
    "unique (`mandant_id`,`UMSATZ`, `BELDAT`, `ERFNR`), "
    "key (`ERFNR`)";  // the auto-increment column leads an index

// Shared by belegdtl, bstapdtl and weingdtl. ERFNR is not generated here, so a line must be given
// its number. The columns largely follow kBeleg, but LFD_NR and NETTO are added and SPLIT_FLAG is
// absent: from KONTO on a column stands one place later than in kBeleg, from TEXT1 on two. Code
// that goes by position, or copies with "select *", cannot treat both alike. The common ListRec
// ends the key, so lines with equal LFD_NR can coexist if their ListRec differs.
constexpr char kBelegdtl[] =
    "`STATUS` Char(1) not null default \"0\", "
    "`QUELLE` Char(1), "
    "`BUCHART` integer, "
    "`ERFNR` integer not null, "
    "`LFD_NR` integer not null, "
    "`KONTO` integer(8) not null, "
    "`KONTO_SH` Char(1) default \"S\", "
    "`UMSATZ` Double(15,2) not null, "
    "`WAEHRUNG` VarChar(8), "
    "`GEGEN` integer(8) not null, "
    "`GEGEN_SH` Char(1) default \"H\", "
    "`FW_FLAG` enum('J','N') default 'N', "
    "`FW_LAND` VarChar(3), "
    "`FW_WAEHRUNG` VarChar(8) not null default \"EUR\", "
    "`FW_UMSATZ` Double(15,2) not null default 0.00, "
    "`FW_FAKTOR` Double(11,7) not null default 0.00, "
    "`BELDAT` DATE not null, "
    "`ERFDAT` DATE not null, "
    "`BELEG` VarChar(16) not null, "
    "`UST_NR` integer, "
    "`UST_SATZ` Double(4,2), "
    "`UST_BETRAG` Double(15,2), "
    "`UST_ART` Char(1), "
    "`UST_SH` Char(1), "
    "`NETTO` Double(15,2) not null, "
    "`TEXT1` VarChar(80) not null, "
    "`TEXT2` VarChar(80), "
    "`BELEG_KREIS` integer, "
    "`KOST_NR` integer, "
    "`BUCH_ART` integer, "
    "`HV_TYP` Char(1), "
    "`HV_NUMMER` VarChar(20), "
    "`OP_BELEG` VarChar(16), "
    "`TAGE_NETTO` integer, "
    "`SKONTO` Double(4,2), "
    "`SKONTO_TAGE` integer, "
    "`V_ZWECK1` VarChar(27), "
    "`V_ZWECK2` VarChar(27), "
    "`BUCHSTATUS` Char(1), "
    "`BUCHDATUM` DATE, "
    "`SKONTO2` Double(4,2), "
    "`SKONTO2_TAGE` integer, "
    "`MAHNSTUFE` integer, "
    "`TERMS` integer default 1, "
    "`SKONTO_BETRAG` Double(15,2), "
    "primary key (`mandant_id`,`status`,`erfnr`,`lfd_nr`,`listrec`)";

// Within one STATUS and KONTO an OP_BELEG stands once, and an empty OP_BELEG counts as a value, so
// a second empty one is refused. UKEY1 contains all primary key columns and only adds UMSATZ_REST
// for sorted access. UMSATZ_REST is a stored column: code that changes UMSATZ_SOLL or UMSATZ_HABEN
// must bring it up to date. STATUS is an integer here but a Char(1) in kBeleg.
constexpr char kOp[] =
    "`STATUS` integer not null default 0, "
    "`BUCHART` integer, "
    "`ERFNR` integer not null, "
    "`KONTO` integer(8) not null, "
    "`UMSATZ_SOLL` Double(15,2) not null, "
    "`UMSATZ_HABEN` Double(15,2) not null, "
    "`UMSATZ_REST` Double(15,2) not null, "
    "`WAEHRUNG` VarChar(8), "
    "`GEGEN` integer(8) not null, "
    "`JAHRGANG` VarChar(4) not null, "
    "`ERFDAT` DATE not null, "
    "`BELDAT` DATE not null, "
    "`BELDAT2` DATE not null, "
    "`BUCHDAT` DATE not null, "
    "`BELEG` VarChar(16) not null, "
    "`TEXT1` VarChar(80) not null, "
    "`TEXT2` VarChar(80), "
    "`KOST_NR` integer, "
    "`TERMS` integer default 1, "
    "`TAGE_NETTO` integer, "
    "`SKONTO` Double(4,2), "
    "`SKONTO_TAGE` integer, "
    "`SKONTO2` Double(4,2), "
    "`SKONTO2_TAGE` integer, "
    "`MAHNSTUFE` integer, "
    "`OP_BELEG` VarChar(16) not null, "
    "`BUCHSTATUS` Char(1), "
    "`SKONTO_TOTAL` Double(15,2), "
    "primary key (`mandant_id`,`status`,`konto`,`op_beleg`), "
    "unique `UKEY1` (`mandant_id`,`status`,`konto`,`umsatz_rest`,`op_beleg`)";

// Nine columns make the key, so an update or delete meant for one row must name all nine. UST_NR
// comes last: one entry can have a row for each UST_NR, and leaving it out of the condition would
// hit them all. A primary key column cannot be NULL, so a row without a UST_NR carries 0, the
// default.
constexpr char kOpust[] =
    "`STATUS` integer not null default 0, "
    "`BUCHART` integer not null, "
    "`OP_BELEG` VarChar(16) not null, "
    "`ERFNR` integer not null, "
    "`LFD_NR` integer not null, "
    "`KONTO` integer(8) not null, "
    "`UMSATZ_SOLL` Double(15,2) not null, "
    "`UMSATZ_HABEN` Double(15,2) not null, "
    "`UMSATZ_REST` Double(15,2) not null, "
    "`WAEHRUNG` VarChar(8), "
    "`GEGEN` integer(8) not null, "
    "`UST_NR` integer not null default 0, "
    "`UST_SATZ` Double(4,2), "
    "`UST_BETRAG` Double(15,2), "
    "`UST_ART` Char(1), "
    "`UST_SH` Char(1), "
    "`NEUTRALE_UST` Char(1), "
    "`SKONTO_TOTAL` Double(15,2) not null, "
    "`SKONTO_BETRAG` Double(15,2) not null, "
    "`SKONTO_UST` Double(15,2), "
    "`SKONTO_ERFNR` integer not null, "
    "`KOST_NR` integer, "
    "primary key (`mandant_id`,`status`,`buchart`,`konto`,`op_beleg`,`erfnr`,`lfd_nr`,`listrec`,`ust_nr`)";

// ERFNR is generated only if the insert leaves it out or gives 0 or NULL. A number brought along
// from elsewhere is kept, and if it is the highest so far it moves the counter: after an explicit
// 500 the next generated number is 501. SKONTO_TERMIN is not null, so a save without a date stores
// 0000-00-00, which sorts before all real dates.
constexpr char kZvorsch[] =
    "`STATUS` Char(1) not null default \"0\", "
    "`BUCHART` integer, "
    "`ERFNR` integer not null auto_increment, "
    "`KONTO` integer(8) not null, "
    "`UMSATZ_SOLL` Double(15,2) not null, "
    "`UMSATZ_HABEN` Double(15,2) not null, "
    "`WAEHRUNG` VarChar(8), "
    "`GEGEN` integer(8) not null, "
    "`JAHRGANG` VarChar(4) not null, "
    "`ERFDAT` DATE not null, "
    "`BELDAT` DATE not null, "
    "`BUCHDAT` DATE not null, "
    "`BELEG` VarChar(16) not null, "
    "`TEXT1` VarChar(80) not null, "
    "`TEXT2` VarChar(80), "
    "`KOST_NR` integer, "
    "`TERMS` integer default 1, "
    "`TAGE_NETTO` integer, "
    "`SKONTO` Double(4,2), "
    "`SKONTO_TAGE` integer, "
    "`SKONTO2` Double(4,2), "
    "`SKONTO2_TAGE` integer, "
    "`MAHNSTUFE` integer, "
    "`OP_BELEG` VarChar(16), "
    "`BUCHSTATUS` Char(1), "
    "`ZVORSCHLAG` Double(15,2), "
    "`SKONTO_TERMIN` Date not null, "
    "`SKONTO_BETRAG` Double(15,2), "
    "`ART` enum(\"1\",\"2\",\"S\") default \"1\", "
    "`ZAHLUNG` Double(15,2), "
    "`BANK1` Double(15,2), "
    "`BANK2` Double(15,2), "
    "`SCHECK` Double(15,2), "
    "`OPBETRAG` Double(15,2), "
    "primary key (`mandant_id`,`status`,`konto`,`erfnr`), "
    "key (`ERFNR`)";  // the auto-increment column leads an index

// NR in the key lets the same BLZ stand in several rows, for instance one for each ORT, so a
// search by BLZ must expect more than one hit. BLZ is text: leading zeros are kept, and the order
// is that of characters, not of numbers.
constexpr char kBlz[] =
    "`NR` Integer(8) not null auto_increment, "
    "`BLZ` varchar(8) default \"0\" not null, "
    "`ORT` varchar(80), "
    "`BANK` VarChar(80), "
    "`PLZ` varchar(8), "
    "`LAND` Char(3) default \"D\", "
    "`IBAN` varchar(50), "
    "`BIC` varchar(50), "
    "`MEMO` Blob, "
    "primary key (`mandant_id`,`BLZ`,`NR`), "
    "key (`NR`)";  // the auto-increment column leads an index

// The amounts may be NULL, and in SQL a sum such as AA1 + AA2 is NULL as soon as one part is.
// Expressions over these columns need coalesce; the aggregate sum() skips NULL by itself. The id
// is not generated and must be given.
constexpr char kBmvari[] =
    "`id` integer not null, "
    "`AA1` Double(15,2), "
    "`AA2` Double(15,2), "
    "`AB` Double(15,2), "
    "`ACI1` Double(15,2), "
    "`ACI2` Double(15,2), "
    "`ACI3` Double(15,2), "
    "`ACII1` Double(15,2), "
    "`ACII2` Double(15,2), "
    "`ACII3` Double(15,2), "
    "`ACII4` Double(15,2), "
    "`ACII5` Double(15,2), "
    "`ACIII1` Double(15,2), "
    "`ACIII2` Double(15,2), "
    "`ACIII3` Double(15,2), "
    "primary key(`mandant_id`,`id`)";

// The many VarChar(4) columns hold four characters at most, and the strict session refuses a
// longer value instead of cutting it. An input field for them needs the same limit, or the save
// fails as a whole.
constexpr char kBtexte[] =
    "`KENNUNG` Char(3) not null, "
    "`NUMMER` Integer, "
    "`MVJAHR` Integer, "
    "`TEXT` VarChar(20), "
    "`TEXTBEZ` VarChar(50), "
    "`TEXTINHALT` VarChar(4), "
    "`UESCHRIFT` VarChar(4), "
    "`LISTINHALT` VarChar(4), "
    "`SUMMEN` VarChar(4), "
    "`KOPF1` VarChar(4), "
    "`KOPF2` VarChar(4), "
    "`FUSS1` VarChar(4), "
    "`FUSS2` VarChar(4), "
    "`LOESCHEN` Integer, "
    "`ZWSUMME` VarChar(4), "
    "`UEBERTRAG` VarChar(4), "
    "`ANZEIGEN` Integer, "
    "primary key (`mandant_id`,`kennung`)";

// The tables built from kBeleg have both a BUCHART and a BUCH_ART column, plain integers without a
// key to NR. A join has to choose the right one of the two; the server reports no error for the
// other.
constexpr char kBuchungsart[] =
    "`NR` integer not null, "
    "`NAME` VarChar(40), "
    "primary key (`mandant_id`,`NR`)";

// Integer(2) limits only the display, so a ZPOSI of 100 is stored unchanged. The amount columns
// are text, not numbers: sorted or compared as they stand, "100" comes before "20", and a
// calculation must convert them first.
constexpr char kBwaform[] =
    "`ZPOSI` integer(2) not null, "
    "`TEXT` VarChar(40), "
    "`BETRAG` VarChar(16), "
    "`VBETRAG` VarChar(16), "
    "`PROZ1` VarChar(9), "
    "`PROZ2` VarChar(9), "
    "`PROZ3` VarChar(9), "
    "`VER1` VarChar(16), "
    "`VER2` VarChar(9), "
    "`ABFRAGE` Char(1), "
    "primary key (`mandant_id`,`zposi`)";

// Abrechnungsnummer is a text key, so "7" and "07" are two different rows; the writer has to keep
// to one form. AnzahlBuchung and AnzahlDaten are ordinary columns that the server does not count
// itself.
constexpr char kDatevheader[] =
    "`File` VarChar(80), "
    "`MatchNr` VarChar(20), "
    "`Session` VarChar(20), "
    "`DatevAnwendung` VarChar(20), "
    "`Sachbearbeiter` VarChar(20), "
    "`Beraternummer` VarChar(20), "
    "`Mandantennummer` VarChar(20), "
    "`Abrechnungsnummer` VarChar(20) not null, "
    "`Steuerberater` VarChar(20), "
    "`AnzahlBuchung` Integer, "
    "`AnzahlDaten` Integer, "
    "`DatVon` Date, "
    "`DatBis` Date, "
    "`AnwendungsInfo` VarChar(80), "
    "primary key (`mandant_id`,`Abrechnungsnummer`)";

// BELEG_NUMMER ends each unique key, so many rows may share a Konto, a Gegenkonto or a Datum; the
// keys serve reading in those orders. They are named, so the names stay when keys are added or
// moved. Konto and Gegenkonto are text and sort by character: "10000" comes before "8400".
constexpr char kDatevsammler[] =
    "`BELEG_NUMMER` Integer not null auto_increment, "
    "`Waehrung` Char(3), "
    "`Umsatz` Double(15,2) default 0, "
    "`Buchungsschluessel` Char(2) default \"0\", "
    "`Gegenkonto` VarChar(9), "
    "`Gegenkonto_KNE` VarChar(32), "
    "`Beleg1` VarChar(12), "
    "`Beleg2` VarChar(12), "
    "`Datum` Date, "
    "`Buchungsdatum` Date, "
    "`Konto` VarChar(9), "
    "`Konto_KNE` VarChar(32), "
    "`Kostfeld1` VarChar(8), "
    "`Kostfeld2` VarChar(8), "
    "`Kostmenge` Double(15,2), "
    "`Skonto` Double(15,2), "
    "`Buchungstext` VarChar(30), "
    "`EU_LandUStId` VarChar(15), "
    "`EU_Steuersatz` Double(15,2), "
    "`Basiswaehrungsbetrag` Double(15,2), "
    "`Basiswaehrungskennung` Char(3), "
    "`Wechselkurs` Double(15,6) default 1, "
    "`Buchungsart` varchar(2), "
    "`USTArt` varchar(1), "
    "primary key (`mandant_id`,`BELEG_NUMMER`), "
    "unique `UKEY1` (`mandant_id`,`Gegenkonto`, `beleg_nummer`), "
    "unique `UKEY2` (`mandant_id`,`Konto`, `beleg_nummer`), "
    "unique `UKEY3` (`mandant_id`,`Datum`, `Gegenkonto`, `beleg_nummer`), "
    "key (`BELEG_NUMMER`)";  // the auto-increment column leads an index

// Nummer has no counter here, so whoever inserts must supply a free number. Both unique keys
// include it and therefore refuse nothing more. The second one reads the entries of one
// WEITERLEITEN in the order of RUECKRUF_AM, where entries with an empty date, stored as
// 0000-00-00, come first.
constexpr char kEingang[] =
    "`Nummer` integer not null, "
    "`THEMA` VARCHAR(32) NOT NULL, "
    "`DATUM` DATE not null, "
    "`ADRESSE` VARCHAR(50) not null, "
    "`MITARBEITER` VARCHAR(32) not null, "
    "`RUECKRUF_AM` DATE not null, "
    "`WEITERLEITEN` VARCHAR(32) NOT NULL, "
    "`ERLEDIGT` Char(1) NOT NULL, "
    "`MEMO` BLOB, "
    "primary key (`mandant_id`,`nummer`), "
    "unique (`mandant_id`,`DATUM`,`THEMA`,`ADRESSE`,`Nummer`), "
    "UNIQUE (`mandant_id`,`WEITERLEITEN`, `RUECKRUF_AM`, `ADRESSE`, `THEMA`, `NUMMER`), "
    "key (`mitarbeiter`), "  // references adressen (suchbegriff)
    "key (`thema`)";  // references thema (thema)

// A KUNDEN_ID can hold an article only once per GEWERK, so a repeated choice of the same article
// has to raise MENGE in the existing row; a second insert is refused. GEWERK is text here but an
// integer in most other tables, so "3" and "03" would be two rows.
constexpr char kEshop[] =
    "`ERFASSUNGSZEIT` VarChar(8), "
    "`STATUS` Char(1) not null default \"0\", "
    "`KUNDEN_ID` VarChar(80) not null, "
    "`ARTIKELNUMMER` VarChar(32) not null, "
    "`GEWERK` VarChar(8) not null, "
    "`MENGE` Double(10,3) not null default 1.00, "
    "primary key (`mandant_id`,`KUNDEN_ID`,`GEWERK`,`ARTIKELNUMMER`)";

// Wohnung and Bauvorhaben are in the key and have defaults, so an insert that names only the Name
// "EG" gets the key (client, EG, WE, 1). A second such insert for the same client is refused, even
// if another Bauvorhaben was meant but not named.
constexpr char kEtage[] =
    "`Name` VarChar(80) not null, "
    "`Wohnung` VarChar(80) default \"WE\" not null, "
    "`Bauvorhaben` Integer default 1 not null, "
    "`Memo` Blob, "
    "primary key (`mandant_id`,`name`,`wohnung`,`bauvorhaben`)";

// Each pair stands once, and the extra key on vorlaeufer answers the reverse question of which
// GEWERKPOINTER rows name a given one. The keys do not stop a chain that leads back to its start,
// so code that follows the pairs needs its own end condition.
constexpr char kGewdepen[] =
    "`GEWERKPOINTER` integer not null, "
    "`VORLAEUFER` integer not null, "
    "`OFFSETART` Char(1), "
    "`OFFSETWERT` Double(15,3), "
    "primary key (`mandant_id`,`GEWERKPOINTER`,`VORLAEUFER`), "
    "key (`gewerkpointer`), "  // references gewerke (layernr)
    "key (`vorlaeufer`)";  // references gewerke (layernr)

// OFFSET_FLOAT and OFFSET_FIX are both Double(15,2): despite the first name, both are rounded to
// two decimals when stored, so 0.125 does not survive a save in either.
constexpr char kGewerkdtl[] =
    "`LAYERNR` integer not null, "
    "`GEWERK` integer not null, "
    "`OFFSET_FLOAT` Double(15,2), "
    "`OFFSET_FIX` Double(15,2), "
    "primary key (`mandant_id`,`LAYERNR`,`GEWERK`)";

// D_STUNDENPROTAG keeps one decimal: the default 7.5 fits, but 7.25 is rounded on storing, unlike
// the columns of that name in lose and makro, which keep two. TAGE_SEGMENT is an enum that may not
// be NULL, so writtenText does not turn an empty value into NULL here; a save must bring one of
// the five listed texts.
constexpr char kGewerke[] =
    "`LAYERNR` integer not null, "
    "`LAYERNAME` varchar(80), "
    "`LANGTEXT` Blob, "
    "`D_STUNDENLOHN` Double(10,2) not null default \"25.00\", "
    "`D_STUNDENPROTAG` Double(10,1) not null default \"7.5\", "
    "`D_ANZAHL_PERS` Integer(2) not null default \"2\", "
    "`TAGE_DIEWOCHE` Integer(2) not null default \"5\", "
    "`TAGE_SEGMENT` enum(\"ST\",\"HS\",\"TA\",\"HT\",\"WO\") not null default \"TA\", "
    "primary key (`mandant_id`,`LAYERNR`), "
    "unique (`mandant_id`,`LAYERNAME`, `LayerNr`)";

// The same layout as kGewerkdtl with TITEL in the place of GEWERK. In titel a number is unique
// only together with its LAYERNR, so the pair kept here, not TITEL alone, is what can single out a
// row there.
constexpr char kGewerktitel[] =
    "`LAYERNR` integer not null, "
    "`TITEL` integer not null, "
    "`OFFSET_FLOAT` Double(15,2), "
    "`OFFSET_FIX` Double(15,2), "
    "primary key (`mandant_id`,`LAYERNR`,`TITEL`)";

// One stored total per GEWERK, which the server does not compute. A recalculation must update the
// existing row or delete it first, since a second insert for the same GEWERK violates the key.
constexpr char kGewsumme[] =
    "`GEWERK` integer not null, "
    "`STUNDEN` Double(15,2), "
    "primary key(`mandant_id`,`gewerk`)";

// The collation decides what counts as the same group: utf8_general_ci ignores case and accents,
// so "Händler" and "Handler" are one key and the second is refused, although whereRowAsRead would
// see them as different bytes.
constexpr char kGruppe[] =
    "`GRUPPE` varchar(32) not null, "
    "primary key (`mandant_id`,`GRUPPE`)";

// BEGINN and ENDE are text, so they compare correctly only if all are written with the same number
// of digits: "9:30" sorts after "10:00", while "09:30" sorts before it. DAUER is stored beside
// them and has to be rewritten when either changes. LFD_NR is generated, and the common ListRec
// completes the key.
constexpr char kHotline[] =
    "`LFD_NR` Integer not null auto_increment, "
    "`KUNDE` VarChar(50) not null, "
    "`DATUM` DATE not null, "
    "`BESTELLT` VarChar(50) not null, "
    "`MITARBEITER` VarChar(50) not null, "
    "`THEMA` VarChar(32) not null, "
    "`BEGINN` VarChar(8), "
    "`ENDE` VarChar(8), "
    "`DAUER` Integer, "
    "`MEMO` blob, "
    "primary key (`mandant_id`,`LFD_NR`,`listrec`), "
    "unique (`mandant_id`,`KUNDE`,`BESTELLT`,`MITARBEITER`,`DATUM`,`LFD_NR`,`listrec`), "
    "key (`kunde`), "  // references adressen (suchbegriff)
    "key (`bestellt`), "  // references adressen (suchbegriff)
    "key (`mitarbeiter`), "  // references adressen (suchbegriff)
    "key (`thema`), "  // references adressen (thema)
    "key (`LFD_NR`)";  // the auto-increment column leads an index

// Apart from LFD_NR the columns listed here may be NULL, so a row can be stored half filled and
// its reader must expect gaps. BETRAG is Double(10,2), at most 99999999.99, narrower than the
// UMSATZ of kBeleg with its thirteen digits before the point; the strict session refuses a larger
// amount.
constexpr char kIn2modtl[] =
    "`LFD_NR` Integer not null auto_increment, "
    "`RA_RE` Integer, "
    "`BELEG` VarChar(16), "
    "`DATUM` DATE, "
    "`BPER` Integer, "
    "`KONTO` Integer, "
    "`KONTO_SH` Char(1), "
    "`BETRAG` Double(10,2), "
    "`GEGEN` Integer, "
    "`GEGEN_SH` Char(1), "
    "`SH_KENNZ` Char(1), "
    "`UST_NR` Integer, "
    "`UST_PROZENT` Double(10,3), "
    "`UST_BETRAG` Double(10,2), "
    "`B_TEXT1` VarChar(32), "
    "`B_TEXT2` VarChar(32), "
    "`OP_BELEG` VarChar(16), "
    "`OP_ZWECK1` VarChar(32), "
    "`OP_ZWECK2` VarChar(32), "
    "`NETTO_TAGE` Integer default \"0\", "
    "`SKONTO_TAGE` Integer default \"0\", "
    "`SKONTO_PROZENT` Double(10,3) default \"0\", "
    "`MAHNUNG` Char(1) default \"N\", "
    "`STATUS` Char(1) default \"0\", "
    "`KOST_NR` Integer, "
    "`SKONTO2` Double(10,3) default \"0\", "
    "`SKONTO2_TAGE` Integer default \"0\", "
    "`TERMS` Integer default 1, "
    "primary key (`mandant_id`,`LFD_NR`,`listrec`), "
    "key (`LFD_NR`)";  // the auto-increment column leads an index

// One row per account and year. KOST_NR is an ordinary column here, so an account cannot have a
// second row for another KOST_NR in the same year; kJahrgdtl is the form that allows this. The
// month columns, JAHR_SOLL, JAHR_HABEN and SALDO are independent for the server: code that changes
// a month must also carry the change into the totals.
constexpr char kJahrgang[] =
    "`KONTENNUMMER` integer not null, "
    "`JAHR` VarChar(4) not null, "
    "`KOST_NR` Integer, "
    "`JAN_SOLL` Double(15,2), "
    "`JAN_HABEN` Double(15,2), "
    "`FEB_SOLL` Double(15,2), "
    "`FEB_HABEN` Double(15,2), "
    "`MAR_SOLL` Double(15,2), "
    "`MAR_HABEN` Double(15,2), "
    "`APR_SOLL` Double(15,2), "
    "`APR_HABEN` Double(15,2), "
    "`MAI_SOLL` Double(15,2), "
    "`MAI_HABEN` Double(15,2), "
    "`JUN_SOLL` Double(15,2), "
    "`JUN_HABEN` Double(15,2), "
    "`JUL_SOLL` Double(15,2), "
    "`JUL_HABEN` Double(15,2), "
    "`AUG_SOLL` Double(15,2), "
    "`AUG_HABEN` Double(15,2), "
    "`SEP_SOLL` Double(15,2), "
    "`SEP_HABEN` Double(15,2), "
    "`OKT_SOLL` Double(15,2), "
    "`OKT_HABEN` Double(15,2), "
    "`NOV_SOLL` Double(15,2), "
    "`NOV_HABEN` Double(15,2), "
    "`DEZ_SOLL` Double(15,2), "
    "`DEZ_HABEN` Double(15,2), "
    "`JAHR_SOLL` Double(15,2), "
    "`JAHR_HABEN` Double(15,2), "
    "`SALDO` Double(15,2), "
    "`SALDO_SH` enum(\"S\",\"H\") default \"S\", "
    "primary key (`mandant_id`,`KONTENNUMMER`, `JAHR`)";

// The same columns in the same order as kJahrgang, so positions agree between the two tables; a
// column added to one should be added at the same place in the other. KOST_NR is not null here and
// stands directly after the client in the key. A search by KONTENNUMMER without KOST_NR therefore
// cannot go straight to its rows through this index.
constexpr char kJahrgdtl[] =
    "`KONTENNUMMER` integer not null, "
    "`JAHR` VarChar(4) not null, "
    "`KOST_NR` Integer not null, "
    "`JAN_SOLL` Double(15,2), "
    "`JAN_HABEN` Double(15,2), "
    "`FEB_SOLL` Double(15,2), "
    "`FEB_HABEN` Double(15,2), "
    "`MAR_SOLL` Double(15,2), "
    "`MAR_HABEN` Double(15,2), "
    "`APR_SOLL` Double(15,2), "
    "`APR_HABEN` Double(15,2), "
    "`MAI_SOLL` Double(15,2), "
    "`MAI_HABEN` Double(15,2), "
    "`JUN_SOLL` Double(15,2), "
    "`JUN_HABEN` Double(15,2), "
    "`JUL_SOLL` Double(15,2), "
    "`JUL_HABEN` Double(15,2), "
    "`AUG_SOLL` Double(15,2), "
    "`AUG_HABEN` Double(15,2), "
    "`SEP_SOLL` Double(15,2), "
    "`SEP_HABEN` Double(15,2), "
    "`OKT_SOLL` Double(15,2), "
    "`OKT_HABEN` Double(15,2), "
    "`NOV_SOLL` Double(15,2), "
    "`NOV_HABEN` Double(15,2), "
    "`DEZ_SOLL` Double(15,2), "
    "`DEZ_HABEN` Double(15,2), "
    "`JAHR_SOLL` Double(15,2), "
    "`JAHR_HABEN` Double(15,2), "
    "`SALDO` Double(15,2), "
    "`SALDO_SH` enum(\"S\",\"H\") default \"S\", "
    "primary key (`mandant_id`,`kost_nr`,`KONTENNUMMER`, `JAHR`)";

// The unique key on mandant_id and recnum makes RECNUM unique within the client, so the other
// unique keys, which all contain it, only add orders to read in. InnoDB stores rows in primary key
// order: the movements of one STATUS and KONTO lie together by BELDAT, and changing the STATUS,
// KONTO or BELDAT of a row moves it to another place. The key on RECNUM alone is the one the
// counter needs.
constexpr char kKontobew[] =
    "`RECNUM` integer not null auto_increment, "
    "`STATUS` Char(1) not null default \"0\", "
    "`ERFNR` integer not null, "
    "`KONTO` integer not null, "
    "`JAHRGANG` VarChar(4) not null, "
    "`GEGEN` integer, "
    "`UMSATZ_HABEN` Double(15,2), "
    "`UMSATZ_SOLL` Double(15,2), "
    "`BELDAT` DATE not null, "
    "`ERFDAT` DATE not null, "
    "`BELEG` VarChar(16), "
    "`UST_NR` integer not null, "
    "`UST_SATZ` Double(10,3), "
    "`UST_BETRAG` Double(15,2), "
    "`UST_ART` Char(1), "
    "`UST_SH` Char(1), "
    "`TEXT1` VarChar(32), "
    "`TEXT2` VarChar(32), "
    "`OP_BELEG` VarChar(16), "
    "`TAGE_NETTO` integer, "
    "`SKONTO` Double(10,3), "
    "`SKONTO_TAGE` integer, "
    "`V_ZWECK1` VarChar(27), "
    "`V_ZWECK2` VarChar(27), "
    "`BUCHSTATUS` Char(1), "
    "`BUCHDATUM` DATE, "
    "`SKONTO2` Double(10,3), "
    "`SKONTO2_TAGE` integer, "
    "`MAHNSTUFE` integer, "
    "`KOST_NR` integer, "
    "primary key (`mandant_id`,`STATUS`, `KONTO`, `BELDAT`, `RECNUM`), "
    "unique (`mandant_id`,`KONTO`, `BELDAT`, `ERFNR`, `RECNUM`), "
    "unique (`mandant_id`,`JAHRGANG`, `KONTO`, `RECNUM`), "
    "unique (`mandant_id`,`ERFNR`, `KONTO`, `BELDAT`, `RECNUM`), "
    "unique (`mandant_id`,`recnum`), "
    "key (`konto`), "  // references jahrgang (kontennummer)
    "key (`jahrgang`), "  // references jahrgang (jahr)
    "key (`ust_nr`), "  // references steuer (code)
    "key (`RECNUM`)";  // the auto-increment column leads an index

// Shared by kostenstelle and kostenart, two tables with separate rows: NR 10 can stand in both
// with different texts. A column added here appears in both.
constexpr char kKostenstelle[] =
    "`NR` integer not null, "
    "`BESCHREIBUNG` varchar(70), "
    "`MEMO` blob, "
    "primary key (`mandant_id`,`NR`)";

// Needs both a KOSTENSTELLE and a KOSTENART; a budget for one without the other would have to be
// stored under the number 0. The twelve column names carry two digits, so code that builds them in
// a loop must pad with a zero: BUDGET01, not BUDGET1.
constexpr char kKostenstdtl[] =
    "`KOSTENSTELLE` integer not null, "
    "`KOSTENART` integer not null, "
    "`BESCHREIBUNG` varchar(80), "
    "`BUDGET01` Double(15,2), "
    "`BUDGET02` Double(15,2), "
    "`BUDGET03` Double(15,2), "
    "`BUDGET04` Double(15,2), "
    "`BUDGET05` Double(15,2), "
    "`BUDGET06` Double(15,2), "
    "`BUDGET07` Double(15,2), "
    "`BUDGET08` Double(15,2), "
    "`BUDGET09` Double(15,2), "
    "`BUDGET10` Double(15,2), "
    "`BUDGET11` Double(15,2), "
    "`BUDGET12` Double(15,2), "
    "primary key (`mandant_id`,`KOSTENSTELLE`,`KOSTENART`)";

// The text is the whole content and also the key, which takes up to 240 bytes, as utf8 allows
// three for each of the 80 characters. The width equals that of KURZTEXT1 and KURZTEXT2 in
// orderdtl, so a text that fits here fits there.
constexpr char kKurztext[] =
    "`TEXT` VarChar(80) not null, "
    "primary key (`mandant_id`,`TEXT`)";

// A pure pairing without data of its own. As both numbers are in the key there is nothing to edit:
// a change is a delete and an insert, and an insert of an existing pair is refused.
constexpr char kLiefgewe[] =
    "`GRUPPE` integer not null, "
    "`GEWERK` integer not null, "
    "primary key (`mandant_id`,`GRUPPE`,`GEWERK`)";

// GRUPPE is a number here and a text in the tables gruppe and mailerdtl, so equal column names do
// not mean the same group. The unique key orders the rows by Name and still allows equal names.
constexpr char kLiefgrup[] =
    "`GRUPPE` integer not null, "
    "`NAME` varchar(80) not null, "
    "`MEMO` blob, "
    "primary key (`mandant_id`,`gruppe`), "
    "unique (`mandant_id`,`Name`, `Gruppe`)";

// LIEFERANT has the 50 characters of adressen.SUCHBEGRIFF, so any key from there fits; the two
// widths have to change together. The extra key finds the groups of one supplier, which the
// primary key, led by GRUPPE, cannot.
constexpr char kLieflist[] =
    "`GRUPPE` integer not null, "
    "`LIEFERANT` varchar(50) not null, "
    "primary key (`mandant_id`,`GRUPPE`,`LIEFERANT`), "
    "key (`lieferant`)";  // references adressen (suchbegriff)

// NUMMER lets one supplier have several machines of the same kind, each with its own STANDORT and
// BETRIEBSTUNDEN. MASCHINE holds the text that maschine keeps in its key column MACHINE, both 32
// characters wide. BETRIEBSTUNDEN is a whole number, so fractions of an hour are rounded.
constexpr char kLiefmals[] =
    "`LIEFPOINTER` varchar(50) not null, "
    "`MASCHINE` varchar(32) not null, "
    "`NUMMER` integer not null, "
    "`STANDORT` integer not null, "
    "`BETRIEBSTUNDEN` integer, "
    "`MEMO` blob, "
    "primary key (`mandant_id`,`LIEFPOINTER`,`MASCHINE`,`NUMMER`), "
    "key (`liefpointer`), "  // references adressen (suchbegriff)
    "key (`maschine`), "  // references maschine (nummer)
    "key (`standort`)";  // references bauort (nummer)

// There is one row per pair and no date, so STUNDEN can only be a running total. New hours must be
// added to the stored value by an update; a second row for the pair is refused.
constexpr char kLiefmlst[] =
    "`LIEFPOINTER` varchar(50) not null, "
    "`MITARBEITER` varchar(50) not null, "
    "`STUNDEN` Double(15,2), "
    "primary key (`mandant_id`,`LIEFPOINTER`, `MITARBEITER`)";

// LAYERNR is stored but not part of the key, so NR is unique across all LAYERNR values of the
// client, unlike in titel, where numbers start again for each LAYERNR. LAYERNR has no index
// either, so a search by it reads through the client's rows.
constexpr char kLose[] =
    "`LAYERNR` integer not null, "
    "`NR` integer not null, "
    "`NAME` varchar(40) not null, "
    "`LANGTEXT` blob, "
    "`D_STUNDENLOHN` Double(15,2), "
    "`D_STUNDENPROTAG` Double(15,2), "
    "primary key (`mandant_id`,`NR`)";

// Each row assigns one group name to an NR. The name is stored as text, so renaming a group
// elsewhere does not reach these rows; they must be rewritten along with it.
constexpr char kMailerdtl[] =
    "`NR` integer not null, "
    "`GRUPPE` varchar(20) not null, "
    "primary key (`mandant_id`,`NR`,`GRUPPE`)";

// The same columns as kKostenstelle but kept as a definition of its own, so either can be changed
// without altering the other's tables. mailerdtl repeats NR, and its rows are not removed by the
// server when a row here is deleted.
constexpr char kMailerhdr[] =
    "`NR` integer not null, "
    "`BESCHREIBUNG` varchar(70), "
    "`MEMO` blob, "
    "primary key (`mandant_id`,`NR`)";

// Unlike in lose, a row has no LAYERNR. The unique key ends in Nr, so it sorts by NAME but lets
// two rows carry the same name; code that looks one up by NAME must expect several.
constexpr char kMakro[] =
    "`NR` integer not null, "
    "`NAME` varchar(40) not null, "
    "`LANGTEXT` blob, "
    "`D_STUNDENLOHN` Double(15,2), "
    "`D_STUNDENPROTAG` Double(15,2), "
    "primary key (`mandant_id`,`NR`), "
    "unique (`mandant_id`,`NAME`, `Nr`)";

// The key is Mandanten_Nr alone. The common Mandant_Id is still present with its default 1, so a
// condition on it does not select a client here. Name is unique, ignoring case. Mandanten_Nr leads
// the primary key, which is why it needs no extra key for its counter. rows_as_read looks at no
// more than kColumnSlots columns of a copy, counted from the front, so a table this wide must stay
// within that number or its last columns would be neither written nor compared. A changed default
// reaches rows inserted later, not existing clients.
constexpr char kMandant[] =
    "`Mandanten_Nr` Integer not null auto_increment, "
    "`NAME` VarChar(80) not null, "
    "`ANSCHRIFT_TITEL` VarChar(80) default \"Firma\", "
    "`ANSCHRIFT_NAME` VarChar(80), "
    "`ANSCHRIFT_STRAS` VarChar(80), "
    "`ANSCHRIFT_PLORT` VarChar(80), "
    "`ANSCHRIFT_LAND` Char(3) default \"D\", "
    "`EMAIL` VarChar(80) default \"info@\", "
    "`HTTP` VarChar(80) default \"http://www.\", "
    "`BANK_BLZ` VarChar(10), "
    "`BANK_KONTO` VarChar(16), "
    "`BANK1_IBAN` VarChar(50), "
    "`BANK1_BIC` VarChar(50), "
    "`BANK1_FKONTO` Integer(11), "
    "`BANK1_AKTIV` enum(\"J\",\"N\") default \"J\", "
    "`POSTBANK_BLZ` VarChar(10), "
    "`POSTBANK_KONTO` VarChar(16), "
    "`BANK2_IBAN` VarChar(50), "
    "`BANK2_BIC` VarChar(50), "
    "`BANK2_FKONTO` Integer(11), "
    "`BANK2_AKTIV` enum(\"J\",\"N\") default \"J\", "
    "`FINANZAMT` VarChar(80), "
    "`STEUERNUMMER` VarChar(80), "
    "`ELSTER_ID` VarChar(80), "
    "`USTIDNR` VarChar(20), "
    "`KONTENRAHMEN` VarChar(20), "
    "`SACHKONTEN_LEN` Integer(3) default 4, "
    "`PERSKONTEN_LEN` Integer(3) default 5, "
    "`FRAGE` integer, "
    "`OPBEARB` integer, "
    "`IADRVERZ` VarChar(50), "
    "`ABSENDER_FELD` VarChar(80), "
    "`PAGES_LIEFERSCH` Integer default 2, "
    "`PAGES_ANGEBOT` Integer default 2, "
    "`PAGES_AUFTRAG` Integer default 2, "
    "`RECHNUNGKOPIE` enum(\"J\",\"N\") default \"J\", "
    "`GUTSCHRIFTKOPIE` enum(\"J\",\"N\") default \"J\", "
    "`KALKULATIONFAKT` Double(10,2), "
    "`BUCHUNGSJAHR` DATE not null, "
    "`ZEITFAKTOR` Double(10,2) default \"0.6\", "
    "`STUNDENPROTAG` Double(10,2) default \"15.00\", "
    "`D_STUNDENPREIS` Double(10,2) default \"25.00\", "
    "`KOPFDRUCKEN` enum(\"J\",\"N\") default \"J\", "
    "`KOPFZEILENPOS` Integer(3) default 0, "
    "`RZEILE1` VarChar(80), "
    "`RZEILE2` VarChar(80), "
    "`RZEILE3` VarChar(80), "
    "`RZEILE4` VarChar(80), "
    "`RZEILE5` VarChar(80), "
    "`RZEILE6` VarChar(80), "
    "`RZEILE7` VarChar(80), "
    "`RZEILE8` VarChar(80), "
    "`RZEILE9` VarChar(80), "
    "`RZEILE10` VarChar(80), "
    "`FUSSDRUCKEN` enum(\"J\",\"N\") default \"J\", "
    "`FUSSZEILENPOS` Integer(3) default 0, "
    "`FZEILE1` VarChar(80), "
    "`FZEILE2` VarChar(80), "
    "`FZEILE3` VarChar(80), "
    "`FZEILE4` VarChar(80), "
    "`FZEILE5` VarChar(80), "
    "`ENABLEHEADER` enum(\"J\",\"N\") default \"N\", "
    "`HEADERPIC` VarChar(80) default \"/opt/quilmer/usr/templates/page_header_v2.xpm\", "
    "`HEADERPICPOSX` Integer(3) default 110, "
    "`HEADERPICPOSY` Integer(3) default 0, "
    "`HEADERPICSX` Double(10,2) default 4.16, "
    "`HEADERPICSY` Double(10,2) default 4.16, "
    "`ENABLEFOOTER` enum(\"J\",\"N\") default \"N\", "
    "`FOOTERPIC` VarChar(80) default \"/opt/quilmer/usr/templates/page_footer.xpm\", "
    "`FOOTERPICPOSX` Integer(3) default 39, "
    "`FOOTERPICPOSY` Integer(3) default 70, "
    "`FOOTERPICSX` Double(10,2) default 4.16, "
    "`FOOTERPICSY` Double(10,2) default 4.16, "
    "`TEXT_PROG` VarChar(80) default \"soffice\", "
    "`TEXT_PROG_PFAD` VarChar(80) default \"\", "
    "`TEXT_EXT` VarChar(8) default \"sxw\", "
    "`TEXT_PROG_OPT` VarChar(16) default \"\", "
    "`MIT_BILDERN` enum(\"J\",\"N\") default \"N\", "
    "`PS_VIEWER` VarChar(20) default \"gv\", "
    "`PS_VIEWER_PFAD` VarChar(80), "
    "`PDF_VIEWER` VarChar(20) default \"gv\", "
    "`PDF_VIEWER_PFAD` VarChar(80), "
    "`HTML_VIEWER` VarChar(20) default \"dillo\", "
    "`HTML_VIEWER_PFAD` VarChar(80), "
    "`ANSCHRIFT_POS` enum(\"L\",\"R\") default \"L\", "
    "`VORGANG` Integer not null default 1000, "
    "`LIEFERSCHEIN` Integer not null default 1000, "
    "`ANGEBOT` Integer not null default 2000, "
    "`AUFTRAG` Integer not null default 3000, "
    "`PREISANFRAGE` Integer not null default 4000, "
    "`RECHNUNG` Integer not null default 100, "
    "`BUCHUNGS_NR` Integer not null default 1, "
    "`HOTLINE_NUMBER` Integer not null default 1, "
    "`IN2MODTL_NR` Integer not null default 1, "
    "`VORDRUCK` enum(\"J\",\"N\") default \"N\", "
    "`BANK_FINANZ` enum(\"J\",\"N\") default \"N\", "
    "`SORT_FAKT` enum(\"J\",\"N\") default \"N\", "
    "`FS_KOPFDRUCKEN` enum(\"J\",\"N\") default \"J\", "
    "`FS_KOPFZEILENPOS` Integer(3) default 0, "
    "`FS_RZEILE1` VarChar(80), "
    "`FS_RZEILE2` VarChar(80), "
    "`FS_RZEILE3` VarChar(80), "
    "`FS_RZEILE4` VarChar(80), "
    "`FS_RZEILE5` VarChar(80), "
    "`FS_RZEILE6` VarChar(80), "
    "`FS_RZEILE7` VarChar(80), "
    "`FS_RZEILE8` VarChar(80), "
    "`FS_RZEILE9` VarChar(80), "
    "`FS_RZEILE10` VarChar(80), "
    "`FS_ENABLEHEADER` enum(\"J\",\"N\") default \"N\", "
    "`FS_HEADERPIC` VarChar(80) default \"/opt/quilmer/usr/templates/page_header_v2.xpm\", "
    "`FS_HEADERPICPOSX` Integer(3) default 110, "
    "`FS_HEADERPICPOSY` Integer(3) default 0, "
    "`FS_HEADERPICSX` Double(10,2) default 4.16, "
    "`FS_HEADERPICSY` Double(10,2) default 4.16, "
    "`FS_ENABLEFOOTER` enum(\"J\",\"N\") default \"N\", "
    "`FS_FOOTERPIC` VarChar(80) default \"/opt/quilmer/usr/templates/page_footer.xpm\", "
    "`FS_FOOTERPICPOSX` Integer(3) default 39, "
    "`FS_FOOTERPICPOSY` Integer(3) default 70, "
    "`FS_FOOTERPICSX` Double(10,2) default 4.16, "
    "`FS_FOOTERPICSY` Double(10,2) default 4.16, "
    "`SACHK_VON_KONTO` Integer(3), "
    "`SACHK_BIS_KONTO` Integer(3), "
    "`DEBITOR_VON_KONTO` Integer(3), "
    "`DEBITOR_BIS_KONTO` Integer(3), "
    "`KREDITOR_VON_KONTO` Integer(3), "
    "`KREDITOR_BIS_KONTO` Integer(3), "
    "`LAND` Char(3) default \"D\", "
    "`PRN_XOFS` Integer(3) default 0, "
    "`PRN_YOFS` Integer(3) default 0, "
    "`PRN_ANSCHRIFT_XOFS` Integer(3) default 0, "
    "`PRN_ANSCHRIFT_YOFS` Integer(3) default 0, "
    "`PRN_STEUERHINWEIS` enum(\"J\",\"N\") default \"N\", "
    "`FAKT_POS_BGC` VarChar(30) default \"lightblue\", "
    "`FAKT_ALT_BGC` VarChar(30) default \"green\", "
    "`FAKT_EVE_BGC` VarChar(30) default \"lightgreen\", "
    "`FAKT_VOR_BGC` VarChar(30) default \"lightyellow\", "
    "`FAKT_KOM_BGC` VarChar(30) default \"brown\", "
    "`FAKT_NAC_BGC` VarChar(30) default \"khaki\", "
    "`FAKT_POS_PRNT` VarChar(30) default \"black\", "
    "`FAKT_ALT_PRNT` VarChar(30) default \"darkslateblue\", "
    "`FAKT_EVE_PRNT` VarChar(30) default \"darkslateblue\", "
    "`FAKT_VOR_PRNT` VarChar(30) default \"darkgreen\", "
    "`FAKT_KOM_PRNT` VarChar(30) default \"saddlebrown\", "
    "`FAKT_NAC_PRNT` VarChar(30) default \"saddlebrown\", "
    "`FAKT_HEADER_COLOR` VarChar(30) default \"grey50\", "
    "`FAKT_FOOTER_COLOR` VarChar(30) default \"grey50\", "
    "`JOBINFO` enum(\"J\",\"N\") default \"J\", "
    "primary key (`Mandanten_Nr`), "
    "Unique (`Name`)";

// KUERZEL holds eight characters, but most LAND columns in other tables hold three, so a longer
// code can be stored here and not used there. EU is a text flag with the default "0", not one of
// the J/N enums, so conditions must compare it with "0" and "1" style texts rather than with J.
constexpr char kLand[] =
    "`KUERZEL` Varchar(8) not null, "
    "`NAME` Varchar(64), "
    "`Waehrung` VarChar(8), "
    "`EU` VarChar(1) default \"0\", "
    "`Memo` Blob, "
    "`VORWAHL` VarChar(32), "
    "`SPRACHE` VarChar(32), "
    "`VERSAND` Double(10,2) default 5.50, "
    "`NACHNAHME` Double(10,2) default 2.00, "
    "`EXPRESS` Double(10,2) default 15.00, "
    "`OVERNIGHT` Double(10,2) default 25.00, "
    "`MISC` Double(10,2) default 50.00, "
    "`FORDKTO` Integer(11), "
    "`VERBKTO` Integer(11), "
    "`SFSKONTO` Integer(11), "
    "`SVSKONTO` Integer(11), "
    "`ERLOESKONTO` Integer(11), "
    "`AUFWANDSKONTO` Integer(11), "
    "`DEBITORSAMMELKONTO` Integer(11), "
    "`KREDITORSAMMELKONTO` Integer(11), "
    "`SVORTRAG` Integer(11), "
    "`KVORTRAG` Integer(11), "
    "`LVORTRAG` Integer(11), "
    "`KAPITALKONTO` Integer(11), "
    "`USTKTO_VORJAHR` Integer(11), "
    "`USTKTO_FRUEHJA` Integer(11), "
    "`SCHECKK_KONTO` Integer(11), "
    "`GELDTRA_KONTO` Integer(11), "
    "`DURCHLP_KONTO` Integer(11), "
    "`UMRECHN_KONTO` Integer(11), "
    "`KURSD_ERTRAG` Integer(11), "
    "`KURSD_AUFWAND` Integer(11), "
    "primary key (`mandant_id`,`KUERZEL`)";

// The key takes only the start of a period, so two rows for one KUERZEL may not begin on the same
// day. Overlaps are not noticed: a period from 1 January to 30 June and another from 1 June are
// both accepted, so the code that writes them has to rule this out.
constexpr char kLanddtl[] =
    "`KUERZEL` Varchar(8) not null, "
    "`Von` Date not null, "
    "`Bis` Date not null, "
    "`Name` VarChar(80), "
    "primary key (`mandant_id`,`kuerzel`,`Von`)";

// The key column is spelled MACHINE although the table is maschine, and liefmals calls its
// counterpart MASCHINE; a join has to use both spellings. WAEHRUNG is four characters wide, the
// same as the key of waehrung.
constexpr char kMaschine[] =
    "`MACHINE` varchar(32) not null, "
    "`NAME` varchar(50), "
    "`KOSTENPROSTUNDE` Double(15,3), "
    "`AUFABBAU` Double(15,3), "
    "`SONSTIGEKOSTEN` Double(15,3), "
    "`WAEHRUNG` varchar(4) not null, "
    "primary key (`mandant_id`,`MACHINE`), "
    "key (`waehrung`)";  // references waehrung (waehrung)

// CRNT_REV_NUMBER is unique within the client without MODULE in the key, so two modules cannot
// carry the same number. An empty text counts too: only one module can have it empty. The key on
// RESP_PROGRAMMER and MODULE, in contrast, only sorts.
constexpr char kModule[] =
    "`MODULE` VarChar(8) not null, "
    "`DESCRIPTION` VarChar(25), "
    "`CREATION_DATE` DATE not null, "
    "`CRNT_REV_DATE` DATE not null, "
    "`CRNT_REV_NUMBER` VarChar(10) not null, "
    "`RESP_PROGRAMMER` VarChar(5) not null, "
    "`COMMENT` BLOB, "
    "`NUM_OPEN_BUGS` Integer, "
    "`NUM_UNVRFD_BUGS` Integer, "
    "`NUM_OTHER` Integer, "
    "`STATUS` Char(1) not null default \"0\", "
    "primary key (`mandant_id`,`MODULE`), "
    "unique (`mandant_id`,`RESP_PROGRAMMER`, `MODULE`), "
    "unique (`mandant_id`,`CRNT_REV_NUMBER`), "
    "key (`resp_programmer`)";  // references progrmr (resp_programmer)

// Shared by orderdtl and orderdtlsammler. The nine key columns are all needed to address one line;
// LFD_NR and the common ListRec separate lines that agree in the rest. The server sorts an enum by
// its place in the list, so POSTYP runs P, V, N and ARTTYP runs P, A, E, K, N, not by the
// alphabet, and reordering either list would change the order of the lines. Neither may be NULL,
// so writtenText leaves an empty value empty. The prices and GP_ sums are stored separately and
// must be recalculated by the code when QTY_ORDERED changes.
constexpr char kOrderdtl[] =
    "`ORDER_NUMBER` Integer not null, "
    "`POSTYP` enum(\"P\",\"V\",\"N\") default \"P\" not null, "
    "`POSTYP_SORT` Integer(1) not null, "
    "`ARTIKELNUMMER` VarChar(32) not null, "
    "`LFD_NR` Integer not null default 1, "
    "`STACKTIEFE` Integer, "
    "`BAUABSCHNITT` Integer not null, "
    "`LAYERNR` Integer not null, "
    "`KURZTEXT1` VarChar(80), "
    "`KURZTEXT2` VarChar(80), "
    "`LANGTEXT` Blob, "
    "`MEMO` Blob, "
    "`QTY_ORDERED` Double(10,3) default 1.0, "
    "`EINHEIT` VarChar(5), "
    "`NACHKOMMA` Integer, "
    "`RABATTSATZ` Double(15,2), "
    "`EP_EKNETTO` Double(15,2), "
    "`EP_VKNETTO` Double(15,2), "
    "`GP_EKNETTO` Double(15,2), "
    "`GP_VKNETTO` Double(15,2), "
    "`GP_ENDSUMME` Double(15,2), "
    "`GP_DIFFERENZ` Double(15,2), "
    "`RABATTGRUPPE` Integer, "
    "`MITARBEITER` VarChar(32), "
    "`PROV_SATZ` Double(15,2), "
    "`GP_PROV_BETRAG` Double(15,2), "
    "`ZEITEINH_SOLL` Double(12,2), "
    "`BILD` LongBlob, "
    "`U0_PRS` Double(15,2), "
    "`U1_PRS` Double(15,2), "
    "`U2_PRS` Double(15,2), "
    "`U3_PRS` Double(15,2), "
    "`U4_PRS` Double(15,2), "
    "`U5_PRS` Double(15,2), "
    "`U6_PRS` Double(15,2), "
    "`U7_PRS` Double(15,2), "
    "`U8_PRS` Double(15,2), "
    "`U9_PRS` Double(15,2), "
    "`MIN_PRS` Double(15,2), "
    "`AVE_PRS` Double(15,2), "
    "`MAX_PRS` Double(15,2), "
    "`VERGABEU` Integer(1), "
    "`VERGABEKONTO` Integer(11), "
    "`A` Double(15,2), "
    "`B` Double(15,2), "
    "`H` Double(15,2), "
    "`WOHNUNG` VarChar(12), "
    "`ETAGE` VarChar(16), "
    "`ART` Char(2), "
    "`RAUM` VarChar(12), "
    "`FUNKTION` VarChar(6), "
    "`FAKTOR` Double(15,2), "
    "`PUTZ` Char(3), "
    "`ARTTYP` enum(\"P\",\"A\",\"E\",\"K\",\"N\") default \"P\" not null, "
    "`ARTTYP_SORT` Integer(1) not null, "
    "`TITELNR` Integer not null, "
    "`VERGABEUSOLL` Integer(1), "
    "`KG276` Integer(11), "
    "`MATERIAL` Double(15,2), "
    "`LOHN` Double(15,2), "
    "`FIX_SORT` Integer(11) not null, "
    "`GAEB_NUMMER` VarChar(32) not null, "
    "`GNR` Integer not null, "
    "`TNR` Integer not null, "
    "`PNR` Integer not null, "
    "`LOSNR` Integer not null, "
    "`LNR` Integer not null, "
    "primary key (`mandant_id`,`ORDER_NUMBER`,`BAUABSCHNITT`,`LAYERNR`,`POSTYP`,`ARTIKELNUMMER`,`ARTTYP`,`LFD_NR`,`listrec`), "
    "key (`order_number`), "  // references orderhea (order_number)
    "key (`artikelnummer`), "  // references artikel (artikelnummer)
    "key (`bauabschnitt`), "  // references bauabschnitt (nr)
    "key (`layernr`)";  // references gewerke (layernr)

// CUSTOMER_NUMBER, COURIER_ID, ORDERED_BY and SALESPERSON_ID are texts that hold a SUCHBEGRIFF of
// adressen, with its width of 50, not numbers. As their keys are plain ones, an order may leave
// COURIER_ID empty, which a foreign key would refuse; in return a changed SUCHBEGRIFF is not
// carried over into the orders. The unique keys end in ORDER_NUMBER and only sort, so a customer
// can have many orders. The ADR_ columns are an address of the order's own and stay as written
// when adressen changes.
constexpr char kOrderhea[] =
    "`STATUS` Char(1) not null default \"0\", "
    "`PARENT_NUMBER` integer, "
    "`ORDER_NUMBER` integer not null auto_increment, "
    "`LASTPOSCOUNT` integer, "
    "`ORDER_DATE` Date not null, "
    "`ORDER_TYP` integer default 1 not null, "
    "`TERMS` integer default 1, "
    "`CUSTOMER_NUMBER` VarChar(50) not null, "
    "`COURIER_ID` VarChar(50) not null, "
    "`ORDERED_BY` VarChar(50) not null, "
    "`RABATT_SATZ` Double(15,2), "
    "`RABATT_BETRAG` Double(15,2), "
    "`SALESPERSON_ID` VarChar(50) not null, "
    "`GP_VKNETTO` Double(15,2), "
    "`TOTAL_BRUTTO` Double(15,2), "
    "`TOTAL_NETTO` Double(15,2), "
    "`TOTAL_EINKAUF` Double(15,2), "
    "`TOTAL_GEWINN` Double(15,2), "
    "`PROV_SATZ` Double(15,2), "
    "`TOTAL_PROVIS` Double(15,2), "
    "`LAST_DETAIL_NUM` integer, "
    "`RECHNUNGSNUMMER` Integer not null, "
    "`RECHNUNGSDATUM` Date, "
    "`GEGENKONTO` Integer(8), "
    "`STACKTIEFE` Integer(2), "
    "`BAUVORHABEN` Integer not null default 1, "
    "`LAND` VarChar(3) default \"D\", "
    "`VERSAND` Double(15,2) not null default \"0.00\", "
    "`NACHNAHME` Double(15,2) not null default \"0.00\", "
    "`ZPL_VERT_KUNDE` BLOB, "
    "`ZPL_VERT_LIEFE` BLOB, "
    "`REFERENZ` BLOB, "
    "`FOOTNOTE` BLOB, "
    "`TAGE_NETTO` integer, "
    "`SKONTO` Double(4,2), "
    "`SKONTO_TAGE` integer, "
    "`SKONTO2` Double(4,2), "
    "`SKONTO2_TAGE` integer, "
    "`MEMO` BLOB, "
    "`GELIEFERTAM` Date, "
    "`LIEFTANFANG` Date, "
    "`LIEFTENDE` Date, "
    "`LIEFERZEIT` VarChar(50), "
    "`LIEFERBEDG` VarChar(50), "
    "`ZAHLNGBEDG` VarChar(50), "
    "`BINDEFRIST` VarChar(50), "
    "`ADR_ANREDE` VarChar(50), "
    "`ADR_TITEL` VarChar(50), "
    "`ADR_NAME` VarChar(50), "
    "`ADR_ZUSATZ1` VarChar(50), "
    "`ADR_ZUSATZ2` VarChar(50), "
    "`ADR_ZUSATZ3` VarChar(50), "
    "`ADR_STRASSE` VarChar(50), "
    "`ADR_LAND` Char(3) default \"D\", "
    "`ADR_PLZ` VarChar(50), "
    "`ADR_ORT` VarChar(50), "
    "`VORG_OTYP` Char(1), "
    "`VORG_ONUM` Integer default 0, "
    "`VORG_ODAT` Date, "
    "`VORG_ORNR` Integer default 0, "
    "`HEADER_COLOR` VarChar(50), "
    "`FOOTER_COLOR` VarChar(50), "
    "primary key (`mandant_id`,`ORDER_NUMBER`), "
    "unique (`mandant_id`,`CUSTOMER_NUMBER`, `ORDER_NUMBER`), "
    "unique (`mandant_id`,`SALESPERSON_ID`, `ORDER_NUMBER`), "
    "unique (`mandant_id`,`ORDERED_BY`, `ORDER_NUMBER`), "
    "key (`customer_number`), "  // references adressen (suchbegriff)
    "key (`courier_id`), "  // references adressen (suchbegriff)
    "key (`ordered_by`), "  // references adressen (suchbegriff)
    "key (`salesperson_id`), "  // references adressen (suchbegriff)
    "key (`bauvorhaben`), "  // references bauvorhaben (nummer)
    "key (`ORDER_NUMBER`)";  // the auto-increment column leads an index

// One counter serves all clients: if client 1 stores three rows as 1 to 3, the first row of client
// 2 gets 4. Where a client needs a certain NR, for example 1 because TERMS columns elsewhere
// default to 1, the insert must name it; the primary key allows that number once per client.
constexpr char kOrderterms[] =
    "`NR` integer not null auto_increment, "
    "`NAME` VarChar(40), "
    "`ART` enum(\"NO\",\"RE\",\"RA\",\"LE\") default \"RE\", "
    "`TAGE1` integer default 0, "
    "`SKONTO1` Double(15,2) default 0.0, "
    "`TAGE2` integer default 0, "
    "`SKONTO2` Double(15,2) default 0.0, "
    "`TAGE3` integer default 0, "
    "`SKONTO3` Double(15,2) default 0.0, "
    "`TAGE4` integer default 0, "
    "`SKONTO4` Double(15,2) default 0.0, "
    "`ANZAHLUNG` Double(15,2) default 0.0, "
    "`RATEN` integer default 0, "
    "`RATENZINS` Double(15,2) default 0.0, "
    "`RESTKAUF` Double(15,2) default 0.0, "
    "`JAHRESZINS` Double(15,2) default 0.0, "
    "primary key (`mandant_id`,`NR`), "
    "key (`NR`)";  // the auto-increment column leads an index

// NR is given by the writer, not generated, so the numbers can stay the same in each client.
// orderhea.ORDER_TYP is a plain integer with the default 1; the server does not check that a row
// with that number exists here.
constexpr char kOrdertyp[] =
    "`NR` integer not null, "
    "`NAME` VarChar(40), "
    "primary key (`mandant_id`,`NR`)";

// ORDER_NUMBER is stored but is not in the key: a PROJEKT has one row per BAUABSCHNITT and
// LAYERNR, and a second order for the same three must update that row. The day numbers
// (SOLL_TAGE_BEGINN) and the dates (SOLL_DATUM_BEGINN) are separate columns, as are their IST_
// counterparts, so code that moves one has to write the other. The KD_ and LF_ groups offer six
// numbered payment pairs each, 01 to 06; a seventh needs new columns.
constexpr char kOrderzpl[] =
    "`PROJEKT` Integer not null, "
    "`ORDER_NUMBER` Integer not null, "
    "`BAUABSCHNITT` Integer not null, "
    "`BAUAB_NAME` VarChar(80), "
    "`LAYERNR` Integer not null, "
    "`LAYER_NAME` VarChar(80), "
    "`KURZTEXT` VarChar(80), "
    "`MEMO` Blob, "
    "`SOLL_OFFSET` Char(1) not null default \"P\", "
    "`SOLL_OFFSET_PROZ` Double(3,2) default \"0.00\", "
    "`SOLL_ZEITEINH` Double(12,2), "
    "`SOLL_BEGINN` Double(12,2), "
    "`SOLL_ENDE` Double(12,2), "
    "`SOLL_ABSPANN` Char(1) not null default \"P\", "
    "`SOLL_ABSPANN_PROZ` Double(15,2) default \"0.00\", "
    "`SOLL_STATUS` Integer, "
    "`SOLL_STDTAG` Double(15,2) default \"7.50\", "
    "`SOLL_MANN` Double(15,2) default \"1.00\", "
    "`SOLL_TGWOCH` Double(15,2) default \"5.00\", "
    "`SOLL_AUFLOES` VarChar(4) default \"TA\", "
    "`SOLL_TAGE_BEGINN` Integer(14), "
    "`SOLL_TAGE_ENDE` Integer(14), "
    "`SOLL_DATUM_BEGINN` Date, "
    "`SOLL_DATUM_ENDE` Date, "
    "`IST_OFFSET` Char(1) not null default \"P\", "
    "`IST_OFFSET_PROZ` Double(3,2) default \"0.00\", "
    "`IST_ZEITEINH` Double(12,2), "
    "`IST_BEGINN` Double(12,2), "
    "`IST_ENDE` Double(12,2), "
    "`IST_ABSPANN` Char(1) not null default \"P\", "
    "`IST_ABSPANN_PROZ` Double(15,2) default \"0.00\", "
    "`IST_STATUS` Integer, "
    "`IST_STDTAG` Double(15,2) default \"7.50\", "
    "`IST_MANN` Double(15,2) default \"1.00\", "
    "`IST_TGWOCH` Double(15,2) default \"5.00\", "
    "`IST_AUFLOES` VarChar(4) default \"TA\", "
    "`IST_TAGE_BEGINN` Integer(14), "
    "`IST_TAGE_ENDE` Integer(14), "
    "`IST_DATUM_BEGINN` Date, "
    "`IST_DATUM_ENDE` Date, "
    "`KD_PROZENT` Double(15,2), "
    "`KD_FAELLIG_AM` Date, "
    "`KD_NETTO` Double(15,2), "
    "`KD_MWST` Double(15,2), "
    "`KD_BRUTTO` Double(15,2), "
    "`KD_BEZAHLT_01` Double(15,2), "
    "`KD_BEZAHLT_AM_01` Date, "
    "`KD_BEZAHLT_02` Double(15,2), "
    "`KD_BEZAHLT_AM_02` Date, "
    "`KD_BEZAHLT_03` Double(15,2), "
    "`KD_BEZAHLT_AM_03` Date, "
    "`KD_BEZAHLT_04` Double(15,2), "
    "`KD_BEZAHLT_AM_04` Date, "
    "`KD_BEZAHLT_05` Double(15,2), "
    "`KD_BEZAHLT_AM_05` Date, "
    "`KD_BEZAHLT_06` Double(15,2), "
    "`KD_BEZAHLT_AM_06` Date, "
    "`LF_PROZENT` Double(15,2), "
    "`LF_FAELLIG_AM` Date, "
    "`LF_NETTO` Double(15,2), "
    "`LF_MWST` Double(15,2), "
    "`LF_BRUTTO` Double(15,2), "
    "`LF_BEZAHLT_01` Double(15,2), "
    "`LF_BEZAHLT_AM_01` Date, "
    "`LF_BEZAHLT_02` Double(15,2), "
    "`LF_BEZAHLT_AM_02` Date, "
    "`LF_BEZAHLT_03` Double(15,2), "
    "`LF_BEZAHLT_AM_03` Date, "
    "`LF_BEZAHLT_04` Double(15,2), "
    "`LF_BEZAHLT_AM_04` Date, "
    "`LF_BEZAHLT_05` Double(15,2), "
    "`LF_BEZAHLT_AM_05` Date, "
    "`LF_BEZAHLT_06` Double(15,2), "
    "`LF_BEZAHLT_AM_06` Date, "
    "primary key (`mandant_id`,`PROJEKT`,`BAUABSCHNITT`,`LAYERNR`)";

// NR defaults to 1, so an insert that does not name it can succeed once per client. The counters
// repeat columns of mandant with the same defaults, and the server does not keep the two in step.
// To take a number, read and raise it in one locked step, or two users who both read 1000 would
// use it twice.
constexpr char kOrdsys[] =
    "`NR` Integer not null default 1, "
    "`VORGANG` Integer not null default 1000, "
    "`LIEFERSCHEIN` Integer not null default 1000, "
    "`ANGEBOT` Integer not null default 2000, "
    "`AUFTRAG` Integer not null default 3000, "
    "`PREISANFRAGE` Integer not null default 4000, "
    "`RECHNUNG` Integer not null default 100, "
    "`DEBITOR` Integer not null, "
    "`KREDITOR` Integer not null, "
    "`BUCHUNGS_NR` Integer not null default 1, "
    "`HOTLINE_NUMBER` Integer not null default 1, "
    "`IN2MODTL_NR` Integer not null default 1, "
    "primary key (`mandant_id`,`nr`)";

// The key leaves out the client, so the entries are shared by the whole database. LAST_UPDATE is
// part of it: one TYPE may have several rows, and writing a new LAST_UPDATE makes another key. The
// column is text, so the latest entry can be found by sorting only if the values begin with the
// year.
constexpr char kSystem[] =
    "`TYPE` VarChar(80) not null, "
    "`LAST_UPDATE` VarChar(80) not null, "
    "primary key (`TYPE`, `LAST_UPDATE`)";

// VORWAHL is unique within the client, so it leads to one ORTSNUMMER at most. It is kept as text
// because a number would lose the leading zero: "030" would become 30. LAND is not in that key, so
// the same VORWAHL cannot be stored for two countries.
constexpr char kOrte2[] =
    "`ORTSNUMMER` integer not null, "
    "`LAND` Char(3) default \"D\", "
    "`VORWAHL` varchar(7) not null, "
    "primary key (`mandant_id`,`ORTSNUMMER`), "
    "unique (`mandant_id`,`VORWAHL`)";

// Within a client a PLZ and a Vorwahl each occur once; a second row with either is refused, and
// isDuplicateKey does not say which of the two it was. The key on nummer does double duty: it is
// also the index the auto-increment column must lead, so it cannot be dropped as a mere reference
// without the server refusing the table.
constexpr char kOrte[] =
    "`NUMMER` integer not null auto_increment, "
    "`LAND` Char(3) default \"D\", "
    "`PLZ` varchar(8) not null, "
    "`POSTFPLZ` varchar(8), "
    "`ORTSNAME` varchar(80) not null, "
    "`ORTSTEIL` integer, "
    "`Vorwahl` varchar(32) not null, "
    "primary key (`mandant_id`,`NUMMER`), "
    "unique (`mandant_id`,`vorwahl`), "
    "unique (`mandant_id`,`PLZ`), "
    "unique (`mandant_id`,`ORTSNAME`, `plz`), "
    "key (`nummer`)";  // references orte2 (ortsnummer)

// POSTYP is a Char(2), and the server strips trailing blanks when it reads one, so "P" comes back
// as "P" and not as "P ". orderdtl.POSTYP accepts only P, V and N, whatever rows are stored here.
constexpr char kPostyp[] =
    "`POSTYP` Char(2) not null, "
    "`NAME` varchar(64) not null, "
    "primary key (`mandant_id`,`POSTYP`)";

// BACKUP_PGMR has the width of the key RESP_PROGRAMMER but no key of its own, so an entry there is
// not checked. The NUM_ counts also exist in module and are stored independently: changing one
// there does not alter the totals here. The unique key on NAME ends in the primary key column and
// only sorts.
constexpr char kProgrmr[] =
    "`RESP_PROGRAMMER` VarChar(5) not null, "
    "`NAME` VarChar(30) not null, "
    "`OFFICE_PHONE` VarChar(20), "
    "`HOME_PHONE` VarChar(20), "
    "`NRML_OFFICE_HRS` VarChar(20), "
    "`NRML_SLEEP_HRS` VarChar(20), "
    "`BACKUP_PGMR` VarChar(5), "
    "`NUM_PROGRAMS` Integer, "
    "`NUM_OPEN_BUGS` Integer, "
    "`NUM_UNVRFD_BUGS` Integer, "
    "`NUM_OTHER` Integer, "
    "`KNOWS_OOP` Char(1), "
    "`KNOWS_PROCEDRL` Char(1), "
    "`KNOWS_C` Char(1), "
    "primary key (`mandant_id`,`RESP_PROGRAMMER`), "
    "unique (`mandant_id`,`NAME`, `RESP_PROGRAMMER`)";

// SALESPERSON_ID leads the key, so the rows of one person lie together, and an order may have one
// row for each person and ORDER_TYP. PROV_SATZ keeps three decimals here but two in orderhea, so a
// value such as 2.125 cannot pass through orderhea unchanged.
constexpr char kProvisio[] =
    "`ORDER_NUMBER` Integer not null, "
    "`ORDER_DATE` DATE not null, "
    "`RECHNUNGSNUMMER` Integer, "
    "`RECHNUNGSDATUM` DATE, "
    "`ORDER_TYP` Integer not null, "
    "`CUSTOMER_NUMBER` VarChar(32), "
    "`DEBITOR` Integer, "
    "`TEXT` VarChar(32), "
    "`TERMS` integer default 1, "
    "`SALESPERSON_ID` VarChar(50) not null, "
    "`PROVISIONSSATZ` Double(10,3), "
    "`TOTAL_NETTO` Double(15,2), "
    "`TOTAL_EINKAUF` Double(15,2), "
    "`TOTAL_GEWINN` Double(15,2), "
    "`TOTAL_PROVIS` Double(15,2), "
    "`PROV_SATZ` Double(10,3), "
    "`KOST_NR` Integer, "
    "primary key (`mandant_id`,`SALESPERSON_ID`,`ORDER_NUMBER`,`ORDER_TYP`), "
    "key (`SalesPerson_id`)";  // references adressen (suchbegriff)

// Many columns have the names of columns in adressen but other types: AUTOMATIK, LSPERRE or
// EGKONTO are integers here and enums of J and N there. They must be translated when copied: an
// unquoted number selects an enum entry by its place, so 1 gives J and 2 gives N, while 0 is no
// entry at all. The key is the text KONTO; KTONR is not held unique.
constexpr char kRahmen[] =
    "`MARKIERT` Char(1), "
    "`KTONR` VarChar(4), "
    "`KONTO` VarChar(50) not null, "
    "`AUTOMATIK` Integer, "
    "`NAUTO` Integer, "
    "`FINANZ` Integer, "
    "`ZF` Char(2), "
    "`ART` Char(1), "
    "`STEUER` Char(2), "
    "`SKTO` Integer, "
    "`KLASSE` Char(2), "
    "`LSPERRE` Integer, "
    "`BSPERRE` Integer, "
    "`VORTRAG` Integer, "
    "`VERKEHR` Integer, "
    "`BPOS` VarChar(10), "
    "`BPOS1` VarChar(10), "
    "`GUVPOS` VarChar(10), "
    "`USTPOS` VarChar(10), "
    "`BWAPOS` VarChar(10), "
    "`BWAPOS1` VarChar(10), "
    "`GUVANDERS` Integer, "
    "`BWAANDERS` Integer, "
    "`NEU` Integer, "
    "`AENDER` Integer, "
    "`VERDICHTEN` Integer, "
    "`EGKONTO` Integer, "
    "`EGUSTVST` Integer, "
    "`EGUST` Integer, "
    "primary key (`mandant_id`,`konto`)";

// The key is Name alone, without the Bauvorhaben that etage and wohnung have in theirs. A room
// name therefore exists once per client and serves all projects, and a change to its Art or Memo
// applies to each of them.
constexpr char kRaum[] =
    "`Name` VarChar(80) not null, "
    "`Art` VarChar(4), "
    "`Memo` Blob, "
    "primary key (`mandant_id`,`name`)";

// One row per ORDER_NUMBER. RECHNUNGSNUMMER is neither unique nor required, so the server accepts
// the same number twice and uniqueness is up to the code that assigns it. The unique keys put
// CUSTOMER_NUMBER or DEBITOR first to list the rows of one customer or account.
constexpr char kRechbuch[] =
    "`ORDER_NUMBER` integer not null, "
    "`ORDER_DATE` DATE not null, "
    "`RECHNUNGSNUMMER` integer, "
    "`RECHNUNGSDATUM` DATE, "
    "`CUSTOMER_NUMBER` VarChar(32) not null, "
    "`BUCHUNGSART` integer, "
    "`DEBITOR` integer not null, "
    "`TEXT` VarChar(32), "
    "`TERMS` integer default 1, "
    "`LAST_DETAIL_NUM` integer, "
    "`KOST_NR` Integer, "
    "`TAGE_NETTO` integer, "
    "`SKONTO` Double(4,2), "
    "`SKONTO_TAGE` integer, "
    "`SKONTO2` Double(4,2), "
    "`SKONTO2_TAGE` integer, "
    "primary key (`mandant_id`,`ORDER_NUMBER`), "
    "unique (`mandant_id`,`CUSTOMER_NUMBER`,`ORDER_NUMBER`), "
    "unique (`mandant_id`,`DEBITOR`,`ORDER_NUMBER`)";

// An order whose lines fall under MWST_NR 1 and 2 gets two rows, one total for each. The order's
// overall amount is therefore a sum over its rows, and joining this table to rechbuch repeats the
// rechbuch row once per MWST_NR.
constexpr char kRechbdtl[] =
    "`ORDER_NUMBER` integer not null, "
    "`MWST_NR` integer not null, "
    "`MWST_SATZ` Double(15,2), "
    "`MWST_KONTO` integer not null, "
    "`GEGENKONTO` integer not null, "
    "`TOTAL_NETTO` Double(15,2), "
    "`TOTAL_MWST` Double(15,2), "
    "`TOTAL_BRUTTO` Double(15,2), "
    "primary key (`mandant_id`,`ORDER_NUMBER`,`MWST_NR`)";

// Shared by ordersum and ordersumtmp; the columns are those of kRechbdtl without GEGENKONTO.
// Despite its name ordersumtmp is an ordinary table, not a temporary one of the connection: all
// connections see its rows, and they remain until deleted, so leftovers of the same ORDER_NUMBER
// and MWST_NR would block a new insert.
constexpr char kOrdersum[] =
    "`ORDER_NUMBER` integer not null, "
    "`MWST_NR` integer not null, "
    "`MWST_SATZ` Double(15,2), "
    "`MWST_KONTO` integer not null, "
    "`TOTAL_NETTO` Double(15,2), "
    "`TOTAL_MWST` Double(15,2), "
    "`TOTAL_BRUTTO` Double(15,2), "
    "primary key (`mandant_id`,`ORDER_NUMBER`,`MWST_NR`)";

// KONTONUMMER is not marked not null, but as part of the primary key the server makes it so. A
// number can stand once per client, so filling the table again requires clearing it or skipping
// those already present.
constexpr char kKontosammler[] =
    "`KONTONUMMER` Integer(11), "
    "primary key (`mandant_id`,`kontonummer`)";

// KOST_NR looks optional, but its place in the primary key makes it not null; values without one
// need a number such as 0. DATUM has no time of day, so there is one row per NAME and day, and a
// second value on the same day must update the first.
constexpr char kStatistics[] =
    "`NAME` VarChar(16) not null, "
    "`BEZEICHNUNG` VarChar(80), "
    "`DATUM` Date not null, "
    "`KOST_NR` Integer, "
    "`WERT1` Double(15,2), "
    "`WERT2` Double(15,2), "
    "`MEMO` Blob, "
    "primary key (`mandant_id`,`KOST_NR`,`NAME`,`DATUM`)";

// adressen.STEUER refers to CODE and defaults to 1, and no foreign key checks it. Each client
// therefore needs its own row with CODE 1, or new addresses point at nothing and a plain join
// leaves them out. ASATZ and NSATZ keep three decimals, UST_SATZ in kBeleg only two, so a rate is
// rounded when it is copied there.
constexpr char kSteuer[] =
    "`CODE` INTEGER not null, "
    "`ASATZ` Double(10,3) not null, "
    "`BEMERKUNG` VARCHAR(30), "
    "`DATUM` DATE not null, "
    "`NSATZ` Double(10,3) not null, "
    "`REISE` Char(1), "
    "`Vkto` Integer(11), "
    "`Ukto` Integer(11), "
    "`Vskto` Integer(11), "
    "`Uskto` Integer(11), "
    "`Ekonto` Integer(11), "
    "`KKonto` Integer(11), "
    "PRIMARY KEY(`mandant_id`,`CODE`)";

// ID is a text key of two characters that ignores case, so "ta" and "TA" are one row. The layout
// equals that of kBauzstatus, but each has its own definition, so a column added there does not
// appear here.
constexpr char kStundenauf[] =
    "`ID` Char(2) not null, "
    "`NAME` VarChar(40), "
    "primary key (`mandant_id`,`ID`)";

// LAND alone follows the client in the key, so a country has one row and a second VORWAHL for it
// cannot be stored. DOLLARKURS stands in each row: a new rate has to be written to all rows of the
// client, or they disagree.
constexpr char kTarife[] =
    "`DOLLARKURS` Double(15,6), "
    "`LAND` Char(3) default \"D\" not null, "
    "`VORWAHL` VarChar(10), "
    "`TNORMAL` Double(15,2), "
    "`TSPAR` Double(15,2), "
    "`TSPARVON` integer, "
    "`TSPARBIS` integer, "
    "`MTC` Double(15,2), "
    "`STAND` DATE, "
    "primary key(`mandant_id`,`land`)";

// Shared by textvera, textfakt and systemtext, so a SUCHBEGRIFF may occur in each of them
// independently. A Blob holds at most 65535 bytes, and an umlaut takes two in UTF-8; the strict
// session refuses a longer text rather than cut it. As binary columns TEXT and IDENTITY are
// compared by whereRowAsRead without a cast, byte for byte.
constexpr char kTextvera[] =
    "`AUTHOR` VarChar(80) not null, "
    "`SUCHBEGRIFF` VarChar(80) not null, "
    "`HEADER` VarChar(80), "
    "`ANREDE` VarChar(80), "
    "`TEXT` Blob, "
    "`IDENTITY` Blob, "
    "`ERSTELLT` DATE not null, "
    "`GEAENDERT` DATE not null, "
    "`ANHANG1` VarChar(128), "
    "`ANHANG2` VarChar(128), "
    "`ANHANG3` VarChar(128), "
    "`ANHANG4` VarChar(128), "
    "primary key (`mandant_id`,`SUCHBEGRIFF`), "
    "unique (`mandant_id`,`AUTHOR`,`SUCHBEGRIFF`)";

// The theme is its own key. eingang and hotline hold the text itself, not a number, so renaming a
// theme here leaves the old wording in their rows until these are rewritten.
constexpr char kThemen[] =
    "`THEMA` VarChar(64) not null, "
    "primary key (`mandant_id`,`Thema`)";

// The key is LAYERNR and NR, so NR 1 can exist under each LAYERNR and NR alone does not name a
// row. LOSNR is outside the key and may be changed in place. The six surcharges start at 10 and
// rise by 2.5 up to 22.5; these defaults apply only when an insert omits the columns, as a save of
// an emptied field writes 0.
constexpr char kTitel[] =
    "`LAYERNR` integer not null, "
    "`LOSNR` integer not null, "
    "`NR` integer not null, "
    "`NAME` varchar(80), "
    "`LANGTEXT` blob, "
    "`VK1_AUFSCHLAG` Double(15,2) default \"10\" not null, "
    "`VK2_AUFSCHLAG` Double(15,2) default \"12.5\" not null, "
    "`VK3_AUFSCHLAG` Double(15,2) default \"15\" not null, "
    "`VK4_AUFSCHLAG` Double(15,2) default \"17.5\" not null, "
    "`VK5_AUFSCHLAG` Double(15,2) default \"20\" not null, "
    "`VK6_AUFSCHLAG` Double(15,2) default \"22.5\" not null, "
    "primary key (`mandant_id`,`LAYERNR`,`NR`)";

// DATVAR names the row; KENNUNG and NUMMER may be NULL and may repeat. KONTO has no default, so in
// a strict session an insert has to give it, and a save writes 0 for an empty one.
constexpr char kVarvorg[] =
    "`KENNUNG` Char(3), "
    "`NUMMER` Integer, "
    "`DATVAR` VarChar(10) not null, "
    "`VARBEZ` VarChar(50), "
    "`KONTO` Integer not null, "
    "`AUSWAHL` Integer, "
    "primary key (`mandant_id`,`DATVAR`)";

// Double(11,7) leaves four digits before the point, so a factor can be at most 9999.9999999 and
// the strict session refuses a larger one. FW_FAKTOR in kBeleg has the same type, so a factor can
// be copied there without loss. The code is four characters wide, while WAEHRUNG in kBeleg and
// adressen takes eight.
constexpr char kWaehrung[] =
    "`WAEHRUNG` VarChar(4) not null, "
    "`SYMBOL` VarChar(4), "
    "`KENNUNG` VarChar(32), "
    "`EUROFAKTOR` Double(11,7), "
    "`USDOLLARFAKTOR` Double(11,7), "
    "primary key (`mandant_id`,`WAEHRUNG`)";

// Eigentuemer is part of the key, so a flat with two owners is two rows, and a change of owner is
// a change of key. A search by Name and Bauvorhaben alone may therefore return more than one row.
constexpr char kWohnung[] =
    "`Name` VarChar(80) not null, "
    "`Eigentuemer` VarChar(80) not null, "
    "`Bauvorhaben` integer not null, "
    "`Memo` Blob, "
    "primary key (`mandant_id`,`name`,`eigentuemer`,`bauvorhaben`)";

// Within one NR the NAME must be unique, but LFDNR is not in the key: two rows may carry the same
// LFDNR, and their order is then undefined unless the query also sorts by NAME. That the PROZENT
// values of one NR add up to 100 is not checked by the server.
constexpr char kZpProzente[] =
    "`NR` Integer(3) not null, "
    "`LFDNR` Integer(3) not null, "
    "`NAME` varchar(64) not null, "
    "`PROZENT` Double(5,2), "  // wide enough for 30.00
    "primary key (`mandant_id`,`NR`,`NAME`)";

// OBERNAME is repeated in layerdtl with the same width. Renaming it here must be done there too,
// in one transaction, or the rows of layerdtl stay behind under the old name.
constexpr char kLayer[] =
    "`OBERNAME` varchar(80) not null, "
    "`LANGTEXT` Blob, "
    "primary key (`mandant_id`,`OBERNAME`)";

// The J/N columns may be NULL, and writtenText writes NULL for an emptied one, not the default.
// Such a flag thus has three states, and a condition like LOCKED <> 'J' passes over the NULL rows;
// ask for coalesce(LOCKED,'N') instead. LAYERNAME is a copy of its own beside LAYERNR and does not
// follow a renaming elsewhere.
constexpr char kLayerdtl[] =
    "`OBERNAME` varchar(80) not null, "
    "`LAYERNR` integer not null, "
    "`LAYERNAME` varchar(80), "
    "`LANGTEXT` Blob, "
    "`ENABLED` enum(\"J\",\"N\") default \"J\", "
    "`BACKGROUND` enum(\"J\",\"N\") default \"N\", "
    "`LOCKED` enum(\"J\",\"N\") default \"N\", "
    "`ZEIGER` enum(\"J\",\"N\") default \"J\", "
    "primary key (`mandant_id`,`OBERNAME`,`LAYERNR`)";

// The enum texts are digits, but their places count from one: "0" is entry 1 and "4" is entry 5.
// In a statement the values must be quoted: DBBASE = 1 finds the rows with "0", while DBBASE = '1'
// finds those with "1". Storing an unquoted 1 would likewise give "0". New levels belong at the
// end of the list, so that the places of the existing ones stay the same.
constexpr char kAvarolle[] =
    "`ROLLE` varchar(80) not null, "
    "`DBBASE` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`DBAVA` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`MUTTERLV` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`LV_ERSTELL` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`LV_FREIGABE` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`LV_VERSAND` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`PS_KALKUL` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`VERGABE` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`MPRSSAVE` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "`BAUABW` enum(\"0\",\"1\",\"2\",\"3\",\"4\") default \"0\", "
    "primary key (`mandant_id`,`ROLLE`)";

// Each entry is the table's name, then its definition; both are plain texts, so a swapped pair
// would still compile. qm_CreateTableDefinitions goes through them from top to bottom and stops at
// the first lost connection; a later run passes over the tables already there and continues. As
// the keys are plain ones, no entry has to follow another. Six definitions serve more than one
// table: kBeleg, kBelegdtl and kTextvera three each, kKostenstelle, kOrderdtl and kOrdersum two
// each. Creation leaves an existing table alone, so an edited definition does not reach it this
// way.
constexpr SchemaTable kTables[] = {
    {"lager", kLager},
    {"versand", kVersand},
    {"versanddtl", kVersanddtl},
    {"afagruppe", kAfagruppe},
    {"kg276", kKg276},
    {"adressen", kAdressen},
    {"adressentyp", kAdressentyp},
    {"afa", kAfa},
    {"anrede", kAnrede},
    {"artikel", kArtikel},
    {"artikdtl", kArtikdtl},
    {"artiklif", kArtiklif},
    {"artiklag", kArtiklag},
    {"arttyp", kArttyp},
    {"aufmassfunc", kAufmassfunc},
    {"bauabschnitt", kBauabschnitt},
    {"bauort", kBauort},
    {"bauvorhaben", kBauvorhaben},
    {"bauz_dtl", kBauzDtl},
    {"bauz_hea", kBauzHea},
    {"bauzstatus", kBauzstatus},
    {"behoerde", kBehoerde},
    {"beleg", kBeleg},
    {"bstaphea", kBeleg},
    {"weingang", kBeleg},
    {"belegdtl", kBelegdtl},
    {"bstapdtl", kBelegdtl},
    {"weingdtl", kBelegdtl},
    {"op", kOp},
    {"opust", kOpust},
    {"zvorsch", kZvorsch},
    {"blz", kBlz},
    {"bmvari", kBmvari},
    {"btexte", kBtexte},
    {"buchungsart", kBuchungsart},
    {"bwaform", kBwaform},
    {"datevheader", kDatevheader},
    {"datevsammler", kDatevsammler},
    {"eingang", kEingang},
    {"eshop", kEshop},
    {"etage", kEtage},
    {"gewdepen", kGewdepen},
    {"gewerkdtl", kGewerkdtl},
    {"gewerke", kGewerke},
    {"gewerktitel", kGewerktitel},
    {"gewsumme", kGewsumme},
    {"gruppe", kGruppe},
    {"hotline", kHotline},
    {"in2modtl", kIn2modtl},
    {"jahrgang", kJahrgang},
    {"jahrgdtl", kJahrgdtl},
    {"kontobew", kKontobew},
    {"kostenstelle", kKostenstelle},
    {"kostenstdtl", kKostenstdtl},
    {"kostenart", kKostenstelle},
    {"kurztext", kKurztext},
    {"liefgewe", kLiefgewe},
    {"liefgrup", kLiefgrup},
    {"lieflist", kLieflist},
    {"liefmals", kLiefmals},
    {"liefmlst", kLiefmlst},
    {"lose", kLose},
    {"mailerdtl", kMailerdtl},
    {"mailerhdr", kMailerhdr},
    {"makro", kMakro},
    {"mandant", kMandant},
    {"land", kLand},
    {"landdtl", kLanddtl},
    {"maschine", kMaschine},
    {"module", kModule},
    {"orderdtl", kOrderdtl},
    {"orderdtlsammler", kOrderdtl},
    {"orderhea", kOrderhea},
    {"orderterms", kOrderterms},
    {"ordertyp", kOrdertyp},
    {"orderzpl", kOrderzpl},
    {"ordsys", kOrdsys},
    {"system", kSystem},
    {"orte2", kOrte2},
    {"orte", kOrte},
    {"postyp", kPostyp},
    {"progrmr", kProgrmr},
    {"provisio", kProvisio},
    {"rahmen", kRahmen},
    {"raum", kRaum},
    {"rechbuch", kRechbuch},
    {"rechbdtl", kRechbdtl},
    {"ordersum", kOrdersum},
    {"ordersumtmp", kOrdersum},
    {"kontosammler", kKontosammler},
    {"statistics", kStatistics},
    {"steuer", kSteuer},
    {"stundenauf", kStundenauf},
    {"tarife", kTarife},
    {"textvera", kTextvera},
    {"textfakt", kTextvera},
    {"systemtext", kTextvera},
    {"themen", kThemen},
    {"titel", kTitel},
    {"varvorg", kVarvorg},
    {"waehrung", kWaehrung},
    {"wohnung", kWohnung},
    {"zp_prozente", kZpProzente},
    {"layer", kLayer},
    {"layerdtl", kLayerdtl},
    {"avarolle", kAvarolle},
};

// Stops the build when an entry is lost or added unnoticed, for instance in a merge. Whoever adds
// or removes a table on purpose changes the number too. It counts tables, not definitions, and
// does not detect a name entered twice.
static_assert(std::size(kTables) == 106);

}  // namespace

// The span refers to kTables itself, which is constant and lives as long as the program, so
// callers may keep it and the name and definition pointers without copying. The order is that of
// the list.
std::span<const SchemaTable> qmSql_SchemaTables() { return kTables; }
