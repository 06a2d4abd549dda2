// Services of the documents subsystem: sending a file as an e-mail (with
// the record of the calls that the stand-in keeps until the mail transport
// is built) and the set-up of the HTML writer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

typedef struct _WidgetRec* Widget;

// Mails the file at `path` from `sender` to `address` with `subject`;
// `label` names the recipient in the mailing log. True when the mail was
// handed to the transport.
bool sendfile2email(Widget parent, const char* label, char* address,
                    const char* sender, char* subject, const char* path);

// One recorded call: its arguments and the file's content at that moment.
struct QmRecordedMail {
  std::string label;
  std::string address;
  std::string sender;
  std::string subject;
  std::string path;
  std::string content;
};

// Every call of sendfile2email in this process, oldest first.
const std::vector<QmRecordedMail>& qm_RecordedMails();
void qm_ClearRecordedMails();

// Points the HTML writer at standard output with its directories, picture
// directory and link host and port, and copies the local directory into
// talvosys's temporary-directory field; the channel, null when not set.
FILE* qmHtm_SetStdOut2HTM(int webMode, const char* site, const char* localDirectory,
                          const char* urlDirectory, const char* linkHost,
                          const char* pictureDirectory, const char* linkPort);
// The picture directory of the HTML writer, "/" and the file name; the name
// alone while no picture directory is set (scratch ring).
char* _AddPICURL(const char* fileName);
