// The file chooser window: a Motif file-selection box with German labels
// and a table of preview pictures beside it, four files a row. A file
// "stem.ext" shows the picture "stem.xpm" when there is one (a PNG gets one
// made at 80 x 80 first), else a built-in picture. The chooser answers
// through modal_response and the two buffers of the current call.
#include "qm_choosers.h"

#include "chooser_pictures.h"
#include "xbae_ext.h"

#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_images.h"
#include "qm_text.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"

#include <X11/xpm.h>
#include <Xbae/Matrix.h>
#include <Xm/FileSB.h>
#include <Xm/TextF.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A call enters through qmVw_FileSelectionWidget, which builds the window the first time, reuses
// it afterwards, points the view at the caller's buffers and lets showCall run the directory
// search. showPictures then turns the box's file list into table cells, whose records hang in the
// table as user data and own their strings and pixmap. OK in the box and a click on a picture both
// end in answerWith, which fills the buffers and sets modal_response before the caller's callback
// runs. The search has to come before showPictures, because the pictures are taken from the list
// it leaves.
constexpr int kPictureColumns = 4;
constexpr int kPictureRows = 6;
// Ten more than kPreviewSize, so that a scaled preview fits its row with a margin; change the two
// together.
constexpr int kPictureRowHeight = 90;
constexpr int kPreviewSize = 80;
// Gap between the pointer and the near edge of the hover tip, so that the tip does not come to lie
// under the pointer.
constexpr int kTipDistance = 32;
constexpr Dimension kBoxHeight = 500;
constexpr int kTableOffset = 10;
constexpr char kChooserTag[] = "qmVw_FileSelectionWidget";

// What a chooser keeps beside its view: the callbacks of the current build
// and the two built-in pictures of its table.
struct ChooserExtras {
  // Set only when the window is built: a later call that reuses the window still runs the
  // callbacks given then.
  XtCallbackProc okCallback = nullptr;
  XtPointer okData = nullptr;
  XtCallbackProc helpCallback = nullptr;
  // These two belong to the chooser, not to a cell. previewPixmap hands them out without storing
  // them in cell->pixmap, so freeCell cannot free a picture that other cells still show.
  Pixmap noPreview = None;
  Pixmap unreadablePreview = None;
};

std::vector<std::pair<ViewRecord*, ChooserExtras>>& chooserExtras() {
  static std::vector<std::pair<ViewRecord*, ChooserExtras>> extras;
  return extras;
}

// Searches by the view's address and appends an empty entry for a view it does not know. The
// reference points into a vector and goes stale when another new view is added, so fetch it again
// instead of keeping it.
ChooserExtras& extrasOf(ViewRecord* view) {
  for (auto& [owner, extras] : chooserExtras())
    if (owner == view) return extras;
  chooserExtras().emplace_back(view, ChooserExtras{});
  return chooserExtras().back().second;
}

// Copies the text into a chooser buffer, cut at a character boundary.
void copyAnswer(char* buffer, std::string_view text) {
  if (buffer == nullptr) return;
  // One byte stays reserved for the terminator. The real size of the buffer is not known here, so
  // each buffer a caller passes must hold kChooserBufferSize bytes.
  const std::size_t length = utf8CutLength(text.data(), text.size(), kChooserBufferSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// The caller owns the result and has to release it with XmStringFree.
XmString compound(const char* text, char* tag) {
  return XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)), tag);
}

std::string textOfCompound(XmString string) {
  char* text = nullptr;
  // XmStringGetLtoR finds only text under the default tag, whereas compound() tags its strings
  // with the normal font, so strings made in this chooser may need the second way.
  if (string == nullptr || !XmStringGetLtoR(string, XmFONTLIST_DEFAULT_TAG, &text) ||
      text == nullptr) {
    // Texts made with another tag: the first segment.
    text = static_cast<char*>(XmStringUnparse(string, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                              nullptr, 0, XmOUTPUT_ALL));
  }
  // Both ways allocate the text, so it is copied before it is released; XtFree accepts a null
  // pointer when neither way gave one.
  std::string result = qm_field::orEmpty(text);
  XtFree(text);
  return result;
}

