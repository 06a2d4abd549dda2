// The e-mail letter of output mode 5: each finished report document is
// converted to PDF and mailed as "anhang.pdf" with an HTML cover letter that
// names the recipient and the subject, written by the HTML writer into the
// user's temporary folder.
#include "qm_html.h"

#include "../html/html_state.h"
#include "qm_client.h"
#include "qm_errortexts.h"
#include "qm_mail.h"
#include "qm_probes.h"
#include "qm_report.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <fcntl.h>
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "../../runtime/text/plain_helpers.h"

using qm_plain::textOf;

namespace {

constexpr std::size_t kSubjectSize = 64;  // the e-mail subject of the report
constexpr std::size_t kListSlots = 32;


std::string temporaryFile(const char* name) {
  const char* tmp = talvosys.directory[SYSDIR_TMP];
  return std::string(tmp, strnlen(tmp, sizeof talvosys.directory[SYSDIR_TMP])) + "/" + name;
}

// The installation's contact: the first line of the supplier's block.
std::string supplierContact() {
  std::string block = textOf(qm_getAuthorHeadline(nullptr));
  while (!block.empty() && block[0] == '\n') block.erase(0, 1);
  return block.substr(0, block.find('\n'));
}

// Asks for the subject when it is empty; a cancelled question leaves it empty.
void askForSubject(Widget parent, char* subject) {
  if (subject == nullptr || *subject != '\0') return;
  std::vector<char> typed(1280, '\0');
  if (qm_TextEditorDefault(parent, 0, htmlTranslated("Geben Sie ein Thema ein."), typed.data(), 0, "") ==
      -1)
    htmlCopyField(subject, kSubjectSize, typed.data());
}

// Writes the cover letter into `path`; false when it cannot be opened.
bool writeCoverLetter(const std::string& path, const std::string& name,
                      const std::string& subject) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  const std::string client = htmlEscaped(textOf(qm_MandantValue("NAME")));
  const std::string web = htmlEscaped(textOf(qm_MandantValue("HTTP")));
  const std::string email = htmlEscaped(textOf(qm_MandantValue("EMAIL")));
  const std::string author = "Responsible: " + htmlEscaped(supplierContact()) + " - " + email;
  const std::string description = "Company: " + client + " - " + web + " - " + email;
  const std::string date = textOf(qmSql_GetDate());

  html_sethandle(file);
  qmHtm_Init(client.c_str(), author.c_str(), "", "", client.c_str(), "", description.c_str(),
             "linux,talvo,zolt,vorenta,quilmer", "#D0D0F0", "#A0A0C0", 20, 2, nullptr);
  qmHtm_LeftHeader(_gtprintf("<b>%s</b><br>%s: %s", htmlTranslated("Briefversand"),
                             htmlTranslated("Datum"), date.c_str()));
  qmHtm_BeginTextInfoBlock();
  qmHtm_InitTable("#FFFFFF", 6);
  qmHtm_TRow2Col(0, htmlTranslated("An:"), 0, htmlEscaped(name).c_str());
  qmHtm_TRow2Col(0, htmlTranslated("Thema:"), 0, htmlEscaped(subject).c_str());
  qmHtm_TRow2Col(
      0, "", 0,
      htmlTranslated("Bitte lesen Sie die Acrobat PDF Datei, die sich im Anhang dieser Email befindet."));
  qmHtm_FinishTable();
  qmHtm_EndTextInfoBlock();
  qmHtm_Align(2);
  qmHtm_SetFontColor("#FFFFFF");
  qmHtm_SetFontFace("Arial,Helvetica");
  qmHtm_SetFontSize(modul_tinyfontsize);
  HPrint("\n%s %s<br>\n", htmlTranslated("Erstellt durch:"), getprogrammversion());
  HPrint("%s %s %s<br>\n", htmlTranslated("Am:"), date.c_str(), qmSql_GetTime());
  qmHtm_EndFontAttr();
  qmHtm_EndFontAttr();
  qmHtm_EndFontAttr();
  qmHtm_EndAlign();
  qmHtm_End();
  std::fclose(file);
  html_sethandle(stdout);
  return true;
}

// A list of kListSlots texts of `width` bytes, the given ones first, ended
// by empty texts, as the mailer takes it.
struct MailList {
  std::vector<std::vector<char>> texts;
  std::vector<char*> pointers;
  MailList(std::size_t width, std::initializer_list<std::string> entries) {
    texts.assign(kListSlots, std::vector<char>(width, '\0'));
    std::size_t slot = 0;
    for (const std::string& entry : entries) htmlCopyField(texts[slot++].data(), width, entry);
    for (std::vector<char>& text : texts) pointers.push_back(text.data());
  }
  char** data() { return pointers.data(); }
};

}  // namespace

bool qmRp_SendLetterEmail(Widget parent, ViewRecord* view, const char* name, char* address,
                          const char* sender, char* subject, const char* spoolPath) {
  if (!Check4GoodEmailstring(parent, address)) {
    qmRp_LogFailure(view, _gtprintf("%s, %s\n", textOf(name).c_str(), textOf(address).c_str()));
    return false;
  }
  if (!qmEmail_ask4DeliveryMail(parent)) return false;
  askForSubject(parent, subject);

  const std::string letter = temporaryFile("qmrpt_email_01.tmp");
  const std::string pdf = temporaryFile("qmrpt_email_02.tmp");
  if (!writeCoverLetter(letter, textOf(name), textOf(subject))) return false;
  if (qm_PSFile2PDFFile(spoolPath, pdf.c_str(), qmRp_PaperName(view)) == 0) {
    ctrace(1, "Die PDF-Datei kann nicht erzeugt werden.");
    return false;
  }
  MailList recipients(64, {textOf(address)});
  MailList attachments(1280, {letter, pdf});
  MailList types(64, {"html", "pdf"});
  MailList names(64, {"", "anhang.pdf"});
  if (!qmEmail_Send(parent, textOf(subject).c_str(), qm_M_Name(), sender, "", recipients.data(),
                    attachments.data(), types.data(), names.data())) {
    ctrace(1, "Die Email kann nicht versendet werden.");
    return false;
  }
  return true;
}
