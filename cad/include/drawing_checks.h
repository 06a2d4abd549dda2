// Small queries over the current drawing's index that commands ask before
// they act, and the common beginning of two names. The group test
// (functioncheck4group_short) is declared in command_handlers.h, the
// element check of the file chooser (check4elements) in talvo_hooks.h.
#pragma once

typedef struct _WidgetRec* Widget;

// -1 when some usable index record is a dimension reference line
// (application type 15), else 0.
short check4referenzlinien();
// 1 when some usable index record is a line (kind 1) of application type
// 6 (dimension), else 0.
short check4masse(Widget widget);
// Checks one element drawing named by an element entry against the target
// of check4elements and descends into it; *ok becomes 0 on a match.
void check4elementsverschachtel(Widget widget, const char* directory, const char* name,
                                const char* targetDirectory, const char* targetName, short* ok);
// Number of leading characters the two texts share after removing
// surrounding blanks and converting both to capitals.
short functionstringdeckung_short(const char* a, const char* b);
