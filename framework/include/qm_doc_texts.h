// Fixed texts written through the document facade (qm_documents.h) into the
// open document, HTML or printed: the manual notice and the installation
// chapter of the printed manuals, and the contract and service-agreement
// templates. The templates with a parties block read the current client's
// address and the current row of the view's copy of "adressen".
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

// --- Manual notice and installation chapter ---------------------------------------

// The title block of a manual's cover (version, publisher's contact block,
// print date) and the page "Zu diesem Handbuch".
void _doc_LizenzHinweis(Widget parent);
// The chapter "SYSTEM" of the user manual: requirements, installation,
// start, the files of a drawing and the basic settings of this
// installation. Always 0.
int _doc_InstallationDocText(Widget parent, ViewRecord* view, XtPointer callData);

// --- Contract templates (parent, view, flag); always 0 -----------------------------

// The parties: the current client as "LG", the view's current address as
// "LN" (twelve empty lines for a debtor collective account, or when the
// view holds no copy of "adressen").
int qmDoc_PrintVertragHeader(Widget parent, ViewRecord* view, XtPointer flag);
// The signature block of both parties.
int qmDoc_PrintVertragFooter(Widget parent, ViewRecord* view, XtPointer flag);

int qmDoc_Vertrag_Lauffaehigkeit(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Allgemeine_Geschaeftsbedingungen(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Provisionen_Anhang(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Preisliste(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Distributionsvertrag(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Vertrieb(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Werkvertrag(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Haftungsausschluss_Text(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Haftungsausschluss(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_OEMVertrag2(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_OEMVertrag(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Leasing_Vollamortisation(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Abnahme_Dienstleistung(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Dienstleistung(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Hotline(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Wartung(Widget parent, ViewRecord* view, XtPointer flag);
int qmDoc_Vertrag_Haftungsausschluss_Endkunde(Widget parent, ViewRecord* view, XtPointer flag);
