// The notebook of the form toolkit: the TabBook widget class (a row of tab
// buttons over a framed page area showing one page at a time) and the two
// convenience functions that build a notebook and its tabs.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

// Resource names and classes; the trailing comma of the callback's name
// and class is part of them.
inline constexpr char XcgNautoManage[] = "autoManage";
inline constexpr char XcgCAutoManage[] = "AutoManage";
inline constexpr char XcgNactivePage[] = "activePage";
inline constexpr char XcgCActivePage[] = "ActivePage";
inline constexpr char XcgNnewPageCallback[] = "newPageCallback,";
inline constexpr char XcgCNewPageCallback[] = "NewPageCallback,";
// Constraint resources of the pages.
inline constexpr char XcgNresizeChild[] = "resizeChild";
inline constexpr char XcgCResizeChild[] = "ResizeChild";
inline constexpr char XcgNanchorChild[] = "anchorChild";
inline constexpr char XcgCAnchorChild[] = "AnchorChild";

// Reasons of the new-page callbacks.
inline constexpr int XcgCR_PAGE_CHANGING = 202;  // before the change; may cancel
inline constexpr int XcgCR_PAGE_CHANGED = 203;   // after it

struct XcgTabBookCallbackStruct {
  std::int32_t reason;
  XEvent* event;
  std::int32_t previousPage;  // 0 in the first call after creation
  std::int32_t newPage;       // 0 when the widget is none of the tabs
  Widget tab;                 // null in the first call
  std::uint8_t cancel;        // set by a reason-202 callback to refuse the change
  std::int32_t reserved[2];
};

extern WidgetClass xcgTabBookWidgetClass;

// Makes the page active as if its tab had been pressed (bit 0 of flags: no
// callbacks); before the first layout only stores the number. 1 when the
// page is active or stored, 0 when no tab has that number.
int XcgTabBookSetActivePage(Widget notebook, int page, int flags);
// The active page's number.
int XcgTabBookGetActivePage(Widget notebook);
// The widget of the active page, or null.
Widget XcgTabBookGetActivePageWidget(Widget notebook);
// Maps and raises (map true) or unmaps the tab with that number; 1 when it
// exists. Before the first layout 0, changing nothing.
int XcgTabBookMapPage(Widget notebook, int page, Boolean map);
// The four functions above abort the process (SIGABRT) for a widget that is
// not exactly of the TabBook class.

// An unmanaged TabBook "tab_manager" attached to all sides of the parent
// form; the callback (when given) joins the new-page callbacks.
Widget qmVw_NotebookManager(Widget parent, XtCallbackProc callback, XtPointer clientData);
// Adds a managed tab named and labelled `label`; returns the notebook, in
// which the caller creates the page next.
Widget qmVw_NotebookButton(Widget notebook, const char* label);
// Does nothing; kept for the framework's programs.
void qmVw_RaiseNoteBookTab();
// Makes the pages that hold the widget active, outer notebooks first (as
// if their tabs had been pressed); the number of pages changed.
int qmVw_ShowNotebookPagesOf(Widget widget);
