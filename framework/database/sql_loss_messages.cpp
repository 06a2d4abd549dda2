// The messages of a lost connection: the one message of a loss (once per
// user action), the message of changes a loss left unsaved, and the hold
// of both during the start-up chain, which tells the user itself. Each
// says what was not stored and promises nothing for later.
#include "sql_scopes.h"
#include "sql_send.h"

#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_trace.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <string>

namespace {

constexpr char kLossTitle[] = "Datenbank";
constexpr char kLossHeading[] = "Die Verbindung zur Datenbank ist unterbrochen.";
// The bodies by what the loss met; after a loss the action sends nothing more.
constexpr char kLossAtRead[] =
    "Der Datenbankserver antwortet nicht. Prüfen Sie, ob er läuft und erreichbar ist.\n"
    "Der Vorgang wurde abgebrochen. Was er noch speichern sollte, ist nicht gespeichert. "
    "Wiederholen Sie ihn, sobald der Server wieder antwortet.";
constexpr char kLossAtChange[] =
    "Der Datenbankserver antwortet nicht. Prüfen Sie, ob er läuft und erreichbar ist.\n"
    "Die Änderung wurde nicht gespeichert, und der Vorgang wurde abgebrochen: Was er noch "
    "speichern sollte, ist ebenfalls nicht gespeichert. Wiederholen Sie ihn, sobald der Server "
    "wieder antwortet.";
// A change that reached the server and got no answer: the server may have
// stored it.
constexpr char kLossAfterChange[] =
    "Der Datenbankserver hat auf die letzte Änderung nicht mehr geantwortet. Sie ist "
    "möglicherweise trotzdem gespeichert worden. Was der Vorgang danach noch speichern sollte, "
    "ist nicht gespeichert.\n"
    "Prüfen Sie die Daten, sobald er wieder antwortet, bevor Sie die Änderung wiederholen.";
// After the changes of a write: what to do.
constexpr char kRepeatWhenAnswering[] =
    "Prüfen Sie, ob der Datenbankserver läuft und erreichbar ist, und wiederholen Sie "
    "dann die Änderung.";
constexpr char kCheckBeforeRepeating[] =
    "Prüfen Sie die Daten, sobald der Datenbankserver wieder antwortet, bevor Sie die "
    "Änderungen wiederholen.";

int lossMessagesHeld = 0;
// The messages held so far, and what the last one said.
long messagesHeld = 0;
LossMessageHeld::Met lastHeld = LossMessageHeld::Met::kNone;

void noteHeld(bool mayBeStored) {
  ++messagesHeld;
  lastHeld = mayBeStored ? LossMessageHeld::Met::kMayBeStored : LossMessageHeld::Met::kNotStored;
}

const char* lossBody(LossMet met) {
  switch (met) {
    case LossMet::kChangeNotSent: return kLossAtChange;
    case LossMet::kChangeUnanswered: return kLossAfterChange;
    case LossMet::kRead: break;
  }
  return kLossAtRead;
}

void showLoss(const std::string& text) {
  noteLossShown();
  ctrace(2, kLossHeading);
  XmString body = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, kLossTitle, kLossHeading, body, 0, 0);
  if (body != nullptr) XmStringFree(body);
}

}  // namespace

LossMessageHeld::LossMessageHeld() : heldBefore_(messagesHeld) { ++lossMessagesHeld; }
LossMessageHeld::~LossMessageHeld() { --lossMessagesHeld; }

LossMessageHeld::Met LossMessageHeld::lastMet() const {
  return messagesHeld == heldBefore_ ? Met::kNone : lastHeld;
}

void qmSql_ReportLostConnection() {
  // Inside a transaction only its end tells whether anything may be stored.
  if (lossMessagesHeld > 0)
    noteHeld(lastLossMet() == LossMet::kChangeUnanswered && !WriteScopeStack::tellsAtEnd());
  const bool traceOnly = lossMessagesHeld > 0 || WriteScopeStack::tellsAtEnd();
  if (traceOnly || lossShownInThisAction()) {
    ctrace(traceOnly ? 2 : 4, kLossHeading);
    return;
  }
  showLoss(lossBody(lastLossMet()));
}

void qmSql_ReportUnsavedChanges(const std::string& unsaved, bool mayBeStored) {
  const std::string text =
      unsaved + "\n" + (mayBeStored ? kCheckBeforeRepeating : kRepeatWhenAnswering);
  if (lossMessagesHeld > 0) {
    noteHeld(mayBeStored);
    ctrace(2, (std::string(kLossHeading) + " " + text).c_str());
    return;
  }
  showLoss(text);
}
