// Faxing a finished report document: the spool goes unchanged to a HylaFAX
// server as a job, over the server's client protocol. Failures are logged
// in the report's failure log and end the document's send as busy.
#include "qm_report.h"

#include "qm_client.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_sockets.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "../../runtime/text/plain_helpers.h"

namespace {

using qm_plain::textOf;

// Used twice, and both uses must agree: the listening socket is opened on this port, and the PORT
// command tells the fax server to connect to it.
constexpr int kDataPort = 8888;
constexpr char kStatusTitle[] = "Telefax Status";

// Listening socket for the data connections, shared by the jobs of this process and kept open
// between them; -1 while there is none.
int dataSocket = -1;
// Stays true until qmCS_CreateServer has succeeded once, so a failed attempt is repeated at the
// next send.
bool dataSocketPending = true;

// A value for a command line: no control characters, no quotes.
std::string commandValue(const char* text) {
  // Unwanted characters are dropped, not replaced: a"b becomes ab. A line feed left in would end
  // the command early and make the rest a command of its own. The cast keeps the bytes of UTF-8
  // letters, which a signed char would hold as negative values below 32.
  std::string value;
  for (const char c : textOf(text))
    if (static_cast<unsigned char>(c) >= 32 && c != 127 && c != '"') value += c;
  return value;
}

void showWindow(Widget parent, const char* heading, const std::string& text) {
  XmString compound = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(parent != nullptr ? parent : qmWidget_TopLevel, "System",
                                  qm_LangTrans(heading), compound, 0, 1);
  XmStringFree(compound);
}

// The number tells the status window the stage: send() passes 1 at its start, this function 3 in
// between, and both ways out of a begun job pass 5.
void status(const std::string& text) { qmVw_DispProcess(nullptr, 3, kStatusTitle, text.c_str()); }

// Returns 0 for a port that cannot be used. Reading stops at the first character that does not
// belong to the number, so "4559 x" gives 4559, while "x", "0" and "99999" give 0.
int configuredPort() {
  const std::string text = textOf(talvosys.HFAXD_PORT);
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end == text.data() || port <= 0 || port > 65535) return 0;
  return port;
}

// One send of a document; its state closes what it opened.
class FaxJob {
 public:
  FaxJob(Widget parent, ViewRecord* view) : parent_(parent), view_(view) {}
  // control_ is 0 while no connection is open, and qmCS_CloseSocket ignores 0. The paths that
  // close the socket earlier therefore reset it, or the same descriptor number would be closed
  // twice.
  ~FaxJob() { qmCS_CloseSocket(control_); }
  // A copy would close the same control socket a second time.
  FaxJob(const FaxJob&) = delete;
  FaxJob& operator=(const FaxJob&) = delete;

  bool send();

 private:
  bool busy();
  // Sends the command (a line feed added) and checks the answer; false
  // after logging `failure` when the server refused or did not answer.
  bool exchange(const std::string& command, const char* failure);
  bool sendDocument();
  // Sends a job command; its answer is checked and the job goes on.
  void jobCommand(const std::string& command);

  Widget parent_;
  ViewRecord* view_;
  int control_ = 0;
  PlainStream spool_;
  // Name under which the server stored the spool, read from its answer and repeated in the job's
  // commands.
  std::string document_;
};

// Common way out of send() after a failure: it closes the connection, takes down the status window
// and waiting cursor, tells the user and logs the recipient. It returns false so that callers can
// write "return busy()".
bool FaxJob::busy() {
  qmCS_CloseSocket(control_);
  control_ = 0;
  qmVw_DispProcess(nullptr, 5, kStatusTitle, "");
  qm_WaitingCursor(parent_, false);
  showWindow(parent_, "Der HylaFax Server ist beschäftigt.",
             std::string(qm_LangTrans("Bitte versenden Sie Ihr Fax erneut.")) + "\n" +
                 qm_LangTrans("Der HylaFax Server ist zur Zeit beschäftigt."));
  qmRp_LogFailure(view_, _gtprintf("Hylafax busy %s, %s\n", qmRp_recipients.faxName,
                                   qmRp_recipients.faxNumber));
  return false;
}