// Splits a selection at its last "/" into directory ("./" without one) and
// name, and answers with them when the name is not empty.
bool answerWith(ViewRecord* view, const std::string& selection) {
  // For example "/data/img/a.png" gives "/data/img" and "a.png", while a bare "a.png" gives "./"
  // and "a.png".
  const std::size_t slash = selection.rfind('/');
  const std::string directory = slash == std::string::npos ? "./" : selection.substr(0, slash);
  const std::string name = slash == std::string::npos ? selection : selection.substr(slash + 1);
  // A selection that ends in "/" names no file. Buffers and modal_response then keep their values,
  // and the callers return without closing the window or running the callback.
  if (name.empty()) return false;
  copyAnswer(view->directoryBuffer, directory);
  copyAnswer(view->nameBuffer, name);
  modal_response = kAnswerChosen;
  return true;
}

void unmapChooser(ViewRecord* view) {
  // The window is unmapped, not destroyed, so that the next call can raise it again with all its
  // widgets. A shell that is not realized has no window to unmap.
  if (view->shell != nullptr && XtIsRealized(view->shell)) XtUnmapWidget(view->shell);
}

void chooserOk(Widget widget, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  const auto* data = static_cast<const XmFileSelectionBoxCallbackStruct*>(callData);
  if (view == nullptr || data == nullptr) return;
  if (!answerWith(view, textOfCompound(data->value))) return;
  const ChooserExtras& extras = extrasOf(view);
  // callData is passed on as it came: a file-selection struct here, an Xbae cell struct from
  // pictureChosen. A callback has to take the answer from the buffers, not rely on the type behind
  // this pointer.
  if (extras.okCallback != nullptr) extras.okCallback(widget, extras.okData, callData);
}

void chooserCancel(Widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  unmapChooser(view);
  // The buffers are left as they were, so after a cancel only modal_response tells the caller what
  // happened.
  modal_response = kAnswerCancelled;
}

void chooserHelp(Widget widget, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  const ChooserExtras& extras = extrasOf(view);
  // Help has no data pointer of its own: the callback receives the view where the OK callback
  // receives okData.
  if (extras.helpCallback != nullptr) extras.helpCallback(widget, view, callData);
}

FilePictureCell* cellRecord(Widget table, int row, int column) {
  return static_cast<FilePictureCell*>(qmTbl_GetUserData(table, row, column));
}

void pictureChosen(Widget widget, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  const auto* data = static_cast<const XbaeMatrixSelectCellCallbackStruct*>(callData);
  if (view == nullptr || data == nullptr || data->row < 0 || data->column < 0) return;
  const FilePictureCell* cell = cellRecord(widget, data->row, data->column);
  // Cells behind the last file carry no record. With five files, for instance, columns 1 to 3 of
  // the second row are empty and a click there does nothing.
  if (cell == nullptr || !answerWith(view, cell->path)) return;
  // Closed only once an answer stands, and before the callback, so the chooser is off the screen
  // when the caller's code takes over.
  unmapChooser(view);
  const ChooserExtras& extras = extrasOf(view);
  if (extras.okCallback != nullptr) extras.okCallback(widget, extras.okData, callData);
}

void neverEdit(Widget, XtPointer, XtPointer callData) {
  // Refusing the entry keeps the matrix from opening its edit field over a picture.
  if (auto* data = static_cast<XbaeMatrixEnterCellCallbackStruct*>(callData)) data->doit = False;
}

void ignoreCell(Widget, XtPointer, XtPointer) {}

