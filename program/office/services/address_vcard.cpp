// The vCard export of a mailing: the addresses of the mailing's groups as
// vCard 3.0 entries (RFC 2426: values escaped, CRLF line ends, long lines
// folded), one file per address or all in "Adresses.vcf", in a folder
// named after the mailing's number below the chosen directory.
#include "office_exchange.h"
#include "office_forms.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <string_view>

namespace {

// Turns the addresses of a chosen mailing into vCard files. adressen_vcf_export asks for a
// directory, adressen_vcf_export_dir then has a mailing picked from a list, and Run_Proc makes the
// target folder, asks two questions and starts a VcardRun. The run walks the mailing's groups and,
// nested inside, the addresses of each group, with the current row loaded into the view's table
// copies. adressen_vcf_write reads the address back from there, so it must be called while that
// row is loaded. The view carries directory and mailing from one callback to the next.
constexpr const char* kVcardSource = "vrn4expo-adressen-vcf";
constexpr const char* kVcardRoutine = "Run_Proc";
constexpr const char* kCombinedFile = "Adresses.vcf";
constexpr std::size_t kFoldOctets = 75;

// The export's view, one per program run.
ViewRecord* exportView = nullptr;


// A text value with backslash, comma, semicolon and line breaks escaped.
std::string escaped(std::string_view value) {
  // Escapes one value, not a whole content line: the separators of a structured property must stay
  // bare. "a;b" followed by CR LF and "c" becomes "a\;b\nc", so no real line break is left in the
  // result.
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as one break; without the skip it would give "\n" twice.
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// The content line folded after at most 75 octets, never inside a UTF-8
// character, each physical line ended by CRLF.
void appendLine(std::string& out, std::string_view line) {
  // Room shrinks to 74 after the first piece, because the space that opens a continuation line
  // counts too. 200 ASCII octets become pieces of 75, 74 and 51, that is physical lines of 75, 75
  // and 52 octets.
  std::size_t room = kFoldOctets;
  while (line.size() > room) {
    // line[cut] is the first octet of the next piece and exists because the line is longer than
    // room. While it is a continuation octet (10xxxxxx) the cut moves back, so a two-octet
    // character at offsets 74 and 75 moves whole to the next line.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    room = kFoldOctets - 1;
  }
  out.append(line);
  out += "\r\n";
}

// The birthday as a date when it is one ("YYYY-MM-DD", no zero parts).
bool isRealDate(const std::string& text) {
  // The trailing %c catches anything after the day: a value with a time behind it gives 4
  // conversions and is refused. "0000-00-00" converts but fails on the year.
  int year = 0, month = 0, day = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3) return false;
  return year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The current time in UTC for the REV property. struct tm counts years from 1900 and months from
// 0, hence the two corrections: tm_year 100 with tm_mon 0 prints as 2000-01.
std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// The file name of an address: the search term in ISO-8859-15, its umlauts
// spelt out, every other character but letters and digits "_", lower case.
std::string fileStem(const std::string& searchTerm) {
  return b_lcase_str(qmRpt_ConvertISO885915_2_USASCII(qmRpt_ConvertUTF8_2_ISO885915(searchTerm.c_str())));
}

bool writeAll(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The run of one export: groups of the mailing, their addresses, the files.
class VcardRun {
 public:
  // The view is borrowed, not owned, and must outlive the run. An object serves one run, since its
  // counters and used names are not reset.
  VcardRun(Widget widget, ViewRecord* view, std::string target, bool combined)
      : widget_(widget), view_(view), target_(std::move(target)), combined_(combined) {}

  // False when the combined file could not be created (reported).
  bool run() {
    // The combined file is opened once before the first group and stays open for all of them. In
    // the other mode combinedFile_ stays empty, and exportAddress tells the modes apart by that.
    if (combined_) {
      combinedPath_ = target_ + "/" + kCombinedFile;
      combinedFile_ = qm_OpenStream(combinedPath_.c_str(), "wb");
      if (!combinedFile_) {
        qm_Error(QM_ERR_OPEN, combinedPath_.c_str(), kVcardSource, kVcardRoutine, __LINE__);
        return false;
      }
    }
    qmVw_DispProcess(widget_, 1, "Status", "");
    exportGroups();
    qmVw_DispProcess(widget_, 5, "Status", "");
    // release() gives up ownership before fclose, so the stream is not closed a second time by its
    // owner. Buffered data may reach the disk only at this point, so a failed close sets the count
    // to 0 and Run_Proc then reports no success.
    if (combinedFile_ && std::fclose(combinedFile_.release()) != 0) {
      qm_Error(QM_ERR_WRITE, combinedPath_.c_str(), kVcardSource, kVcardRoutine, __LINE__);
      written_ = 0;
    }
    return true;
  }
  // Entries in the combined file, or files written and closed without error; 0 also when nothing
  // matched.
  int written() const { return written_; }

 private:
  void exportGroups() {
    const int groups = viewCopy(view_, "mailerdtl");
    const int headers = viewCopy(view_, "mailerhdr");
    if (groups <= 0 || headers <= 0) return;
    // The number goes into the statement unquoted; the trip through atol guarantees that it
    // consists of digits and at most a sign.
    const std::string number = std::to_string(std::atol(copyValue(view_, headers, "NR").c_str()));
    const std::string statement =
        "select * from `mailerdtl` where `nr` = " + number + " order by `nr`;";
    // The callback returns true whatever happened in the group, so a group that was broken off
    // does not stop the following ones.
    forEachRow(statement, groups, [&] {
      exportGroup(copyValue(view_, groups, "GRUPPE"));
      return true;
    });
  }

  // Runs `row` with each row of the statement loaded into the view's copy
  // of the table, until it returns false.
  template <typename Row>
  void forEachRow(const std::string& statement, int table, Row&& row) {
    // The last argument of qmSql_FindSet selects the step: 1 runs the statement, 3 loads the next
    // row, 5 ends the set. The result pointer is local, so the address query can run inside the
    // group query.
    MYSQL_RES* result = nullptr;
    long rows = 0;
    int fields = 0;
    TableRecord* copy = view_->tables[table];
    if (!qmSql_FindSet(widget_, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 1))
      return;
    while (qmSql_FindSet(widget_, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 3))
      if (!row()) break;
    // Reached after a break as well, so a set that was opened is also ended.
    qmSql_FindSet(widget_, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 5);
  }

  // Exports the addresses whose `kennung` equals the group's name. It runs inside the row loop
  // over `mailerdtl` and loads its rows into another table copy, so the outer row stays as it is.
  void exportGroup(const std::string& group) {
    const int addresses = viewCopy(view_, "adressen");
    if (addresses <= 0) return;
    // An address is left out when phones, fax numbers, street, town and postcode are all empty or
    // NULL; one filled field is enough to keep it. The order by search term also fixes which of
    // several equal names gets the plain file name.
    const std::string statement =
        "select * from `adressen` where `typ` <> '9' and `kennung` = " + qmSql_Literal(mysql, group) +
        " and not (ifnull(`telefon1`, '') = '' and ifnull(`telefon2`, '') = '' and "
        "ifnull(`telefon2_1`, '') = '' and ifnull(`telefax`, '') = '' and "
        "ifnull(`telefax2_1`, '') = '' and ifnull(`strasse`, '') = '' and "
        "ifnull(`ort`, '') = '' and ifnull(`plz`, '') = '') order by `suchbegriff`;";
    forEachRow(statement, addresses, [&] { return exportAddress(addresses); });
  }

  // False when the address's own file could not be created: the rest of
  // the group is left.
  bool exportAddress(int addresses) {
    const std::string searchTerm = copyValue(view_, addresses, "SUCHBEGRIFF");
    // Counts the addresses met, not those written, over all groups; the display changes with the
    // 10th, 20th and so on.
    if (++counted_ % 10 == 0)
      qmVw_DispProcess(widget_, 3, "Status",
                       _gtprintf(qm_LangTrans("Exportiere\n%s-%s"),
                                 copyValue(view_, addresses, "KONTENNUMMER").c_str(),
                                 searchTerm.c_str()));
    if (combinedFile_) {
      if (adressen_vcf_write(combinedFile_.get(), view_)) ++written_;
      return true;
    }
    const std::string path = target_ + "/" + uniqueName(fileStem(searchTerm)) + ".vcf";
    PlainStream file = qm_OpenStream(path.c_str(), "wb");
    if (!file) {
      qm_Error(QM_ERR_OPEN, path.c_str(), kVcardSource, kVcardRoutine, __LINE__);
      return false;
    }
    // The result is kept first, then the file is closed in either case; only a complete entry and
    // a clean close count. A write error is reported and the next address follows.
    const bool entry = adressen_vcf_write(file.get(), view_);
    if (std::fclose(file.release()) == 0 && entry) {
      ++written_;
    } else {
      qm_Error(QM_ERR_WRITE, path.c_str(), kVcardSource, kVcardRoutine, __LINE__);
    }
    return true;
  }

  // Later files of a name already written in this run get "-2", "-3", ...
  std::string uniqueName(const std::string& stem) {
    // The map lives as long as the run, so names are counted across groups: the first "meier"
    // keeps its name, the next ones become "meier-2" and "meier-3".
    const int uses = ++namesUsed_[stem];
    return uses == 1 ? stem : stem + "-" + std::to_string(uses);
  }

  Widget widget_;
  ViewRecord* view_;
  std::string target_;
  bool combined_;
  std::string combinedPath_;
  // Set only in combined mode and while run() is working.
  PlainStream combinedFile_;
  int counted_ = 0;
  int written_ = 0;
  std::map<std::string, int> namesUsed_;
};

}  // namespace

// Starts the export and returns before anything is written; the rest happens in the callbacks. The
// view passed in is ignored and exportView is handed on instead. 0 means the view could not be
// allocated.
int adressen_vcf_export(Widget widget, ViewRecord*) {
  if (!qm_AllocCBMemory(&exportView, nullptr, "adressen_vcf_export")) return 0;
  if (officeWindowsShown()) {
    char start[1280];
    std::snprintf(start, sizeof start, "%s", qm_homeDevice());
    qm_AskDir(widget != nullptr ? widget : qmWidget_TopLevel, qm_LangTrans("Die Adressen werden exportiert."),
              start, adressen_vcf_export_dir, exportView);
  }
  return 1;
}

int adressen_vcf_export_dir(Widget widget, ViewRecord* view, XtPointer) {
  // Run_Proc is registered as the continuation before the list opens, so that the choice finds it
  // waiting.
  if (view == nullptr || !awaitListChoice(view, {"mailerdtl", "adressen", "mailerhdr"}, Run_Proc))
    return 0;
  // Choosing a mailing in the list runs the export.
  if (officeWindowsShown()) mailer_sl(widget, view, nullptr);
  return 1;
}

int Run_Proc(Widget widget, ViewRecord* view, XtPointer) {
  // A null view gives -1 and leaves at the next test, before answerText is read. An empty
  // directory or a missing header copy ends the export too.
  const int headers = view != nullptr ? viewCopy(view, "mailerhdr") : -1;
  if (headers <= 0 || view->answerText[0] == '\0') return 0;
  const std::string target = std::string(view->answerText) + "/" +
                             std::to_string(std::atol(copyValue(view, headers, "NR").c_str()));
  // The folder must exist before VcardRun opens files in it; a result of 0 counts as failure.
  if (qm_mkdir(target.c_str()) == 0) {
    qm_Error(QM_ERR_OPEN, target.c_str(), kVcardSource, kVcardRoutine, __LINE__);
    return 0;
  }
  view->mainTable = view->currentTable = static_cast<short>(dbnr("adressen"));
  const std::string why = std::string(qm_LangTrans("Sie erzeugen Visitenkarten (Dateien), die von verschiedenen "
                                         "Email Programmen und Adressverwaltungen gelesen werden "
                                         "können.")) +
                          "\n" + qm_LangTrans("Microsoft OutLook beispielsweise verwendet dieses Format.") +
                          "\n" +
                          qm_LangTrans("Dadurch erhalten Sie die Möglichkeit, Ihre Daten auch auf einen PDA "
                             "zu übertragen.");
  // Only the answer -1 goes on.
  if (qm_Query(widget,
               _gtprintf(qm_LangTrans("Wollen Sie Ihre Visitenkarten in das Verzeichnis %s exportieren?"),
                         target.c_str()),
               why.c_str(), 0) != -1)
    return 0;
  const std::string how =
      std::string(qm_LangTrans("Wenn Sie für jede Adresse eine eigene Visitenkarte erstellen, können Sie "
                     "jede Adresse eigens behandeln.")) +
      "\n" +
      qm_LangTrans("Wenn alle Adressen in eine gesamte Datei geschrieben werden, ist der Import in eine "
         "fremde Datei durch die Zusammenfassung leichter.");
  const short combined =
      qm_Query(widget, qm_LangTrans("Sollen alle Adressen in einer Datei zusammengefasst werden?"), how.c_str(), 1);
  // -1 stands for one combined file, 0 for one file per address; any other answer ends the export.
  if (combined != -1 && combined != 0) return 0;
  VcardRun run(widget, view, target, combined == -1);
  // Both cases have no success to announce: the combined file was not created, or no entry was
  // written.
  if (!run.run() || run.written() == 0) return 1;
  const std::string text =
      combined == -1 ? _gtprintf(qm_LangTrans("Die Datei %s wurde mit %d Einträgen in das Verzeichnis %s "
                                    "geschrieben."),
                                 kCombinedFile, run.written(), target.c_str())
                     : _gtprintf(qm_LangTrans("Es wurden %d Dateien in das Verzeichnis %s geschrieben."),
                                 run.written(), target.c_str());
  qmVw_dispDialog(widget, qm_LangTrans("Der Export wurde durchgeführt."), text.c_str(), 0, 0);
  return 1;
}

// Writes the address now loaded in the view's `adressen` copy as one entry at the file's current
// position; the caller opens and closes the file. False means a missing argument or table copy, or
// a short write.
bool adressen_vcf_write(std::FILE* file, ViewRecord* view) {
  const int table = view != nullptr ? viewCopy(view, "adressen") : -1;
  if (file == nullptr || table <= 0) return false;
  // Each column is escaped by itself before the parts are joined. A semicolon inside a street
  // comes out as "\;", while those between the parts of ADR and N keep separating.
  const auto value = [view, table](const char* column) {
    return escaped(copyValue(view, table, column));
  };
  // The entry is collected in memory and written in one go, so a single result covers it.
  std::string out;
  appendLine(out, "BEGIN:VCARD");
  appendLine(out, "ADR;TYPE=home:" + value("POSTFACH") + ";;" + value("STRASSE") + ";" +
                      value("ORT") + ";;" + value("PLZ") + ";" + value("LAND"));
  appendLine(out, "ADR;TYPE=work:;;" + value("STRASSE2") + ";" + value("ORT2") + ";;" +
                      value("PLZ2") + ";" + value("LAND2"));
  const std::string birthday = copyValue(view, table, "GEBURSTAG");
  // BDAY is left out for an unusable date, whereas the other properties are written even when
  // empty.
  if (isRealDate(birthday)) appendLine(out, "BDAY:" + birthday.substr(0, 10));
  appendLine(out, "CLASS:" + value("KENNUNG"));
  appendLine(out, "EMAIL;TYPE=PREF:" + value("EMAIL"));
  appendLine(out, "FN:" + value("FIRMA_VORNAME") + " " + value("NAME"));
  appendLine(out, "N:" + value("NAME") + ";" + value("FIRMA_VORNAME") + ";;" + value("TITEL") + ";");
  appendLine(out, "NICKNAME:");
  appendLine(out, "NOTE:" + value("MEMO"));
  appendLine(out, "ORG:");
  appendLine(out, "REV:" + utcStamp());
  appendLine(out, "ROLE:");
  appendLine(out, "TEL;TYPE=HOME:" + value("TELEFON2_1"));
  appendLine(out, "TEL;TYPE=WORK:" + value("TELEFON1"));
  appendLine(out, "TEL;TYPE=CELL:" + value("TELEFON2"));
  appendLine(out, "UID:");
  appendLine(out, "URL:" + value("INTERNET"));
  appendLine(out, "VERSION:3.0");
  appendLine(out, "END:VCARD");
  return writeAll(file, out);
}
