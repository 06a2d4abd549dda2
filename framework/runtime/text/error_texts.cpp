// Small texts of the framework: error-code texts, pen-width and detail-view
// labels, Xpm status names, digits in words, line wrapping, and the
// supplier's contact block read from "supplier.ini" in the QUM directory.
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <libintl.h>
#include <string>

namespace {

// German text through the message catalogue; "" is never looked up (the
// catalogue would answer with its header).
const char* catalogueText(const char* text) {
  if (text == nullptr || *text == '\0') return "";
  return dcgettext("quilmer", text, LC_MESSAGES);
}

const char* const kErrorCodeTexts[] = {
    "Die Datei kann nicht geöffnet werden. (Lese-Schreibrechte, prüfen Sie den Platz auf der Festplatte.)",
    "Auf die Datei kann nicht geschrieben werden. (Schreibrechte, prüfen Sie den Platz auf der Festplatte.)",
    "Von der Datei kann nicht gelesen werden. (Leserechte überprüfen)",
    "Die Datei kann nicht positioniert werden.",
    "Es ist kein Speicherplatz mehr verfügbar.",
    "Programmfehler oder Anwenderfehler",
    "Fontfehler",
    "Der Anwender beendet das Programm.",
};
constexpr const char* kUnknownErrorText = "Unbekannter Fehler";

const char* const kPenWidthLabels[] = {"0 mm",   "0,13mm", "0,18mm", "0,25mm",
                                       "0,35mm", "0,50mm", "0,70mm", "1,00mm"};

const char* const kDigitWords[] = {"null", "eins", "zwei",   "drei", "vier",
                                   "fünf", "sechs", "sieben", "acht", "neun"};

struct XpmStatusName {
  int status;
  const char* name;
};
const XpmStatusName kXpmStatusNames[] = {
    {0, "XpmSuccess"},     {1, "XpmColorError"}, {-1, "XpmOpenFailed"},
    {-2, "XpmFileInvalid"}, {-3, "XpmNoMemory"},  {-4, "XpmColorFailed"},
};

// The values of "supplier.ini", in the order of its value lines.
struct SupplierContact {
  std::string company;
  std::string street;
  std::string town;
  std::string telephone;
  std::string fax;
  std::string email;
  std::string web;
  std::string errorReportAddress;
};

std::string qumDirectory() {
  if (talvosys.directory[SYSDIR_QUM][0] != '\0') {
    return std::string(talvosys.directory[SYSDIR_QUM],
                       strnlen(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[0]));
  }
  const char* fromEnvironment = std::getenv("QM_QUM");
  return qm_field::orEmpty(fromEnvironment);
}

// Read on every call, so a changed file counts at once; a missing file
// leaves every value empty.
SupplierContact readSupplierContact() {
  SupplierContact contact;
  const std::string directory = qumDirectory();
  if (directory.empty()) return contact;
  const std::string path = directory + "/supplier.ini";
  const PlainStream file = qm_OpenStream(path.c_str(), "r");
  if (!file) return contact;
  std::string* const fields[] = {&contact.company, &contact.street, &contact.town,
                                 &contact.telephone, &contact.fax, &contact.email,
                                 &contact.web, &contact.errorReportAddress};
  for (std::string* field : fields) {
    const char* value = readline(file.get());
    *field = qm_field::orEmpty(value);
  }
  return contact;
}

}  // namespace

char* _qm_Error(int code) {
  const std::uint16_t value = static_cast<std::uint16_t>(code);
  const char* text =
      value < std::size(kErrorCodeTexts) ? kErrorCodeTexts[value] : kUnknownErrorText;
  return qm_StrAlloc("_qm_Error", catalogueText(text));
}

char* getNameOfLinienstaerke(int pen) {
  if (pen >= 0 && pen < static_cast<int>(std::size(kPenWidthLabels))) {
    return qm_StrAlloc("getNameOfLinienstaerke", kPenWidthLabels[pen]);
  }
  std::string label = catalogueText("Undefiniert");
  label += ':';
  label += std::to_string(pen);
  return qm_StrAlloc("getNameOfLinienstaerke", label.c_str());
}

char* getNameOfDetailview(int detailView) {
  const char* label = "";
  if (detailView == 0) label = catalogueText("Alle");
  if (detailView == 1) label = "1:100";
  if (detailView == 2) label = "1:50";
  return qm_StrAlloc("getNameOfDetailview", label);
}

char* CvtXpmStatus(int status) {
  static char name[32];
  const char* found = "?";
  for (const XpmStatusName& entry : kXpmStatusNames) {
    if (entry.status == status) found = entry.name;
  }
  std::snprintf(name, sizeof name, "%s", found);
  return name;
}

char* Amount2Words(int value) {
  std::string words;
  for (const char c : std::to_string(value)) {
    if (c >= '0' && c <= '9') words += catalogueText(kDigitWords[c - '0']);
    words += '-';
  }
  words.pop_back();
  return qm_StrAlloc("Amount2Words", words.c_str());
}

char* qm_getAuthorHeadline(Widget) {
  const SupplierContact contact = readSupplierContact();
  std::string block = "\n";
  block += catalogueText("Ihr Ansprechpartner:");
  block += '\n';
  // A line whose value is not set is left out.
  const auto addLine = [&block](const char* label, const std::string& value) {
    if (value.empty()) return;
    if (label != nullptr) {
      block += catalogueText(label);
      block += ' ';
    }
    block += value;
    block += '\n';
  };
  addLine(nullptr, contact.company);
  addLine(nullptr, contact.street);
  addLine(nullptr, contact.town);
  addLine("Telefon", contact.telephone);
  addLine("Telefax", contact.fax);
  addLine("Email:", contact.email);
  addLine("Internet:", contact.web);
  return qm_StrAlloc("qm_getAuthorHeadline", block.c_str());
}

char* qm_getAuthorFootnote() {
  const SupplierContact contact = readSupplierContact();
  const std::string footnote = contact.web + "\n" + contact.email;
  return qm_StrAlloc("qm_getAuthorFootnote", footnote.c_str());
}

const char* qm_GetErrorReportAddress() {
  return qm_StrAlloc("qm_GetErrorReportAddress",
                     readSupplierContact().errorReportAddress.c_str());
}

// A line feed or a blank or comma after more than `width` characters of the
// line ends it; the blank (or line feed) is dropped, a comma stays. The
// characters of a line are counted as UTF-8 characters.
char* qm_ParseString(int width, const char* text) {
  if (text == nullptr) return qm_StrAlloc("qm_ParseString", "");
  std::string wrapped;
  const char* lineStart = text;
  long counter = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const bool breakHere = *p == '\n' || ((*p == ' ' || *p == ',') && counter > width);
    if (breakHere) {
      wrapped.append(lineStart, p);
      if (*p == ',') wrapped += ',';
      wrapped += '\n';
      lineStart = p + 1;
      counter = 1;
    } else if (!isUtf8Continuation(*p)) {
      ++counter;
    }
  }
  wrapped += lineStart;
  return qm_StrAlloc("qm_ParseString", wrapped.c_str());
}
