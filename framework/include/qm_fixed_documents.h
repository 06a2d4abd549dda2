// Fixed texts of the printed manuals, written through the document facade
// into the open document: the title block and the page about the manual on
// every cover, the installation chapter of the user manual, and the
// liability chapter.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

void _doc_LizenzHinweis(Widget parent);
int _doc_InstallationDocText(Widget parent, ViewRecord* view, XtPointer callData);
int qmDoc_Vertrag_Haftungsausschluss(Widget parent, ViewRecord* view, XtPointer flag);