bool FaxJob::exchange(const std::string& command, const char* failure) {
  // An empty command sends nothing and just reads, as needed for the greeting that the server
  // sends on its own after the connect.
  if (!command.empty()) qmCS_OutString(parent_, control_, (command + "\n").c_str());
  if (qmCS_InpCheck(parent_, qmCS_InpString(parent_, control_)) == 0) return true;
  qmRp_LogFailure(view_, (std::string(failure) + "\n").c_str());
  return false;
}

void FaxJob::jobCommand(const std::string& command) {
  qmCS_OutString(parent_, control_, (command + "\n").c_str());
  qmCS_InpCheck(parent_, qmCS_InpString(parent_, control_));
}

bool FaxJob::sendDocument() {
  // The server opens the data connection itself after STOT; this call waits for it and yields -1
  // when it does not come in time.
  const int data = dataSocket >= 0 ? qmCS_InpMultLineString_Init(parent_, dataSocket) : -1;
  if (data < 0) {
    qmRp_LogFailure(view_, "recv: Coulnd open socket\n");
    return false;
  }
  // The spool line by line, long lines in pieces of 511 bytes.
  char line[512];
  bool sent = true;
  while (sent && std::fgets(line, sizeof line, spool_.get()) != nullptr)
    sent = qmCS_OutString(parent_, data, line);
  // In stream mode the closed data connection marks the end of the document, so this must come
  // before send() reads the server's closing answer.
  qmCS_InpMultLineString_End(parent_, data);
  return true;
}

