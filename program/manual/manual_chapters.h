// The chapter writers of the built-in manuals. Each takes the arguments of
// the manual's hook, ignores them and writes one chapter (a title, a framed
// info block and its content) through the document facade; the result is
// 0 and not used.
#pragma once

#include <X11/Intrinsic.h>

// User manual, in the order the hook calls them.
int doc_Praeambel(Widget parent, XtPointer data, XtPointer flag);
int doc_CAADBeschreibung(Widget parent, XtPointer data, XtPointer flag);
int doc_Details(Widget parent, XtPointer data, XtPointer flag);
int doc_Praesentation(Widget parent, XtPointer data, XtPointer flag);
int doc_Digitalisieren(Widget parent, XtPointer data, XtPointer flag);
int doc_Modellgrundlagen(Widget parent, XtPointer data, XtPointer flag);
int doc_Bedienung(Widget parent, XtPointer data, XtPointer flag);
int doc_Zeichnungsobjekte(Widget parent, XtPointer data, XtPointer flag);
int doc_Rechenfunktionen(Widget parent, XtPointer data, XtPointer flag);
int doc_Massenberechnung(Widget parent, XtPointer data, XtPointer flag);
int doc_ImportExport(Widget parent, XtPointer data, XtPointer flag);
int doc_PlottenDrucken(Widget parent, XtPointer data, XtPointer flag);
int doc_Visualisierung(Widget parent, XtPointer data, XtPointer flag);
int doc_FAQ(Widget parent, XtPointer data, XtPointer flag);

// The basics tutor course, written into whatever document is open.
int doc_GrundlagenTutor(Widget parent, XtPointer data, XtPointer flag);
