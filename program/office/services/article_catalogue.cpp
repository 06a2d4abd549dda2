// The article catalogue import: MDI files, one after another, line by line
// into trades or element groups, lots, titles, articles and article
// details. Objects 0 to 4 nest; each collects its fields from key lines
// "[KEY]...;value[END]" and is stored when its end marker comes. Every
// marker closes an open multi-line text; each file starts from level 0.
// Reports go to the trace and the information log.
#include "import_lines.h"
#include "office_bookkeeping.h"
#include "office_exchange.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_numtext.h"
#include "qm_sqlmeta.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Reads a catalogue file line by line and writes its contents to the database. artikel_import_mdi
// has a file chosen, importMdiFile decodes the lines, and _ImportOneMDILine passes them on in
// three steps: 1 prepares, 3 takes a line, 5 ends the file. takeMdiLine sorts each line into
// marker, continued text or key line; the fields gather in the shared state `mdi` until an end
// marker has storeMdiObject copy them into db's shared records and save them. Step 1 must come
// first, since it resets that state and finds the supplier the articles refer to.
constexpr const char* kCatalogueSource = "vstr4impo-artikel-mdi";
constexpr short kChooserCatalogue = 29;
// markerObject accepts the digits 0 to 4, which keeps every index into the objects array in range;
// both must change together.
constexpr int kObjects = 5;
// Multi-line texts stay below this many characters; further lines are
// dropped (and reported).
constexpr std::size_t kLongestText = 63998;

// The fields one object collects.
struct MdiObject {
  // The whole value of the EINTRAG line. It is searched for words such as "TITEL;", not compared
  // as a whole.
  std::string entryKind;
  std::string number;  // objects 0 to 2
  std::string shortText;
  std::string note;
  std::string longText;  // objects 3 and 4
  std::string article;
  std::string trade;
  std::string title;
  std::string unit;
  // Used when no EINHEIT line comes; the same number NormiereME_str gives for a unit it does not
  // know.
  std::string decimals = "3";
  std::string time;
  std::string lowestPrice;
  std::string middlePrice;
  std::string highestPrice;
  std::string quantity;    // object 4
  // Replaced only by a POSSTATUS that begins with A or E; a heading is stored as "K" whatever
  // stands here.
  std::string positionType = "P";  // object 4
};

// Which text of the current object takes the following lines; openMdiBuffer turns it into the
// buffer.
enum class OpenText { kNone, kLong, kNote };

// The state of one file's import.
struct MdiState {
  int level = 0;  // 0 outside all objects, n + 1 inside object n
  // An object is cleared at its begin marker, not at its end. The fields of outer objects thus
  // stay readable while inner ones are stored: a title needs the numbers of objects 0 and 1, an
  // element the article number of object 3.
  std::array<MdiObject, kObjects> objects;
  OpenText open = OpenText::kNone;
  // Set by the number line of object 4: POSITIONSNUMMER means the element is also saved as an
  // article of its own, ELEMENTNUMMER means only the detail row is written.
  bool elementIsArticle = false;
  std::string supplier;  // KONTENNUMMER of the catalogue supplier
  std::string file;      // for reports
  int line = 0;
  // Compared forms of the client's article numbers, stored or saved in
  // this file; used only when all stored ones are known.
  std::set<std::string> articles;
  // While false, saveArticle looks up each article in the database instead of trusting the set.
  bool knowsArticles = false;
};

// One state for the whole program, so only one import can run at a time; prepareMdiRun resets it.
MdiState mdi;

// A report with the file and line: trace level 1 and the information log.
void reportMdi(const std::string& text) {
  const std::string line = _gtprintf("%s:%d: %s", mdi.file.c_str(), mdi.line, text.c_str());
  ctrace(1, line.c_str());
  qm_LogInformationSystem(qmWidget_TopLevel, line.c_str(), 3, 0);
}