bool FaxJob::send() {
  const std::string host = textOf(talvosys.HFAXD_HOST);
  const std::string user = commandValue(talvosys.HFAXD_USER);
  qmVw_DispProcess(nullptr, 1, kStatusTitle, "");
  qm_WaitingCursor(parent_, true);

  const int port = configuredPort();
  if (port == 0) {
    showWindow(parent_, "Die Ausgabe des Telefax erfolgt über den HylaFax Server.",
               std::string(qm_LangTrans("Bitte tragen Sie in der Datei \"system.ini\" eine "
                                        "gültige Adresse des HylaFax Servers ein (z.B. "
                                        "192.168.0.10).")) +
                   "\n" + qm_LangTrans("Die verwendete Portadresse ist meistens 4559."));
    return busy();
  }
  status(_gtprintf(qm_LangTrans("Suche HylaFax Server %s auf dem Port %d."), host.c_str(), port));
  control_ = qmCS_CreateClient(host.c_str(), port);
  // qmCS_CreateClient gives a negative value without a socket and 0 without a connection; both
  // become 0, the value for "nothing to close".
  if (control_ <= 0) {
    control_ = 0;
    qmRp_LogFailure(view_, _gtprintf("qmCS_CreateClient failed\tHost:[%s]\tPort:%d\n", host.c_str(),
                                     port));
    return busy();
  }
  status(_gtprintf(qm_LangTrans("Der Anwender %s meldet sich auf dem HylaFax Server %s auf dem "
                                "Port %d an."),
                   user.c_str(), host.c_str(), port));
  unsigned char own[4] = {};
  if (!qmCS_getOwnIP(own)) return busy();
  // The server connects back to this address, the one to which qmCS_CreateServer also binds the
  // data socket.
  const std::string portArgument = qmCS_makePort(own[0], own[1], own[2], own[3], kDataPort);
  // The rows run in order, and each answer is read before the next command goes out. The first row
  // reads the greeting, USER logs in before the settings, and PORT must precede STOT, which makes
  // the server open the data connection.
  const struct {
    std::string command;
    const char* failure;
  } dialogue[] = {
      {"", "recv: HylaFax Answer missed"},
      {"USER " + user, "recv: USER Answer missed"},
      {"IDLE 900", "recv: IDLE Answer missed (hfaxd access permission?)"},
      {"TZONE LOCAL", "recv: TZONE Answer missed"},
      {"JOBFMT \"%-4j|%.20J|%4i|%8o|%15e|%1n|%5P|%5D|%7z|%.25s\"", "recv: JOBFMT Answer missed"},
      {"RCVFMT \"%14.14s|%12t|%2p|%f\"", "recv: RECFMT Answer missed"},
      {"TYPE I", "recv: TYPEI Answer missed"},
      {"MODE S", "recv: MODE S Answer missed"},
      {"PORT " + portArgument, "recv: PORT Answer missed"},
      {"STOT", "recv: STOT Answer missed"},
  };
  for (const auto& row : dialogue)
    if (!exchange(row.command, row.failure)) return busy();

  status(_gtprintf(qm_LangTrans("Die Ausgabe auf den HylaFax Server %s läuft."), host.c_str()));
  spool_ = qm_OpenStream(view_->report.spoolName, "rbe");
  if (!spool_) {
    qmRp_LogFailure(view_, "recv: Could not load FILE\n");
    return busy();
  }
  if (!sendDocument()) return busy();

  // The server names the stored document: "... (FILE: <name>) ...".
  const std::string answer = textOf(qmCS_InpString(parent_, control_));
  // The 7 skips the length of "(FILE: ". In "226 ok (FILE: tmp/doc7)" the mark is at 7 and the
  // bracket at 22, so 8 characters from position 14 are taken: "tmp/doc7". Without mark or bracket
  // the send ends as busy.
  const std::size_t mark = answer.find("(FILE: ");
  const std::size_t end = mark == std::string::npos ? mark : answer.find(')', mark);
  if (end == std::string::npos) return busy();
  document_ = commandValue(answer.substr(mark + 7, end - mark - 7).c_str());
  ctrace(0, ("Send:" + document_).c_str());

  const std::string number = commandValue(qmRp_recipients.faxNumber);
  const std::string notify = commandValue(qm_MandantValue("EMAIL"));
  // JNEW comes first because the JPARM lines set values of the job it creates, and JSUBM hands
  // that job to the queue once they are set. The inserted values went through commandValue, so
  // none can close its quotes early.
  for (const std::string& command : {
           std::string("JNEW"),
           "JPARM FROMUSER \"" + user + "\"",
           std::string("JPARM LASTTIME 000259"),
           std::string("JPARM MAXDIALS 12"),
           std::string("JPARM MAXTRIES 3"),
           std::string("JPARM SCHEDPRI 127"),
           "JPARM DIALSTRING \"" + number + "\"",
           "JPARM NOTIFYADDR \"" + notify + "\"",
           "JPARM JOBINFO \"" + document_ + "\"",
           std::string("JPARM VRES 98"),
           std::string("JPARM PAGEWIDTH 209"),
           std::string("JPARM PAGELENGTH 296"),
           std::string("JPARM NOTIFY \"NONE\""),
           std::string("JPARM PAGECHOP \"default\""),
           std::string("JPARM CHOPTHRESHOLD 3"),
           "JPARM DOCUMENT " + document_,
           std::string("JSUBM"),
           std::string("QUIT"),
       })
    jobCommand(command);
  spool_.reset();
  qmCS_CloseSocket(control_);
  control_ = 0;
  qmVw_DispProcess(nullptr, 5, kStatusTitle, "");
  qm_WaitingCursor(parent_, false);
  return true;
}

}  // namespace

bool qmRp_SendTelefax(Widget parent, ViewRecord* view) {
  if (view == nullptr) return false;
  // The data socket must listen before a job sends STOT. A failure here does not end the send; it
  // shows when sendDocument finds no socket.
  if (dataSocketPending) {
    dataSocket = qmCS_CreateServer(kDataPort);
    dataSocketPending = dataSocket < 0;
    if (dataSocket < 0) qmRp_LogFailure(view, "qmCS_CreateServer failed\n");
  }
  if (!Check4GoodTelefaxNumber(parent, qmRp_recipients.faxNumber)) {
    qmRp_LogFailure(view, _gtprintf("%s, %s\n", qmRp_recipients.faxName,
                                    qmRp_recipients.faxNumber));
    return false;
  }
  // The job lives just for this statement; its destructor runs before the function returns.
  return FaxJob(parent, view).send();
}
