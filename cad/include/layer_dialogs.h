// The layer dialog "Folien" (visible and hidden layers of the drawing), the
// layer editor "Folieneditor", and saving and loading layer tables in the
// layer-defaults format; the refresh of the layer dialog and the two
// broadcasts to every layer and line-type menu.
#pragma once

#include <X11/Intrinsic.h>

// Builds "Folien" once, raises it and fills its lists; its shell (null
// without a top level). The shape of a toolkit callback: only the widget
// is read.
Widget dialog_layerselc_Create(Widget parent, XtPointer unused = nullptr,
                               XtPointer unusedToo = nullptr);
// Builds "Folieneditor" once, raises it and fills its list.
void editLTool(Widget widget, XtPointer owner = nullptr, XtPointer unused = nullptr);
// Asks for a file of kind 19 "Folien" and writes the layer table there.
void saveLTool(Widget widget, XtPointer unused = nullptr, XtPointer unusedToo = nullptr);
// Asks for a file of kind 19, loads its layer names and runs the layer
// broadcast.
void loadLTool(Widget widget, XtPointer unused = nullptr, XtPointer unusedToo = nullptr);

// The lists of "Folien" and the editor's selection box once built (null
// before).
Widget qmCAD_LayerDialogList(bool hidden);
Widget qmCAD_LayerEditorBox();

// Refreshes the layer dialog when it is open.
void LayerDialog_Refresh(Widget widget, XtPointer clientData, int mode);
// Refresh every layer option menu and every line-type option menu.
void updateAllLayerDialogs();
void updateAllLTypeDialogs();