bool mentions(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The object number of a marker "<marker>n" in the line, or -1.
int markerObject(std::string_view line, std::string_view marker) {
  // The marker may stand anywhere in the line, and the search goes on if no digit from 0 to 4
  // follows it. "#BEGIN[OBJECT]3" gives 3; "#BEGIN[OBJECT]7" gives -1 and is then treated like an
  // ordinary line.
  for (std::size_t at = line.find(marker); at != std::string_view::npos;
       at = line.find(marker, at + 1)) {
    const std::size_t digit = at + marker.size();
    if (digit < line.size() && line[digit] >= '0' && line[digit] <= '4') return line[digit] - '0';
  }
  return -1;
}

void clearMdiObject(int n) {
  MdiObject& object = mdi.objects[n];
  // Objects 0 to 2 take no unit, price or quantity keys, so clearing their texts is enough.
  // Objects 3 and 4 are replaced by a fresh one, which also brings back the defaults "3" and "P".
  if (n <= 2) {
    object.entryKind.clear();
    object.number.clear();
    object.shortText.clear();
    object.note.clear();
    object.longText.clear();
  } else {
    object = MdiObject{};
  }
}

// --- Storing ------------------------------------------------------------------------

// db's shared record of the table set to its defaults and the values.
int startSharedRow(const char* table,
                   std::initializer_list<std::pair<const char*, std::string>> values) {
  const int number = dbnr(table);
  if (number <= 0 || db[number] == nullptr) return -1;
  // The record is shared by all rows of the import; without the defaults, a column not listed here
  // would keep the value of the row before.
  qmSql_SetTblValues2Defaults(db[number]->columns, number);
  for (const auto& [column, text] : values) {
    const int position = officeColumn(number, column);
    // A column the table does not have is skipped, the others are still set.
    if (position >= 0) qm_valcpy(db, number, position, text.c_str());
  }
  return number;
}

std::string twoDecimalsText(const std::string& text) { return convertnum2num(text.c_str(), 2); }

// The shared article record inserted, or updated when it may be stored: a
// number the file has not met and no stored row holds needs no look-up.
void saveArticle() {
  const int table = dbnr("artikel");
  const int column = table > 0 ? officeColumn(table, "ARTIKELNUMMER") : -1;
  // The number is read back from the record, so the key is built from what will be stored and not
  // from the text of the file.
  const char* number = column >= 0 ? db[table]->columns[column]->currentValue : nullptr;
  const std::string key = office_import::comparedKey(number != nullptr ? number : "");
  // An empty key takes the other branch, where aktualisiereoderlegeneuan_artikel returns without
  // writing.
  if (mdi.knowsArticles && !key.empty() && mdi.articles.count(key) == 0)
    legeneuan_artikel();
  else
    aktualisiereoderlegeneuan_artikel();
  // From now on the number counts as known, so a second occurrence in the same file is looked up
  // and updated instead of inserted again.
  if (mdi.knowsArticles) mdi.articles.insert(key);
}

// Fills the shared article record and saves it. For an article already stored, the update writes
// only part of this: VKP4 to VKP6, LIEF_NR, INTERNE_MEMO and ARTIKEL_ART reach the database
// through an insert alone.
void storeArticle(const MdiObject& object, const char* kind) {
  if (startSharedRow("artikel",
                     {{"ARTIKELNUMMER", object.article},
                      {"BEZEICHNUNG", object.shortText},
                      {"EINHEIT", object.unit},
                      {"NACHKOMMASTELLE", object.decimals},
                      {"VKP1", twoDecimalsText(object.lowestPrice)},
                      {"VKP2", twoDecimalsText(object.middlePrice)},
                      {"VKP3", twoDecimalsText(object.highestPrice)},
                      {"VKP4", "0.00"},
                      {"VKP5", "0.00"},
                      {"VKP6", "0.00"},
                      {"ZEIT", twoDecimalsText(object.time)},
                      {"GEWERK", object.trade},
                      {"TITEL", object.title},
                      {"LIEF_NR", mdi.supplier},
                      {"LANGTEXT", object.longText},
                      {"INTERNE_MEMO", object.note},
                      {"ARTIKEL_ART", kind}}) > 0)
    saveArticle();
}

// Stores object 4, first as an article if it came with a position number, then as a detail row
// linking it to the article of object 3. That object is still open at this point, so its own
// article row follows only at its end marker.
void storeElement() {
  const MdiObject& element = mdi.objects[4];
  if (mdi.elementIsArticle) storeArticle(element, "P");
  // A heading wins over the status letter taken from the file.
  const std::string type = mentions(element.entryKind, "UEBERSCHRIFT") ? "K" : element.positionType;
  if (startSharedRow("artikdtl", {{"POSTYP", type},
                                  {"OBERARTIKEL", mdi.objects[3].article},
                                  {"ARTIKEL", element.article},
                                  {"MENGE", twoDecimalsText(element.quantity)}}) > 0)
    aktualisiereoderlegeneuan_artikdtl();
}

void storeMdiObject(int n) {
  const MdiObject& object = mdi.objects[n];
  const auto& o = mdi.objects;
  if (n == 3) {
    // The letter M comes from takeMdiNumber, which puts it before nine-character numbers.
    storeArticle(object, !object.article.empty() && object.article[0] == 'M' ? "M" : "P");
    return;
  }
  if (n == 4) {
    storeElement();
    return;
  }
  // A group without a number has no key to be stored under and is passed over.
  if (object.number.empty()) return;
  const std::string& kind = object.entryKind;
  // The object number has to be tested along with the word, because "UNTERGEWERK;" contains
  // "GEWERK;" as well.
  if (n == 0 && mentions(kind, "GEWERK;")) {
    if (startSharedRow("gewerke", {{"LAYERNR", o[0].number},
                                   {"LAYERNAME", o[0].shortText},
                                   {"LANGTEXT", o[0].note}}) > 0)
      ladeoderlegeneuan_gewerk(qmWidget_TopLevel);
  } else if (n == 0 && mentions(kind, "ELEMENTGRUPPE;")) {
    if (startSharedRow("makro", {{"NR", o[0].number}, {"NAME", o[0].shortText}, {"LANGTEXT", o[0].note}}) > 0)
      ladeoderlegeneuan_makro(qmWidget_TopLevel);
  } else if (n == 1 && mentions(kind, "UNTERGEWERK;")) {
    // The lot's number is the trade's number with its own behind it: "012" and "3" give "0123".
    if (startSharedRow("lose", {{"NR", o[0].number + o[1].number},
                                {"NAME", o[1].shortText},
                                {"LANGTEXT", o[1].note}}) > 0)
      ladeoderlegeneuan_los(qmWidget_TopLevel);
  } else if (n == 2 && mentions(kind, "TITEL;")) {
    if (startSharedRow("titel", {{"LAYERNR", o[0].number},
                                 {"LOSNR", o[1].number},
                                 {"NR", o[2].number},
                                 {"NAME", o[2].shortText},
                                 {"LANGTEXT", o[2].note}}) > 0)
      ladeoderlegeneuan_titel(qmWidget_TopLevel);
  }
}

// --- Lines ---------------------------------------------------------------------------

std::string& openMdiBuffer() {
  // Needs an open object: level 0 would index before the array. takeMdiLine checks this before it
  // continues a text.
  MdiObject& object = mdi.objects[mdi.level - 1];
  return mdi.open == OpenText::kLong ? object.longText : object.note;
}

// A continuation line of the open text, up to "[END]", which closes it.
void continueMdiText(std::string_view line) {
  // Without "[END]" the position is npos and substr takes the whole line.
  const std::size_t end = line.find("[END]");
  const std::string_view part = line.substr(0, end);
  std::string& buffer = openMdiBuffer();
  // The 1 is for the line break added below. A line that does not fit is dropped as a whole, but
  // its "[END]" still closes the text, and a shorter line after it may fit again.
  if (buffer.size() + part.size() + 1 < kLongestText) {
    buffer.append(part);
    buffer += '\n';
  } else {
    reportMdi(qm_LangTrans("Der Text wird zu lang; die Zeile wird nicht übernommen."));
  }
  if (end != std::string_view::npos) mdi.open = OpenText::kNone;
}

// The article number, trade and title of a position or element number.
void takeMdiNumber(MdiObject& object, const std::string& value) {
  // Nine characters get an "M" in front, ten are taken as they are, other lengths are taken too
  // but reported. "123456789" gives the article "M123456789".
  if (value.size() == 9) {
    object.article = "M" + value;
  } else {
    object.article = value;
    if (value.size() != 10)
      reportMdi(_gtprintf("MDI Nummernlänge[%d][%s] ungleich 9 und 10", static_cast<int>(value.size()),
                       value.c_str()));
  }
  // Cut from the number without the "M": characters 2 to 4 are the trade, 5 to 7 the title, so
  // "123456789" gives "234" and "567". The size tests keep substr from throwing on a start beyond
  // the end.
  object.trade = value.size() > 1 ? value.substr(1, 3) : "";
  object.title = value.size() > 4 ? value.substr(4, 3) : "";
}

// Starts the text anew, so a repeated key replaces what was collected before. With "[END]" on the
// same line the text is complete at once and no further lines are taken.
void openText(std::string& buffer, const std::string& value, bool ended, OpenText kind) {
  buffer = value + "\n";
  mdi.open = ended ? OpenText::kNone : kind;
}

void takeMdiKeyLine(std::string_view line) {
  const std::size_t open = line.find('[');
  // Without a "[" the npos is passed on, so one test covers both missing brackets. Such lines, and
  // all key lines outside an object, are ignored without a report.
  const std::size_t close = open == std::string_view::npos ? open : line.find(']', open);
  if (close == std::string_view::npos || mdi.level == 0) return;
  const std::string key(line.substr(open + 1, close - open - 1));
  const std::string_view rest = line.substr(close + 1);
  const std::size_t semicolon = rest.find(';');
  if (semicolon == std::string_view::npos) {
    reportMdi(_gtprintf(qm_LangTrans("Die Zeile [%s] hat kein ';' und wird übergangen."), key.c_str()));
    return;
  }
  // What stands between "]" and the first semicolon is ignored; later semicolons stay in the
  // value. "[EINTRAG]1;GEWERK;x[END]" gives "GEWERK;x", and storeMdiObject relies on that inner
  // semicolon.
  std::string_view text = rest.substr(semicolon + 1);
  const std::size_t end = text.find("[END]");
  const bool ended = end != std::string_view::npos;
  const std::string value(text.substr(0, end));
  const int n = mdi.level - 1;
  MdiObject& object = mdi.objects[n];
  const bool item = n >= 3;
  if (key == "EINTRAG") {
    object.entryKind = value;
  } else if (key == "KURZTEXT") {
    object.shortText = value;
  } else if (key == "HINWEISTEXT") {
    openText(object.note, value, ended, OpenText::kNote);
  } else if (!item) {
    // Ends the chain for objects 0 to 2, so the keys below apply only to objects 3 and 4.
    if (key == "NUMMER") object.number = value;
  } else if (key == "ELEMENTNUMMER" || key == "POSITIONSNUMMER") {
    takeMdiNumber(object, value);
    if (n == 4) mdi.elementIsArticle = key == "POSITIONSNUMMER";
  } else if (key == "LANGTEXT") {
    openText(object.longText, value, ended, OpenText::kLong);
  } else if (key == "EINHEIT") {
    int decimals = 3;
    // The unit must match a known spelling exactly: "m2" becomes "Qm" with 0 decimals, "cbm"
    // becomes "Cbm" with 1. An unknown one stays as written, with 3. The result lies in temporary
    // memory and is copied into the string here.
    object.unit = NormiereME_str(value.c_str(), &decimals);
    object.decimals = std::to_string(decimals);
  } else if (key == "ZEIT") {
    object.time = value;
  } else if (key == "VONPREIS") {
    object.lowestPrice = value;
  } else if (key == "MITTELPREIS") {
    object.middlePrice = value;
  } else if (key == "BISPREIS") {
    object.highestPrice = value;
  } else if (key == "FAKTOR" && n == 4) {
    object.quantity = value;
  } else if (key == "POSSTATUS" && n == 4 && !value.empty() && (value[0] == 'A' || value[0] == 'E')) {
    object.positionType = value.substr(0, 1);
  }
}

void takeMdiLine(std::string_view line) {
  // Markers are tested before an open text is continued. Otherwise a text whose "[END]" is missing
  // would swallow the following objects.
  if (const int n = markerObject(line, "#BEGIN[OBJECT]"); n >= 0) {
    mdi.open = OpenText::kNone;
    mdi.level = n + 1;
    clearMdiObject(n);
    return;
  }
  if (const int n = markerObject(line, "#END[OBJECT]"); n >= 0) {
    mdi.open = OpenText::kNone;
    storeMdiObject(n);
    // Back in the enclosing object: after the end of object 3 the level is 3, which means inside
    // object 2, and after object 0 it is 0.
    mdi.level = n;
    return;
  }
  if (mdi.open != OpenText::kNone && mdi.level > 0) {
    continueMdiText(line);
    return;
  }
  takeMdiKeyLine(line);
}

// The catalogue supplier and the tax code the articles refer to.
void prepareMdiRun(ViewRecord* view) {
  // The name was set before this step and has to survive the reset, because reports made from here
  // on print it.
  const std::string file = mdi.file;
  mdi = MdiState{};
  mdi.file = file;
  const int articles = dbnr("artikel");
  if (articles > 0) {
    // Collects the stored article numbers for saveArticle; the shared record is then set back to
    // its defaults.
    mdi.knowsArticles = office_import::readComparedKeys(db[articles], "ARTIKELNUMMER", mdi.articles);
    qmSql_SetTblValues2Defaults(db[articles]->columns, articles);
  }
  if (view != nullptr && qmSql_CloneDBTbl(view->tables, db, "lieferant")) {
    const int suppliers = dbnr("lieferant");
    qmSql_SetTblValues2Defaults(view->tables[suppliers]->columns, suppliers);
    // All imported articles share one collective supplier, found or created under this search
    // term. Its account number can be read only after that call; if the table cannot be cloned,
    // the supplier stays empty.
    setCopyValue(view, suppliers, "SUCHBEGRIFF", "KREDITOREN.DIV.");
    setCopyValue(view, suppliers, "NAME", qm_LangTrans("Kreditoren Diverse."));
    ladeoderlegeneuan_lieferant(qmWidget_TopLevel, view);
    mdi.supplier = copyValue(view, suppliers, "KONTENNUMMER");
  }
  if (startSharedRow("steuer", {{"CODE", "1"}, {"BEMERKUNG", qm_LangTrans("Nachtragen")}}) > 0)
    ladeoderlegeneuan_steuer(qmWidget_TopLevel);
}

void endMdiFile() {
  // After a complete file the last end marker has brought the level back to 0. Otherwise level - 1
  // is the innermost object still open.
  if (mdi.level > 0)
    reportMdi(_gtprintf(qm_LangTrans("Die Datei endet im offenen Objekt %d."), mdi.level - 1));
}

// One catalogue file, its first line skipped.
void importMdiFile(Widget widget, ViewRecord* view, std::FILE* file, const char* name) {
  // Size and position are both divided by 100 before they go to the progress display; the two
  // calls must keep the same scale.
  qmVw_DisplayProcedure(widget, _gtprintf(qm_LangTrans("Importiere %s."), name),
                        static_cast<std::uint32_t>(vdisk_lof(file) / 100), 1, 1);
  const WaitingCursorScope waiting(widget);
  office_import::LineDecoder decoder(file);
  std::string line;
  office_import::readImportLine(file, line);
  mdi.file = name;
  _ImportOneMDILine("", view, 1);
  // Set after step 1, which resets the counter; the skipped first line counts, so reports show the
  // line numbers of the file.
  mdi.line = 1;
  for (office_import::LineRead read; (read = office_import::readImportLine(file, line)) !=
                                     office_import::LineRead::kEnd;) {
    ++mdi.line;
    if (read == office_import::LineRead::kTooLong) {
      reportMdi(qm_LangTrans("Die Zeile ist zu lang und wird übergangen."));
      continue;
    }
    // Empty lines are counted but not passed on, not even inside an open text.
    if (line.empty()) continue;
    qmVw_DisplayProcedure(widget, "", 0, static_cast<std::uint32_t>(vdisk_ftell(file) / 100), 3);
    decoder.decode(line);
    _ImportOneMDILine(line.c_str(), view, 3);
  }
  _ImportOneMDILine("", view, 5);
  // Asked for after the last line, when the decoder has seen the whole file.
  if (const std::string replaced = decoder.takeReport(""); !replaced.empty()) reportMdi(replaced);
  qm_Info(0, "", "");
  qmVw_DisplayProcedure(widget, "", 0, 0, 5);
}

}  // namespace

