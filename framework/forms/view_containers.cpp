// The view containers of the form toolkit: the dialog shells and forms that
// hold a view's fields. For now the binding of a shell's close request,
// which the program frame needs for its main window.
#include "qm_frame.h"
#include "qm_view.h"

#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <cstring>

void _qmVw_AddProcToShellbutton(Widget shell, const char* protocol, XtCallbackProc callback,
                                XtPointer clientData) {
  if (shell == nullptr || protocol == nullptr || std::strcmp(protocol, "WM_DELETE_WINDOW") != 0)
    return;
  Display* display = XtDisplay(shell);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  if (qmWidget_TopLevel != nullptr)
    XtVaSetValues(qmWidget_TopLevel, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddProtocolCallback(shell, protocols, deleteWindow, callback, clientData);
}