// The hover tip: the base name of the file under the pointer, beside the
// pointer on the side of the table's middle.
void trackPicture(Widget table, XtPointer client, XtPointer callData) {
  auto* view = static_cast<ViewRecord*>(client);
  const auto* data = static_cast<const XbaeMatrixTrackCellCallbackStruct*>(callData);
  if (view == nullptr || data == nullptr) return;
  ViewField* field = view->fields[0];
  Widget parent = XtParent(table);
  const FilePictureCell* cell =
      data->row >= 0 && data->column >= 0 ? cellRecord(table, data->row, data->column) : nullptr;
  if (cell == nullptr) {
    qmVw_FlyingTip(field, parent, "", "", 0);
    return;
  }
  Widget tip = qmVw_FlyingTip(field, parent, qm_LangTrans("Eintrag"), cell->baseName, 1);
  if (tip == nullptr) return;
  const Pixel white = fn_getcolor("white");
  const Pixel text = fn_getforegroundcolor(white, nullptr);
  // Colours the tip from the outside in, following the first child at each level. The walk ends at
  // a widget without children or at one that is not composite, which has no XmNchildren to ask
  // for.
  for (Widget part = tip; part != nullptr;) {
    XtVaSetValues(part, XmNbackground, white, XmNforeground, text, nullptr);
    WidgetList children = nullptr;
    Cardinal count = 0;
    if (!XtIsComposite(part)) break;
    XtVaGetValues(part, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    part = count > 0 ? children[0] : nullptr;
  }
  Position tableX = 0, tableY = 0;
  Dimension tableWidth = 0, tableHeight = 0, tipWidth = 0, tipHeight = 0;
  XtVaGetValues(table, XmNx, &tableX, XmNy, &tableY, XmNwidth, &tableWidth, XmNheight,
                &tableHeight, nullptr);
  XtVaGetValues(tip, XmNwidth, &tipWidth, XmNheight, &tipHeight, nullptr);
  // Pointer positions count from the table's corner. In a table 400 wide with a tip 80 wide, a
  // pointer at 300 puts the tip at 300 - 80 - 32 = 188, and a pointer at 100 puts it at 100 + 32 =
  // 132.
  const int x = data->pointer_x > tableWidth / 2 ? data->pointer_x - tipWidth - kTipDistance
                                                  : data->pointer_x + kTipDistance;
  const int y = data->pointer_y > tableHeight / 2 ? data->pointer_y - tipHeight - kTipDistance
                                                   : data->pointer_y + kTipDistance;
  // The offsets count from the parent form, so the table's own position is added to the place
  // found within the table.
  XtVaSetValues(tip, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, tableX + x,
                XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, tableY + y, nullptr);
}

// --- Pictures -----------------------------------------------------------------

// The picture as a pixmap, the colour "None" drawn white; None when no
// pixmap can be made.
Pixmap whiteBackedPixmap(Widget table, XpmImage* image) {
  // An entry without a name is matched by its colour value. Transparent parts thus get a real
  // pixel, and the mask, if one is made, can be dropped below.
  XpmColorSymbol none = {nullptr, const_cast<char*>("None"),
                         static_cast<Pixel>(fn_getcolor("white"))};
  XpmAttributes attributes{};
  attributes.colorsymbols = &none;
  attributes.numsymbols = 1;
  attributes.valuemask = XpmColorSymbols;
  Display* display = XtDisplay(table);
  Pixmap pixmap = None, mask = None;
  // The root window only supplies screen and depth, so this also works while the table has no
  // window yet, as during buildChooser. The caller owns the pixmap.
  const int status = XpmCreatePixmapFromXpmImage(display, RootWindowOfScreen(XtScreen(table)),
                                                 image, &pixmap, &mask, &attributes);
  if (mask != None) XFreePixmap(display, mask);
  XpmFreeAttributes(&attributes);
  if (status < 0 && pixmap != None) {  // negative: an error, positive: a warning
    XFreePixmap(display, pixmap);
    pixmap = None;
  }
  return pixmap;
}

Pixmap builtInPicture(Widget table, const char* const* data) {
  XpmImage image{};
  if (XpmCreateXpmImageFromData(const_cast<char**>(data), &image, nullptr) != XpmSuccess)
    return None;
  // The pixmap lives in the X server and does not need the decoded image, which can therefore be
  // freed at once.
  const Pixmap pixmap = whiteBackedPixmap(table, &image);
  XpmFreeXpmImage(&image);
  return pixmap;
}

void freeCell(Widget table, FilePictureCell* cell) {
  if (cell == nullptr) return;
  if (cell->pixmap != None) XFreePixmap(XtDisplay(table), cell->pixmap);
  // XtFree matches the XtNewString and XtCalloc calls in newCell. The strings go before the
  // record, which holds the pointers to them.
  XtFree(cell->path);
  XtFree(cell->preview);
  XtFree(cell->baseName);
  XtFree(reinterpret_cast<char*>(cell));
}

void clearPictures(Widget table) {
  const int rows = qmTbl_GetNumRows(table);
  // The table holds the lasting pointers to the records, so they have to be freed while the rows
  // still exist; dropping the rows first would lose them.
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < kPictureColumns; ++column) {
      freeCell(table, cellRecord(table, row, column));
      // Cleared so that a later lookup, by a click or the hover tip, cannot find the freed record.
      qmTbl_SetUserData(table, row, column, nullptr);
      qmTbl_SetPixmap(table, row, column, XmUNSPECIFIED_PIXMAP, XmUNSPECIFIED_PIXMAP);
    }
  qmTbl_SetNumRows(table, 0);
}

