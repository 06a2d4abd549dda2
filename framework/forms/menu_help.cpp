// Help records of menu entries: each call appends one record to the chain
// of the entry appended last to a menu description; the manual generator
// walks the chains later.
#include "qm_menu.h"
#include "qm_trace.h"

#include <string>

namespace {

// The copy comes from the Xt heap, so the record owns its text and appendRecord can give it back
// with XtFree. A null text stays null and is not turned into an empty string.
char* copyText(const char* text) { return text != nullptr ? XtNewString(text) : nullptr; }

// Links the record behind the chain of the description's last entry; a
// record without an entry to hold it is dropped.
void appendRecord(MenuDescription** description, MenuHelpItem* record, const char* caller) {
  // A null pointer and a pointer to a null description end in the same drop below.
  MenuDescription* d = description != nullptr ? *description : nullptr;
  // The count serves as an index after subtracting one, so zero has no entry to attach to, while
  // kMenuEntries itself is still accepted: its index is kMenuEntries - 1.
  if (d == nullptr || d->entryCount < 1 || d->entryCount > kMenuEntries) {
    ctrace(1, (std::string(caller) + ": Kein Menüeintrag für den Hilfetext.").c_str());
    // The caller has handed the record over, so dropping it means freeing it here with its texts.
    // XtFree ignores null, which covers the texts a kind leaves unset.
    XtFree(record->firstText);
    XtFree(record->text);
    XtFree(record->altText);
    XtFree(reinterpret_cast<char*>(record));
    return;
  }
  const int entry = d->entryCount - 1;
  if (d->firstHelp[entry] == nullptr) {
    d->firstHelp[entry] = record;
  } else {
    // firstHelp and lastHelp are set together, so a first record implies a last one, and appending
    // needs no walk along the chain.
    d->lastHelp[entry]->next = record;
  }
  d->lastHelp[entry] = record;
}

void appendText(MenuDescription** description, short kind, const char* text,
                const char* caller) {
  MenuHelpItem* record = _AllocDocMem(kind);
  record->text = copyText(text);
  appendRecord(description, record, caller);
}

}  // namespace

MenuHelpItem* _AllocDocMem(short kind) {
  // XtCalloc clears the memory: next is null and ends the chain, and texts the caller does not
  // fill stay null for the drop path.
  auto* record = reinterpret_cast<MenuHelpItem*>(XtCalloc(1, sizeof(MenuHelpItem)));
  record->kind = kind;
  return record;
}

void qmPmDoc_SetIndex(MenuDescription** description, const char* keyword) {
  appendText(description, kHelpIndex, keyword, "qmPmDoc_SetIndex");
}

void qmPmDoc_SetLabel(MenuDescription** description, const char* anchor) {
  appendText(description, kHelpLabel, anchor, "qmPmDoc_SetLabel");
}

void qmPmDoc_SetReferenz(MenuDescription** description, const char* anchor) {
  appendText(description, kHelpReference, anchor, "qmPmDoc_SetReferenz");
}

void qmPmDoc_Text(MenuDescription** description, const char* text) {
  appendText(description, kHelpText, text, "qmPmDoc_Text");
}

void qmPmDoc_Header(MenuDescription** description, short level, const char* text) {
  MenuHelpItem* record = _AllocDocMem(kHelpHeader);
  record->level = level;
  record->text = copyText(text);
  appendRecord(description, record, "qmPmDoc_Header");
}

void qmPmDoc_Item(MenuDescription** description, const char* term, const char* text) {
  MenuHelpItem* record = _AllocDocMem(kHelpItem);
  record->firstText = copyText(term);
  record->text = copyText(text);
  appendRecord(description, record, "qmPmDoc_Item");
}

void qmPmDoc_DisplayImage(MenuDescription** description, const char* caption,
                          const char* file, int width, int height, const char* altText) {
  MenuHelpItem* record = _AllocDocMem(kHelpPicture);
  record->firstText = copyText(caption);
  record->text = copyText(file);
  record->altText = copyText(altText);
  record->width = width;
  record->height = height;
  appendRecord(description, record, "qmPmDoc_DisplayImage");
}

int qmPm_BeginHtmlDokumentation() { return 1; }

void qmPm_FinishHtmlDokumentation() {}
