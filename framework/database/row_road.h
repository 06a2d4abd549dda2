// The one road of a row of a view's table copy, for forms, grid rows,
// "Löschen" and the program's writers: a row nothing was loaded for is
// inserted, never written over a stored one; a row read is updated or
// deleted only while its stored row still holds what was read, found by
// its key as read. What stood in the way is the outcome, for the caller to
// tell or ask about; a look-up the server did not answer decides nothing
// (the loss was told). Values reach the server as escaped literals, names
// from the metadata back-quoted; the statement layer adds the client.
// Internal to libqum (the database layer and the grids).
#pragma once

#include "rows_as_read.h"

#include <X11/Intrinsic.h>

#include <functional>
#include <string>

struct TableRecord;
struct ViewRecord;

// --- Key conditions (key_conditions.cpp) -----------------------------------

// The primary key's columns of a table copy.
struct TableKey {
  short columns[16] = {};
  short count = 0;  // 0 without a key or a copy
};
TableKey tableKeyOf(ViewRecord* view, short table);
// "where (...)" over the key columns of the view's copy of `table`, from
// the values it holds now or from those it loaded (the client's column
// the current client); empty without a key.
std::string currentKeyWhere(ViewRecord* view, short table);
std::string loadedKeyWhere(ViewRecord* view, short table);

// --- Writing and deleting one row (row_road.cpp) ----------------------------

// What became of a row's write or delete.
enum class RowOutcome {
  kStored,            // inserted, updated or deleted (or left as it is stored)
  kRefused,           // refused (its window shown), unasked after a loss (told), or no row
  kChangedMeanwhile,  // the row read holds other values now: nothing written
  kDeletedMeanwhile,  // the row read is no longer stored: nothing written
  kKeyTaken,          // a new row whose key is stored: nothing written
  kNoRow,             // a delete of a copy that holds no row read
};

// How writeRow writes the view's main-table row.
struct RowWrite {
  // The row as read, found by `keyWhere` (its key as read); null for a
  // row nothing was loaded for: it is inserted.
  const RowValues* asRead = nullptr;
  std::string keyWhere{};
  // An update writes and compares every column (forms, grid rows), or
  // only the columns whose values differ from those read: for a writer
  // that reads and writes the row under its own hold, whose other columns
  // it does not change.
  bool changedColumnsOnly = false;
  // The written row is read back as the copy's loaded values (with
  // `together` in the write's transaction), so that the next save updates
  // it as read. Without, an update's written values become the loaded ones.
  bool readsBack = false;
  bool together = false;
  // Run after the program's hook (CheckTableBeforeUpdate or ...Save),
  // before the statement events.
  std::function<void()> afterHook{};
  // Set when the copy held the row as read after the hooks and events:
  // nothing was written (kStored).
  bool* unchanged = nullptr;
};

// Writes the view's main-table row from its copy as `write` says: the
// program's hook, `afterHook`, the statement events, then the insert or
// the update as read, under the innermost write scope of its table (kept
// by a grid save that holds its writes) or a lock of its own. A refusal
// for a value of a unique key is told as "Bereits vorhanden", another
// with the statement and the server's text, a loss with the one message.
RowOutcome writeRow(Widget widget, ViewRecord* view, XtPointer argument, const RowWrite& write);

// The save of the view's main-table row from its copy: the row it loaded
// (`loaded`: found by its key as loaded) as read, any other as a new row,
// its empty auto-increment columns numbered and its key completed (the
// client, an empty number as 0) after the hook; `write` says how, its row
// and key are the copy's.
RowOutcome saveMainRow(Widget widget, ViewRecord* view, XtPointer argument, bool loaded,
                       RowWrite write);

// The delete of the copy's row that `keyWhere` (its key as read) finds,
// only while it holds `asRead`, narrowed by `filter` (appended as it
// stands); run under the caller's scope. kStored when deleted; else the
// key's row is looked for: kChangedMeanwhile when it stands,
// kDeletedMeanwhile when none does; kRefused when the server refused the
// delete (*statement and *error say what) or could not be asked.
RowOutcome eraseAsRead(const TableRecord* copy, const std::string& keyWhere,
                       const RowValues& asRead, const std::string& filter,
                       std::string* statement, std::string* error);

// "Löschen" of the row the view's main-table copy loaded (its key as
// loaded, whatever the key fields hold now), as eraseAsRead under a write
// lock of its table; a refusal is shown (the statement and the server's
// text, a loss as the one message). kNoRow when the copy loaded none.
RowOutcome eraseLoadedMainRow(ViewRecord* view);

// Whether the view's main-table copy holds the row it loaded (its key as
// loaded, unchanged): its save then updates that row as read.
bool holdsLoadedMainRow(ViewRecord* view);

// Loads the stored row `keyWhere` finds into the view's main-table copy
// and shows it, with the view's top grid loaded anew; false when none was
// read.
bool showStoredState(Widget widget, ViewRecord* view, const std::string& keyWhere);

// A plain information window with the heading and the text (translated).
void tellRowOutcome(Widget widget, const char* heading, const char* text);