bool isEmptyFile(const std::string& path) {
  struct stat info {};
  // A file that cannot be examined counts as empty, so a missing preview and one of zero length
  // are treated alike.
  return ::stat(path.c_str(), &info) != 0 || info.st_size == 0;
}

// The preview of the cell read once: its pixmap, or the built-in picture
// for a file that is no XPM picture; a picture that reads but gives no
// pixmap is reported and, unless it is a listed file, deleted.
Pixmap previewPixmap(Widget table, FilePictureCell* cell, const ChooserExtras& extras,
                     const std::set<std::string>& listed) {
  if (::access(cell->preview, R_OK) != 0) return extras.noPreview;
  XpmImage image{};
  XpmInfo info{};
  if (XpmReadFileToXpmImage(cell->preview, &image, &info) != XpmSuccess)
    return extras.unreadablePreview;
  const Pixmap pixmap = whiteBackedPixmap(table, &image);
  // The size has to be read before XpmFreeXpmImage, since the cell needs it afterwards.
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  XpmFreeXpmImage(&image);
  XpmFreeXpmInfo(&info);
  if (pixmap == None) {
    std::printf("%s\n",
                _gtprintf(qm_LangTrans("Das XPM-Bild %s ist defekt oder hat ein falsches "
                                       "internes Format."),
                          cell->preview));
    std::fflush(stdout);
    // With the broken preview gone, the next showPictures can make a new one for a PNG, because a
    // missing file passes its isEmptyFile test. A preview path that the box itself lists is one of
    // the files on offer and stays.
    if (listed.count(cell->preview) == 0) ::unlink(cell->preview);
    return None;
  }
  cell->width = width;
  cell->height = height;
  cell->pixmap = pixmap;
  return pixmap;
}

