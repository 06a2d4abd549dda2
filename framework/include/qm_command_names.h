// The command-name table: every CAD command's number with its English name,
// which names its menu icon file and its entry in tool-bar containers.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

struct CmdItem {
  std::int32_t number;
  const char* name;  // null in the closing entry
};

// Ascending by number, numbers and names unique, closed by a null name.
extern const CmdItem qmTalvoCmdItems[];

// The look-ups scan the table from the start and stop at the first match;
// the widget is not used.

// 1 when an entry has the number, else 0.
int qmCAD_KnownFunktionNumber(Widget unused, int number);
// A scratch-ring copy (65535 bytes) of the entry's name; "" when unknown.
char* qmCAD_FunktionNumber2String(Widget unused, int number);
// 1 when an entry has exactly this name (case-sensitive), else 0.
int qmCAD_KnownFunktionString(Widget unused, const char* name);
// The entry's number; 0 when no entry has the name.
int qmCAD_FunktionString2Number(Widget unused, const char* name);