// Step 1 uses only the view, step 3 only the line, step 5 neither. The result is 1 in each case.
int _ImportOneMDILine(const char* line, ViewRecord* view, int type) {
  if (type == 1) prepareMdiRun(view);
  if (type == 3 && line != nullptr) takeMdiLine(line);
  if (type == 5) endMdiFile();
  return 1;
}

int artikel_import_mdi(Widget widget, ViewRecord*) {
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "artikel_import_mdi")) return 0;
  // The information log is opened with 1, written with 3 by reportMdi and closed with 5, also when
  // the chooser was cancelled.
  qm_LogInformationSystem(widget, "", 1, 0);
  char directory[1280] = "";
  char name[1280] = "";
  // Asked again while the chosen file cannot be opened; the chooser goes
  // with the import of the catalogue, like the other choosers.
  while (qm_SelectFile(widget, kChooserCatalogue, 0, directory, name) != 0) {
    // The loop ends when the chooser returns 0 or after one file has been imported.
    const std::string path = std::string(directory) + "/" + name;
    std::FILE* file = openinput(path.c_str(), 4096);
    if (file == nullptr) {
      qm_Error(QM_ERR_OPEN, path.c_str(), kCatalogueSource, "artikel_import_mdi", 906);
      continue;
    }
    importMdiFile(widget, view, file, name);
    // importMdiFile leaves the file open; closing it is done here.
    vdisk_fclose(file);
    break;
  }
  qm_LogInformationSystem(widget, "", 5, 0);
  qm_FreeCBMemory(&view);
  // Reports whether the view was released, not how the import went: cancelling the chooser also
  // gives 1.
  return view == nullptr ? 1 : 0;
}