FilePictureCell* newCell(const std::string& path, const std::string& preview) {
  // XtCalloc zeroes the record, so pixmap starts as None and freeCell can release a cell whose
  // preview was not loaded. The record passes to the table once it is set as user data.
  auto* cell = reinterpret_cast<FilePictureCell*>(XtCalloc(1, sizeof(FilePictureCell)));
  cell->path = XtNewString(path.c_str());
  cell->preview = XtNewString(preview.c_str());
  const std::size_t slash = path.rfind('/');
  cell->baseName = XtNewString(path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  return cell;
}

std::vector<std::string> listedFiles(Widget box) {
  XmStringTable items = nullptr;
  int count = 0;
  // The item array stays the property of the box and is not freed here, unlike the XmNdirectory
  // string below, which Motif hands out as a copy.
  XtVaGetValues(box, XmNfileListItems, &items, XmNfileListItemCount, &count, nullptr);
  std::vector<std::string> files;
  files.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  std::string directory;
  XmString shown = nullptr;
  XtVaGetValues(box, XmNdirectory, &shown, nullptr);
  directory = textOfCompound(shown);
  XmStringFree(shown);
  if (!directory.empty() && directory.back() != '/') directory += '/';
  for (int i = 0; i < count; ++i) {
    std::string file = textOfCompound(items[i]);
    // Items can be full paths or bare names. With the directory "/data", the item "a.png" becomes
    // "/data/a.png", and "/data/a.png" stays as it is.
    files.push_back(!file.empty() && file.front() == '/' ? file : directory + file);
  }
  return files;
}

void showPictures(ViewRecord* view) {
  Widget box = view->fileSelectionBox;
  Widget table = view->pictureTable;
  if (box == nullptr || table == nullptr) return;
  Boolean valid = False;
  XtVaGetValues(box, XmNdirectoryValid, &valid, nullptr);
  // While the box shows no valid directory, the pictures of the last good one stay in place.
  if (!valid) return;
  const std::vector<std::string> files = listedFiles(box);
  // Lets previewPixmap check whether a preview path is itself a file the user can choose, before
  // it deletes anything.
  const std::set<std::string> listed(files.begin(), files.end());
  const ChooserExtras& extras = extrasOf(view);
  // Repainting is off while old pixmaps are freed and new ones set, so the table does not draw
  // from a half-filled state.
  qmTbl_Repaint(table, false);
  clearPictures(table);
  for (std::size_t n = 0; n < files.size(); ++n) {
    const std::string& path = files[n];
    // Files fill the table row by row: with four columns, n = 5 lands in row 1, column 1.
    const int row = static_cast<int>(n / kPictureColumns);
    const int column = static_cast<int>(n % kPictureColumns);
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // The dot must lie behind the last slash. In "/a.b/readme" the dot is at 2 and the last slash
    // at 4, so the file counts as having no extension.
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    FilePictureCell* cell = nullptr;
    Pixmap pixmap = extras.noPreview;
    if (hasDot) {
      const std::string preview = path.substr(0, dot) + ".xpm";
      // The comparison is exact, so "PNG" in capitals is not converted. A preview that already has
      // content is used as it is, so a PNG is not scaled again at each refresh.
      if (path.compare(dot + 1, std::string::npos, "png") == 0 && isEmptyFile(preview) &&
          !isEmptyFile(path))
        qm_ScalePngFile2NewXpm(path.c_str(), preview.c_str(), kPreviewSize, kPreviewSize);
      cell = newCell(path, preview);
      // Hung in the table before the preview is read, so that clearPictures finds and frees the
      // record whatever the reading gives.
      qmTbl_SetUserData(table, row, column, cell);
      pixmap = previewPixmap(table, cell, extras, listed);
    } else {
      // Without an extension there is no stem to derive a preview from. The path fills both
      // members, no picture is read, and the shared noPreview picture is shown.
      cell = newCell(path, path);
      qmTbl_SetUserData(table, row, column, cell);
    }
    // None means a defective preview or a built-in picture that could not be made. The cell then
    // shows no picture but can still be chosen, since its record is set.
    if (pixmap != None) qmTbl_SetPixmap(table, row, column, pixmap, XmUNSPECIFIED_PIXMAP);
  }
  // An empty directory still gets one blank row, so the table is not left without rows.
  if (files.empty()) qmTbl_SetNumRows(table, 1);
  for (int row = 0; row < qmTbl_GetNumRows(table); ++row)
    qmTbl_SetRowHeight(table, row, kPictureRowHeight);
  qmTbl_Repaint(table, true);
}

// --- Building -----------------------------------------------------------------

void setRenderTables(Widget box) {
  XmRenderTable table = qmVw_RenderTable();
  if (table == nullptr) return;
  XtVaSetValues(box, XmNbuttonRenderTable, table, XmNlabelRenderTable, table,
                XmNtextRenderTable, table, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) XtVaSetValues(children[i], XmNrenderTable, table, nullptr);
  // The lists sit in scrolled windows: they took their fonts when made.
  for (const unsigned char child : {XmDIALOG_LIST, XmDIALOG_DIR_LIST})
    if (Widget list = XmFileSelectionBoxGetChild(box, child))
      XtVaSetValues(list, XmNrenderTable, table, nullptr);
}

Widget createBox(ViewRecord* view, Widget group, const char* widgetName, const char* helpLabel) {
  struct Label {
    const char* resource;
    const char* text;
  };
  const Label labels[] = {
      {XmNfileListLabelString, "Dateien"}, {XmNdirListLabelString, "Verzeichnisse"},
      {XmNfilterLabelString, "Vorgabe"},   {XmNselectionLabelString, "Eingabe"},
      {XmNokLabelString, "OK"},            {XmNapplyLabelString, "Aktuell"},
      {XmNcancelLabelString, "Ende"},
  };
  WidgetArgs args;
  args.renderTable().set(XmNheight, kBoxHeight);
  // Collects the strings so that they live until the widget has been created. The box keeps its
  // own copies, so they are freed right after.
  std::vector<XmString> made;
  for (const Label& label : labels) {
    made.push_back(compound(qm_LangTrans(label.text), qm_GetNormalFont()));
    args.set(label.resource, made.back());
  }
  made.push_back(compound(helpLabel, qm_GetNormalFont()));
  args.set(XmNhelpLabelString, made.back());
  args.toForm(FormSide::left).toForm(FormSide::top).toForm(FormSide::bottom);
  Widget box = XtCreateManagedWidget(widgetName != nullptr ? widgetName : "fileselection",
                                     xmFileSelectionBoxWidgetClass, group, args.list(),
                                     args.count());
  for (XmString string : made) XmStringFree(string);
  setRenderTables(box);
  for (const unsigned char entry : {XmDIALOG_TEXT, XmDIALOG_FILTER_TEXT})
    qmVw_RefuseControlCharacters(XmFileSelectionBoxGetChild(box, entry));
  // Apply changes the file list, so the pictures have to be read anew from it.
  XtAddCallback(box, XmNapplyCallback, qmVw_RefreshFilePictures, view);
  XtAddCallback(box, XmNcancelCallback, chooserCancel, view);
  XtAddCallback(box, XmNokCallback, chooserOk, view);
  XtAddCallback(box, XmNhelpCallback, chooserHelp, view);
  return box;
}

Widget createPictureTable(ViewRecord* view, Widget group, Widget box) {
  short widths[kPictureColumns];
  for (short& width : widths) width = 8;
  WidgetArgs args;
  XmFontList font = xbae_ext::coreFontList(group);
  args.set(XmNrenderTable, font).set(XmNfontList, font).set(XmNlabelFont, font);
  args.set(XmNrows, kPictureRows).set(XmNcolumns, kPictureColumns);
  args.set(XmNvisibleRows, kPictureRows).set(XmNvisibleColumns, kPictureColumns);
  args.set(XmNcolumnWidths, widths).set(XmNgridType, XmGRID_NONE);
  args.set(XmNcellShadowThickness, 1).set(XmNcellHighlightThickness, 1);
  // The box is tied to the left, top and bottom and keeps its own width. The table is tied to the
  // other side and to the box, so extra window width goes to the pictures. This needs the box to
  // exist first.
  args.toForm(FormSide::right).toForm(FormSide::top).toForm(FormSide::bottom);
  args.toWidget(FormSide::left, box).offset(FormSide::left, kTableOffset);
  Widget table = XtCreateManagedWidget("table", xbaeMatrixWidgetClass, group, args.list(),
                                       args.count());
  // Replaces the matrix's own binding for a press of button 1, so that a single click selects the
  // cell and reaches pictureChosen.
  XtOverrideTranslations(table, XtParseTranslationTable(":<Btn1Down>: SelectCell(cell)"));
  XtAddCallback(table, XmNenterCellCallback, neverEdit, view);
  XtAddCallback(table, XmNselectCellCallback, pictureChosen, view);
  XtAddCallback(table, XmNtrackCellCallback, trackPicture, view);
  XtAddCallback(table, XmNlabelActivateCallback, ignoreCell, view);
  XtAddCallback(table, XmNtraverseCellCallback, ignoreCell, view);
  XtAddCallback(table, XmNleaveCellCallback, ignoreCell, view);
  return table;
}

void buildChooser(Widget parent, ViewRecord* view, const char* widgetName,
                  const char* helpLabel) {
  Widget form = qmVw_ContainerInit(parent, qm_LangTrans("Auswahl"), view, kContainerDialog);
  Widget group = qmVw_Group(form);
  view->fileSelectionBox = createBox(view, group, widgetName, helpLabel);
  view->pictureTable = createPictureTable(view, group, view->fileSelectionBox);
  ChooserExtras& extras = extrasOf(view);
  // Made after the table, whose display and screen they need, and before showCall fills the first
  // cells with them.
  extras.noPreview = builtInPicture(view->pictureTable, chooser_pictures::kNoPreview);
  extras.unreadablePreview =
      builtInPicture(view->pictureTable, chooser_pictures::kUnreadablePreview);
  ViewField* field = view->fields[view->lastFieldIndex];
  field->widget = view->fileSelectionBox;
  field->wtyp = WTYP_FILESELECTION;
  // qmVw_AddItem takes the address of a view pointer; handing it a copy keeps the pointer used
  // below unchanged.
  ViewRecord* built = view;
  qmVw_AddItem(&built, kChooserTag);
  XtManageChild(group);
  qmVw_ContainerFinish(parent, form, view);
}

void showCall(ViewRecord* view, const char* title, const char* directory, const char* name,
              const char* pattern) {
  qm_field::fillTerminated(view->title, title);
  if (view->shell != nullptr) qmVw_SetWindowTitle(view->shell, view->title);
  XmString dir = compound(directory, qm_GetNormalFont());
  XmString mask = compound(pattern, qm_GetNormalFont());
  XmString heading = compound(title, qm_GetNormalFont());
  XtVaSetValues(view->fileSelectionBox, XmNdirectory, dir, XmNpattern, mask, XmNdialogTitle,
                heading, nullptr);
  XmStringFree(dir);
  XmStringFree(mask);
  XmStringFree(heading);
  // No mask is passed, so the search works with the directory and pattern just set. Asking for it
  // explicitly also refreshes the list when a reused window gets the same directory again.
  XmFileSelectionDoSearch(view->fileSelectionBox, nullptr);
  if (name != nullptr && name[0] != '\0') {
    // The proposed name, in the folder the box shows.
    Widget text = XmFileSelectionBoxGetChild(view->fileSelectionBox, XmDIALOG_TEXT);
    // Set after the search, which can rewrite the text field. "/data" and "a.png" give
    // "/data/a.png", and "/data/" gets no second slash. Without a directory the name stands alone,
    // which answerWith later splits into "./" and the name.
    std::string proposal = qm_field::orEmpty(directory);
    if (!proposal.empty() && proposal.back() != '/') proposal += '/';
    proposal += name;
    if (text != nullptr) XmTextFieldSetString(text, const_cast<char*>(proposal.c_str()));
  }
  showPictures(view);
}

}  // namespace

