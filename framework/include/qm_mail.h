// Services of the documents subsystem: sending a file as an e-mail, the
// MIME mailer and the set-up of the HTML writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

typedef struct _WidgetRec* Widget;

// Mails the file at `path` (as "text") from `sender` to `address` with
// `subject`; an empty address (a buffer of kRecipientTextSize bytes) or
// subject (64 bytes) is asked for. A failing address gets the line
// "<label>, <address>" in the report's failure log. True when the mail was
// handed to the transport.
bool sendfile2email(Widget parent, const char* label, char* address,
                    const char* sender, char* subject, const char* path);

// --- MIME e-mail through sendmail ------------------------------------------------

// One part of the message being built.
struct MailPart {
  std::uint8_t textPart;  // 1 typed text, 0 an attachment
  char contentType[64];   // "text/plain" for a text part, else the caller's type
  std::int16_t encoding;  // 0 unchanged, 1 quoted-printable, 2 base64
  char displayName[256];  // the attachment's name shown to the recipient
  char workFile[1024];    // its content, a private work file
  MailPart* next;
  MailPart* previous;
};
extern MailPart* FirstPart;
// An alias name and its comma-separated addresses.
struct MailAlias {
  char name[64];
  char addresses[1280];
  MailAlias* next;
};
extern MailAlias* FirstAlias;
// On: a blind copy goes to the user's login name.
extern std::uint8_t V_keepblind;

// Builds one MIME message (a text part and the attachments: "text" as
// text/plain and "html" as text/html, quoted-printable; "pdf" and any other
// type base64) into "sendmail.tmp" of the private temporary folder and
// hands it to "sendmail", in message/partial parts above 5,119,000 bytes.
// The lists end with an empty text; types and names run with the
// attachments. False when sendmail is missing, a header value holds a line
// break, an attachment cannot be read (nothing is sent then) or a part was
// refused.
bool qmEmail_Send(Widget parent, const char* subject, const char* senderName,
                  const char* senderAddress, const char* copies, char** recipients,
                  char** attachments, char** types, char** names);
// The delivery flag: on asks sendmail for a verbose delivery ("-v").
void qmEmail_SetDelivery(Widget parent, std::uint8_t flag);
// The ask flag: on asks the delivery question before each send.
void qmEmail_SetAskDelivery(Widget parent, std::uint8_t flag);
// True without a question while the ask flag is off; otherwise the answer
// sets the delivery flag and closing the question gives false.
bool qmEmail_ask4DeliveryMail(Widget parent);
// Gives one message (count 1) or one message/partial part to sendmail;
// true when it exited with 0. Other statuses show the "SendMail" window.
bool HandleOnePart(int count, int number, const char* commonHeaders, const char* subject,
                   const char* messageId, const char* idWord, const char* content);
// Prints the values on standard output; 1.
int HandleOnePart_CHECK(const char* program, int count, int number, const char* commonHeaders,
                        const char* subject, const char* messageId, const char* idWord,
                        const char* content);

// Points the HTML writer at standard output with its directories, picture
// directory and link host and port, and copies the local directory into
// talvosys's temporary-directory field; the channel, null when not set.
FILE* qmHtm_SetStdOut2HTM(int webMode, const char* site, const char* localDirectory,
                          const char* urlDirectory, const char* linkHost,
                          const char* pictureDirectory, const char* linkPort);
// The picture directory of the HTML writer, "/" and the file name; the name
// alone while no picture directory is set (scratch ring).
char* _AddPICURL(const char* fileName);
