// The recipients of faxed and mailed reports: the process-wide recipient
// texts, the checks of fax numbers and e-mail addresses (asking for a
// missing one), the report's failure log and the mailing of one file.
#include "qm_mail.h"
#include "qm_report.h"

#include "qm_client.h"
#include "qm_fields.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../runtime/text/plain_helpers.h"

ReportRecipients qmRp_recipients{};

namespace {

using qm_plain::textOf;

constexpr int kListSlots = 32;
constexpr int kEditorSize = 1280;
constexpr std::size_t kSubjectSize = 64;

// Asks for a text with the one-line editor; true when it was confirmed.
bool askText(Widget parent, const char* question, std::vector<char>& typed) {
  typed.assign(kEditorSize, '\0');
  return qm_TextEditorDefault(parent, 0, qm_LangTrans(question), typed.data(), 0, "") == -1;
}

// Copies the text into a buffer of `size` bytes, cut at a whole character.
void copyCut(char* buffer, std::size_t size, const char* text) {
  std::snprintf(buffer, size, "%s", text);
  std::size_t length = std::strlen(buffer);
  // Do not leave half a UTF-8 sequence at the end.
  std::size_t lead = length;
  while (lead > 0 && (static_cast<unsigned char>(buffer[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0 && static_cast<unsigned char>(buffer[lead - 1]) >= 0xC0) {
    const unsigned char first = static_cast<unsigned char>(buffer[lead - 1]);
    const std::size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    if (length - (lead - 1) < need) buffer[lead - 1] = '\0';
  }
}

// Asks for a value and a free recipient name when the buffer is empty;
// fills both only when both were confirmed.
void askRecipient(Widget parent, char* buffer, const char* question, char* name) {
  if (buffer == nullptr || buffer[0] != '\0') return;
  std::vector<char> value, typedName;
  if (!askText(parent, question, value)) return;
  if (!askText(parent, "Geben Sie einen freien Empfängernamen ein.", typedName)) return;
  copyCut(buffer, kRecipientTextSize, value.data());
  copyCut(name, kRecipientTextSize, typedName.data());
}

// A list of kListSlots texts of `width` bytes, the entry first.
struct MailList {
  std::vector<std::vector<char>> texts;
  std::vector<char*> pointers;
  MailList(std::size_t width, const std::string& entry) {
    texts.assign(kListSlots, std::vector<char>(width, '\0'));
    copyCut(texts[0].data(), width, entry.c_str());
    for (std::vector<char>& text : texts) pointers.push_back(text.data());
  }
};

}  // namespace

void qmRp_SetTelefaxNummer(const char* name, const char* number) {
  copyCut(qmRp_recipients.faxName, sizeof qmRp_recipients.faxName, textOf(name).c_str());
  std::string stored;
  for (char c : textOf(number)) {
    if (c == '-' || c == '/') stored.push_back(' ');
    else if (c == '+') stored.append("00");
    else stored.push_back(c);
  }
  copyCut(qmRp_recipients.faxNumber, sizeof qmRp_recipients.faxNumber, stored.c_str());
}

void qmRp_SetEmailAddress(const char* name, const char* address, const char* subject) {
  copyCut(qmRp_recipients.emailName, sizeof qmRp_recipients.emailName, textOf(name).c_str());
  copyCut(qmRp_recipients.emailAddress, sizeof qmRp_recipients.emailAddress,
          textOf(address).c_str());
  copyCut(qmRp_recipients.emailSubject, sizeof qmRp_recipients.emailSubject,
          textOf(subject).c_str());
}

bool Check4GoodTelefaxNumber(Widget parent, char* number) {
  askRecipient(parent, number, "Geben Sie eine gültige Telefaxnummer ein.",
               qmRp_recipients.faxName);
  return number != nullptr && std::strlen(number) >= 3 && isNum(number) == 1;
}

bool Check4GoodEmailstring(Widget parent, char* address) {
  askRecipient(parent, address, "Geben Sie eine gültige Email-Adresse ein.",
               qmRp_recipients.emailName);
  const char* text = address != nullptr ? address : "";
  return std::strchr(text, '@') != nullptr && std::strlen(text) > 5 &&
         std::strchr(text, '.') != nullptr && std::strstr(text, "..") == nullptr;
}

void qmRp_LogFailure(ViewRecord*, const char* text) {
  std::FILE* log = qmRp_process.failureLog;
  if (log == nullptr) return;
  const std::string line = textOf(text);
  ++qmRp_process.failureCount;
  std::fprintf(log, "(%d)\t%s%s", qmRp_process.failureCount, line.c_str(),
               !line.empty() && line.back() == '\n' ? "" : "\n");
  std::fflush(log);
}

const char* qmRp_PaperName(ViewRecord* view) {
  if (view == nullptr || view->report.paper[0] == '\0') return "A4";
  return view->report.paper;
}

bool sendfile2email(Widget parent, const char* label, char* address, const char* sender,
                    char* subject, const char* path) {
  if (!Check4GoodEmailstring(parent, address)) {
    qmRp_LogFailure(nullptr,
                    _gtprintf("%s, %s", textOf(label).c_str(), textOf(address).c_str()));
    return false;
  }
  if (subject != nullptr && subject[0] == '\0') {
    std::vector<char> typed;
    if (askText(parent, "Geben Sie ein Thema ein.", typed))
      copyCut(subject, kSubjectSize, typed.data());
  }
  MailList recipients(kRecipientTextSize, textOf(address));
  MailList attachments(1280, textOf(path));
  MailList types(64, "text");
  MailList names(64, "");
  if (!qmEmail_Send(parent, textOf(subject).c_str(), qm_M_Name(), sender, "",
                    recipients.pointers.data(), attachments.pointers.data(),
                    types.pointers.data(), names.pointers.data())) {
    ctrace(1, "Die Email kann nicht versendet werden.");
    return false;
  }
  return true;
}

int qmRp_ExtractTextline(Widget, const char* text, int* row) {
  std::printf("text %s\nrow %d\n", textOf(text).c_str(), row != nullptr ? *row : 0);
  return 0;
}