void qmVw_RefreshFilePictures(Widget, XtPointer client, XtPointer) {
  if (auto* view = static_cast<ViewRecord*>(client)) showPictures(view);
}

// directory and name work both ways: they propose the start and receive the answer. The view keeps
// the pointers and the callbacks write through them later, so the buffers must outlive the
// chooser's use. widgetName, modal, helpLabel and the callbacks count only in the call that builds
// the window.
Widget qmVw_FileSelectionWidget(Widget parent, ViewRecord** view, const char* widgetName,
                                const char* title, char* directory, char* name,
                                const char* pattern, XtCallbackProc okCallback,
                                XtPointer okData, XtCallbackProc helpCallback, int,
                                const char* helpLabel, unsigned char modal,
                                unsigned char writable) {
  if (view == nullptr) return nullptr;
  if ((*view == nullptr || (*view)->shell == nullptr)) {
    if (!qm_AllocCBMemory(view, nullptr, kChooserTag)) return nullptr;
    (*view)->modal = modal;
    // Checked before any widget is made: with a null or unreachable directory no box is built and
    // the callbacks are not recorded.
    if (directory == nullptr ||
        !isDirReachable(kChooserTag, qm_field::orEmpty(name), directory, "", writable != 0,
                        kChooserBufferSize))
      return (*view)->shell;
    ChooserExtras& extras = extrasOf(*view);
    extras.okCallback = okCallback;
    extras.okData = okData;
    extras.helpCallback = helpCallback;
    buildChooser(parent, *view, widgetName, helpLabel);
  }
  ViewRecord* chooser = *view;
  if (chooser->fileSelectionBox == nullptr) return chooser->shell;
  // Renewed on every call that gets this far, so a reused window answers into the buffers of the
  // latest caller.
  chooser->directoryBuffer = directory;
  chooser->nameBuffer = name;
  showCall(chooser, title, directory, name, pattern);
  // The view's modal value is 0 only while qmVw_RaiseView runs, so the raise sees a chooser that
  // is not modal; the kept value is put back right after.
  const unsigned char keptModal = chooser->modal;
  chooser->modal = 0;
  qmVw_RaiseView(parent, chooser, nullptr);
  chooser->modal = keptModal;
  return chooser->shell;
}
