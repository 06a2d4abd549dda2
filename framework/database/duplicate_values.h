// A write the server refused for a duplicate value of a unique key: which
// key of the table the written row clashes with, found from the table's
// index metadata and its stored rows (never from the server's message,
// which comes in the server's language), and the German message "Bereits
// vorhanden" that names the key's fields and values. Shared by the saves
// of views and grids.
#pragma once

#include "rows_as_read.h"

#include <string>
#include <utility>
#include <vector>

struct TableRecord;

// A value of the clashing key: the column's position in the copy and the
// text the write gave it.
struct TakenValue {
  int column = -1;
  std::string text;
};

// The written values of the first unique index of the copy's table (the
// primary key first, then in the table's order) for which a stored row
// other than `self` holds every value of `row`, the client's column left
// out; empty when no index does or the metadata or rows could not be read.
// `self` is the condition ("where (...)") of the written row's own stored
// row for an update, empty for an insert. Values are compared as the
// index compares them (the column's collation, a prefix as indexed), over
// every client; run it under the write's lock, before another writer may
// change what it reads.
std::vector<TakenValue> takenUniqueValues(const TableRecord* copy, const RowValues& row,
                                          const std::string& self);

// A field's name as the user knows it, with its value.
using NamedValue = std::pair<std::string, std::string>;

// "Diese Eingabe mit Name: [Wert], … wird verwendet." (without values a
// text that names none), then on a line of its own `kept` (translated):
// what became of the input.
std::string valueInUseText(const std::vector<NamedValue>& values, const char* kept);

// The window "Bereits vorhanden" with the heading and the text, once no
// save lock waits on the user.
void tellValueInUse(const char* heading, const std::string& text);

// What became of the input, for a form and for a grid's row.
extern const char* const kInputKeptInForm;
extern const char* const kRowKeptInGrid;
