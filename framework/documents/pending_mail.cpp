// Stand-in for the mail transport until documents and mailing are built:
// each call is recorded with the file's content, and nothing is sent.
#include "qm_mail.h"
#include "qm_trace.h"

#include <fstream>
#include <sstream>

namespace {

// Never destroyed, so that exit handlers can still read it.
std::vector<QmRecordedMail>& recordedMails() {
  static auto* mails = new std::vector<QmRecordedMail>;
  return *mails;
}

std::string text(const char* value) { return value != nullptr ? value : ""; }

}  // namespace

bool sendfile2email(Widget, const char* label, char* address, const char* sender,
                    char* subject, const char* path) {
  QmRecordedMail mail{text(label), text(address), text(sender), text(subject),
                      text(path), {}};
  if (path != nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    mail.content = content.str();
  }
  recordedMails().push_back(std::move(mail));
  ctrace(1, "Die Email kann nicht versendet werden.");
  return false;
}

const std::vector<QmRecordedMail>& qm_RecordedMails() { return recordedMails(); }

void qm_ClearRecordedMails() { recordedMails().clear(); }
