// Stand-in for the mail transport until documents and mailing are built:
// each call is recorded with the file's content, and nothing is sent.
#include "qm_mail.h"
#include "qm_trace.h"

#include <fstream>
#include <sstream>

#include "../runtime/text/plain_helpers.h"

using qm_plain::textOf;

namespace {

// Never destroyed, so that exit handlers can still read it.
std::vector<QmRecordedMail>& recordedMails() {
  static auto* mails = new std::vector<QmRecordedMail>;
  return *mails;
}

}  // namespace

bool sendfile2email(Widget, const char* label, char* address, const char* sender,
                    char* subject, const char* path) {
  QmRecordedMail mail{textOf(label), textOf(address), textOf(sender), textOf(subject),
                      textOf(path), {}};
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
