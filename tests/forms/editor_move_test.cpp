// The cell editor's own move (xbae_ext::editCell) on real Xbae matrices:
// twin matrices, one moved by XbaeMatrixEditCell and one by editCell, end
// alike after every step (current cell, editor geometry, window, value,
// colours, insertion position, selection, callbacks, cell values, pixels),
// and a move within a column of a focused grid asks the X server nothing.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"
#include "program_driver.h"

#include "xbae_ext.h"

#include <Xbae/Matrix.h>
#include <Xbae/MatrixP.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>
#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Helpers of this file in a namespace of their own (the unity build joins
// files of the test program).
namespace editor_move_test {
long editorMoveTreeQueries = 0;
}  // namespace editor_move_test

// Motif's focus check asks the X server for a window's children; this
// definition in the test program counts the questions and hands on to Xlib's.
extern "C" Status XQueryTree(Display* display, Window window, Window* root, Window* parent,
                             Window** children, unsigned int* count) {
  using Query = Status (*)(Display*, Window, Window*, Window*, Window**, unsigned int*);
  static const auto next = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XQueryTree"));
  ++editor_move_test::editorMoveTreeQueries;
  return next(display, window, root, parent, children, count);
}

namespace editor_move_test {

// What the editing callbacks do at a step (the same for both twins).
struct StepPlan {
  bool refuseLeave = false;
  const char* leaveValue = nullptr;  // replaces the left cell's text
  Boolean map = True;
  Boolean doit = True;
  Boolean selectText = False;
  int position = -1;
  const char* tag = nullptr;  // the entered cell gets this font tag
};

// One twin's callbacks as they were called during its moves.
struct Recorder {
  explicit Recorder(const StepPlan* stepPlan) : plan(stepPlan) {}
  const StepPlan* plan;
  bool recording = false;
  std::vector<std::string> calls;
};

std::string cellName(int row, int column) {
  return std::to_string(row) + "," + std::to_string(column);
}

void noteLeave(Widget, XtPointer data, XtPointer call) {
  auto* recorder = static_cast<Recorder*>(data);
  auto* leave = static_cast<XbaeMatrixLeaveCellCallbackStruct*>(call);
  if (recorder->recording)
    recorder->calls.push_back("leave " + cellName(leave->row, leave->column) + " \"" +
                              (leave->value != nullptr ? leave->value : "(null)") + "\" " +
                              std::to_string(leave->reason) + (leave->event ? " event" : "") +
                              (leave->doit ? " doit" : ""));
  if (recorder->plan->refuseLeave) leave->doit = False;
  if (recorder->plan->leaveValue != nullptr) leave->value = XtNewString(recorder->plan->leaveValue);
}

void noteEnter(Widget matrix, XtPointer data, XtPointer call) {
  auto* recorder = static_cast<Recorder*>(data);
  auto* enter = static_cast<XbaeMatrixEnterCellCallbackStruct*>(call);
  // auto_fill, convert_case and overwrite_mode belong to XbaeInput editors:
  // Xbae leaves them unset for an XmText.
  if (recorder->recording)
    recorder->calls.push_back(
        "enter " + cellName(enter->row, enter->column) + " reason " +
        std::to_string(enter->reason) + " position " + std::to_string(enter->position) +
        (enter->pattern ? " pattern" : "") + (enter->select_text ? " select" : "") +
        (enter->map ? " map" : "") + (enter->doit ? " doit" : "") + " params " +
        std::to_string(enter->num_params) + (enter->params ? "+" : "") +
        (enter->event ? " event" : ""));
  enter->map = recorder->plan->map;
  enter->doit = recorder->plan->doit;
  enter->select_text = recorder->plan->selectText;
  enter->position = recorder->plan->position;
  if (recorder->plan->tag != nullptr)
    XbaeMatrixSetCellTag(matrix, enter->row, enter->column, const_cast<char*>(recorder->plan->tag));
}

// Column 2 of row 7 shows another text, row 9 another background.
void drawSomeCellsOtherwise(Widget matrix, XtPointer data, XtPointer call) {
  auto* recorder = static_cast<Recorder*>(data);
  auto* cell = static_cast<XbaeMatrixDrawCellCallbackStruct*>(call);
  if (recorder->recording)
    recorder->calls.push_back("draw " + cellName(cell->row, cell->column) + " " +
                              std::to_string(cell->width) + "x" + std::to_string(cell->height) +
                              " type " + std::to_string(cell->type) + " \"" +
                              (cell->string ? cell->string : "(null)") + "\" " +
                              std::to_string(cell->foreground) + "/" +
                              std::to_string(cell->background));
  if (cell->row == 7 && cell->column == 2) cell->string = const_cast<String>("gezeichnet");
  if (cell->row == 9) cell->background = WhitePixelOfScreen(XtScreen(matrix)) ^ 0x000040;
}

void noteVerify(Widget, XtPointer data, XtPointer call) {
  auto* recorder = static_cast<Recorder*>(data);
  auto* verify = static_cast<XmTextVerifyCallbackStruct*>(call);
  if (recorder->recording)
    recorder->calls.push_back("editor verify " + std::to_string(verify->startPos) + "-" +
                              std::to_string(verify->endPos) + " \"" +
                              (verify->text && verify->text->ptr ? verify->text->ptr : "") + "\"");
}

void noteMatrixVerify(Widget, XtPointer data, XtPointer call) {
  auto* recorder = static_cast<Recorder*>(data);
  auto* verify = static_cast<XbaeMatrixModifyVerifyCallbackStruct*>(call);
  if (recorder->recording)
    recorder->calls.push_back("matrix verify " + cellName(verify->row, verify->column));
}

void noteChanged(Widget, XtPointer data, XtPointer) {
  auto* recorder = static_cast<Recorder*>(data);
  if (recorder->recording) recorder->calls.push_back("editor changed");
}

void noteMatrixChanged(Widget, XtPointer data, XtPointer call) {
  auto* recorder = static_cast<Recorder*>(data);
  auto* changed = static_cast<XbaeMatrixValueChangedCallbackStruct*>(call);
  if (recorder->recording)
    recorder->calls.push_back("matrix changed " + cellName(changed->row, changed->column));
}

Widget editorOf(Widget matrix) { return reinterpret_cast<XbaeMatrixWidget>(matrix)->matrix.text_field; }

// Everything of a matrix's editor the user sees or the grid code reads,
// the matrix's cell texts included.
std::string editorState(Widget matrix) {
  const XbaeMatrixPart& part = reinterpret_cast<XbaeMatrixWidget>(matrix)->matrix;
  Widget editor = part.text_field;
  Display* display = XtDisplay(matrix);
  std::string state;
  int row = -1, column = -1;
  XbaeMatrixGetCurrentCell(matrix, &row, &column);
  const auto* cell = reinterpret_cast<XbaeMatrixConstraintsRec*>(editor->core.constraints);
  state += "cell " + cellName(row, column) + " attached " + cellName(cell->row, cell->column) +
           (part.text_field_is_mapped ? " shown" : " hidden") + " font tag " +
           std::to_string(part.current_text_qtag) + "\n";
  state += "widget " + std::to_string(editor->core.x) + "," + std::to_string(editor->core.y) + " " +
           std::to_string(editor->core.width) + "x" + std::to_string(editor->core.height) + "+" +
           std::to_string(editor->core.border_width) + "\n";
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, XtWindow(editor), &root, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, XtWindow(editor), &attributes);
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(display, XtWindow(editor), XtWindow(matrix), 0, 0, &x, &y, &child);
  const std::string in = parent == XtWindow(part.center_clip) ? "centre clip"
                         : parent == XtWindow(matrix)         ? "matrix"
                                                              : "elsewhere";
  state += "window in " + in + " at " + std::to_string(attributes.x) + "," +
           std::to_string(attributes.y) + " (" + std::to_string(x) + "," + std::to_string(y) +
           " in the matrix) " + std::to_string(attributes.width) + "x" +
           std::to_string(attributes.height) +
           (attributes.map_state == IsViewable ? " viewable" : " not viewable") + "\n";
  char* value = XmTextGetString(editor);
  XmTextPosition left = 0, right = 0;
  const bool selected = XmTextGetSelectionPosition(editor, &left, &right);
  state += "value \"" + std::string(value) + "\" insertion " +
           std::to_string(XmTextGetInsertionPosition(editor)) + " top " +
           std::to_string(XmTextGetTopCharacter(editor)) +
           (selected ? " selected " + std::to_string(left) + "-" + std::to_string(right) : "") + "\n";
  XtFree(value);
  Pixel background = 0, foreground = 0;
  Boolean editable = False, cursorShown = False;
  int maxLength = 0;
  XtCallbackList verifies = nullptr;
  XtVaGetValues(editor, XmNbackground, &background, XmNforeground, &foreground, XmNeditable,
                &editable, XmNcursorPositionVisible, &cursorShown, XmNmaxLength, &maxLength,
                XmNmodifyVerifyCallback, &verifies, nullptr);
  int verifyCount = 0;
  for (; verifies != nullptr && verifies->callback != nullptr; ++verifies) ++verifyCount;
  state += "colours " + std::to_string(foreground) + "/" + std::to_string(background) +
           (editable ? " editable" : " read-only") + (cursorShown ? " cursor" : " no cursor") +
           " max " + std::to_string(maxLength) + " verifiers " + std::to_string(verifyCount) + "\n";
  for (int r = 0; r < XbaeMatrixNumRows(matrix); ++r)
    for (int c = 0; c < XbaeMatrixNumColumns(matrix); ++c) {
      const char* text = XbaeMatrixGetCell(matrix, r, c);
      const std::string set = "Zeile " + std::to_string(r) + "/" + std::to_string(c);
      if (text != nullptr && text != set) state += "[" + cellName(r, c) + " " + text + "]";
    }
  return state;
}

// The pixels of a widget's window as the X server shows it (its inferiors
// included).
std::vector<unsigned long> shownPixels(Widget widget) {
  XImage* image = XGetImage(XtDisplay(widget), XtWindow(widget), 0, 0, widget->core.width,
                            widget->core.height, AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  if (image == nullptr) return pixels;
  for (int y = 0; y < widget->core.height; ++y)
    for (int x = 0; x < widget->core.width; ++x) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

// shownPixels with the band of the editor's insertion cursor left out: how
// Motif draws the cursor depends on the focus moves before (each twin
// takes the focus from the other), not on where the editor is.
std::vector<unsigned long> shownPixelsBesideTheCursor(Widget matrix) {
  std::vector<unsigned long> pixels = shownPixels(matrix);
  Widget editor = editorOf(matrix);
  Position x = 0, y = 0;
  int left = 0, top = 0;
  Window child = None;
  if (pixels.empty() || !XtIsRealized(editor) ||
      !XmTextPosToXY(editor, XmTextGetInsertionPosition(editor), &x, &y) ||
      !XTranslateCoordinates(XtDisplay(matrix), XtWindow(editor), XtWindow(matrix), 0, 0, &left,
                             &top, &child))
    return pixels;
  const int width = matrix->core.width;
  const int height = static_cast<int>(pixels.size()) / width;
  for (int row = std::max(top, 0); row < std::min(top + editor->core.height, height); ++row)
    for (int column = std::max(left + x - 4, 0); column <= std::min(left + x + 4, width - 1); ++column)
      pixels[static_cast<std::size_t>(row * width + column)] = 0;
  return pixels;
}

// Where two images of a width differ: the count and the bounding box.
std::string differingArea(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b,
                          int width) {
  int left = width, top = -1, right = -1, bottom = -1, count = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    if (count++ == 0) top = y;
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = y;
  }
  return std::to_string(count) + " pixels in " + std::to_string(left) + "," + std::to_string(top) +
         " to " + std::to_string(right) + "," + std::to_string(bottom);
}

using MatrixSetup = std::function<void(Widget matrix)>;

class EditorMove : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    top_ = talvo_test::openFrameTopLevel("talvo", 1000, 420);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, top_, nullptr);
  }

  // A matrix of 30 rows and 3 columns with texts, 4 rows in view, right of
  // `left` (or at the form's left), set up by `setup`.
  Widget twin(const char* name, Widget left, Recorder* recorder, const MatrixSetup& setup) {
    Widget matrix = XtVaCreateManagedWidget(
        name, xbaeMatrixWidgetClass, form_, XmNrenderTable, fonts(), XmNfontList, fonts(),
        XmNcolumns, 3, XmNrows, 30, XmNvisibleRows, 4,
        XmNleftAttachment, left != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNleftWidget, left,
        XmNleftOffset, 10, nullptr);
    for (int row = 0; row < 30; ++row)
      for (int column = 0; column < 3; ++column)
        XbaeMatrixSetCell(matrix, row, column,
                          const_cast<char*>(("Zeile " + std::to_string(row) + "/" +
                                             std::to_string(column))
                                                .c_str()));
    XbaeMatrixSetCell(matrix, 15, 0,
                      const_cast<char*>("ein sehr langer Text, der weit über die Zelle hinausreicht"));
    setup(matrix);
    XtAddCallback(matrix, XmNleaveCellCallback, noteLeave, recorder);
    XtAddCallback(matrix, XmNenterCellCallback, noteEnter, recorder);
    XtAddCallback(matrix, XmNmodifyVerifyCallback, noteMatrixVerify, recorder);
    XtAddCallback(matrix, XmNvalueChangedCallback, noteMatrixChanged, recorder);
    Widget editor = editorOf(matrix);
    XtAddCallback(editor, XmNmodifyVerifyCallback, noteVerify, recorder);
    XtAddCallback(editor, XmNvalueChangedCallback, noteChanged, recorder);
    XtVaSetValues(editor, XmNblinkRate, 0, nullptr);  // a steady insertion cursor
    // As in the program: a scroll's unmap and map of the editor keep the
    // focus where it is (else Motif may hand it to the twin meanwhile).
    xbae_ext::installKeys(matrix);
    return matrix;
  }

  // Core fonts (Xbae draws no others): the default and one tagged "fett".
  XmFontList fonts() {
    if (fonts_ != nullptr) return fonts_;
    for (const char* tag : {static_cast<const char*>(XmFONTLIST_DEFAULT_TAG), "fett"}) {
      XmFontListEntry entry = XmFontListEntryLoad(XtDisplay(top_), const_cast<char*>("fixed"),
                                                  XmFONT_IS_FONT, const_cast<char*>(tag));
      fonts_ = XmFontListAppendEntry(fonts_, entry);
      XmFontListEntryFree(&entry);
    }
    return fonts_;
  }

  const talvo_test::PrivateDisplay ownDisplay_;
  XmFontList fonts_ = nullptr;
  Widget top_ = nullptr;
  Widget form_ = nullptr;
};

struct Step {
  const char* what;
  int row, column;
  StepPlan plan;
  const char* typed = nullptr;  // typed into the editor before the move
};

// Every step moved both ways ends alike, for matrices set up in several
// ways: plain, filled with labels and shadows, coloured rows and editor,
// draw-cell callbacks, column lengths.
TEST_F(EditorMove, TheOwnMoveEndsAsXbaeMatrixEditCell) {
  struct Case {
    const char* what;
    MatrixSetup setup;
    bool drawCallback = false;
  };
  const Case cases[] = {
      {"plain", [](Widget) {}},
      {"filled, labelled, shadowed",
       [](Widget m) {
         static String rowLabels[30];
         static String columnLabels[] = {const_cast<String>("A"), const_cast<String>("B"),
                                         const_cast<String>("C")};
         for (auto& label : rowLabels) label = const_cast<String>("Nr");
         XtVaSetValues(m, XmNfill, True, XmNhorzFill, True, XmNrowLabels, rowLabels,
                       XmNcolumnLabels, columnLabels, XmNcellShadowThickness, 2,
                       XmNcellMarginWidth, 4, XmNcellMarginHeight, 3, XmNwidth, 420, nullptr);
       }},
      {"coloured rows and editor",
       [](Widget m) {
         const Pixel black = BlackPixelOfScreen(XtScreen(m));
         const Pixel white = WhitePixelOfScreen(XtScreen(m));
         XtVaSetValues(m, XmNaltRowCount, 1, XmNevenRowBackground, white, XmNoddRowBackground,
                       black ^ 0x404040, XmNtextBackground, white ^ 0x002000, nullptr);
         XbaeMatrixSetCellColor(m, 2, 0, white ^ 0x800000);
         XbaeMatrixSetCellBackground(m, 4, 1, black ^ 0x000080);
       }},
      {"draw-cell callbacks and cell backgrounds",
       [](Widget m) {
         XtVaSetValues(m, "textBackgroundIsCell", True, nullptr);
         XbaeMatrixSetCellBackground(m, 3, 1, BlackPixelOfScreen(XtScreen(m)) ^ 0x200000);
       },
       true},
      {"column lengths and scrolled sideways",
       [](Widget m) {
         static int lengths[] = {0, 5, 40};
         XtVaSetValues(m, XmNcolumnMaxLengths, lengths, XmNvisibleColumns, 2, nullptr);
       }},
  };
  const Step steps[] = {
      {"the first cell", 0, 0, {}},
      {"the next row", 1, 0, {}},
      {"two rows on", 3, 0, {}},
      {"the last column", 3, 2, {}},
      {"another row and column", 4, 1, {}},
      {"a text typed reaches the cell left", 5, 1, {}, "getippt"},
      {"a leave that replaces the text", 6, 1, {false, "ersetzt"}},
      {"a refused leave keeps the cell", 8, 1, {true}},
      {"a move after the refusal", 7, 2, {}},
      {"the text selected", 8, 2, {false, nullptr, True, True, True}},
      {"an insertion position", 9, 1, {false, nullptr, True, True, False, 3}},
      {"a position past the end", 10, 1, {false, nullptr, True, True, False, 99}},
      {"a read-only cell", 11, 0, {false, nullptr, True, False}},
      {"editable again", 12, 0, {}},
      {"map off, doit on", 13, 1, {false, nullptr, False, True}},
      {"map and doit off hide the editor", 14, 1, {false, nullptr, False, False}},
      {"from the hidden editor", 14, 0, {}},
      {"a long text", 15, 0, {}},
      {"after the long text", 16, 0, {}, "x"},
      {"the entered cell tagged with another font", 17, 0,
       {false, nullptr, True, True, False, -1, "fett"}},
      {"from the tagged cell", 18, 0, {}},
      {"a row out of view below", 25, 2, {}},
      {"a row out of view above", 2, 1, {}},
      {"back to the first cell", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepPlan plan;
    Recorder xbae(&plan), own(&plan);
    Widget viaXbae = twin("xbae", nullptr, &xbae, c.setup);
    Widget viaOwn = twin("own", viaXbae, &own, c.setup);
    if (c.drawCallback) {
      XtAddCallback(viaXbae, XmNdrawCellCallback, drawSomeCellsOtherwise, &xbae);
      XtAddCallback(viaOwn, XmNdrawCellCallback, drawSomeCellsOtherwise, &own);
    }
    talvo_test::settle(top_);
    // Questions to the X server Xbae asks and the own move does not (each
    // shown editor moved without a scroll saves two or three).
    long questionsSaved = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      plan = step.plan;
      // Each read right after its move: the other twin's move takes the
      // focus and the selection.
      std::vector<unsigned long> pixels[2];
      std::string states[2];
      long queries[2] = {0, 0};
      int index = 0;
      for (auto [matrix, recorder] : {std::pair{viaXbae, &xbae}, std::pair{viaOwn, &own}}) {
        if (step.typed != nullptr) XmTextSetString(editorOf(matrix), const_cast<char*>(step.typed));
        // The grid has the focus, as when its user moves in it.
        if (reinterpret_cast<XbaeMatrixWidget>(matrix)->matrix.text_field_is_mapped) {
          XmProcessTraversal(editorOf(matrix), XmTRAVERSE_CURRENT);
          talvo_test::settle(top_);
        }
        recorder->calls.clear();
        recorder->recording = true;
        const long before = editorMoveTreeQueries;
        if (matrix == viaXbae)
          XbaeMatrixEditCell(matrix, step.row, step.column);
        else
          xbae_ext::editCell(matrix, step.row, step.column);
        queries[index] = editorMoveTreeQueries - before;
        recorder->recording = false;
        talvo_test::settle(top_);
        EXPECT_EQ(XmGetFocusWidget(top_), editorOf(matrix)) << "the focus left the editor";
        states[index] = editorState(matrix);
        pixels[index++] = shownPixelsBesideTheCursor(matrix);
      }
      EXPECT_EQ(states[1], states[0]);
      EXPECT_LE(queries[1], queries[0]) << "the own move asked the X server more";
      questionsSaved += queries[0] - queries[1];
      EXPECT_EQ(own.calls, xbae.calls);
      ASSERT_FALSE(pixels[0].empty());
      EXPECT_TRUE(pixels[0] == pixels[1])
          << "the matrices look different: " << differingArea(pixels[0], pixels[1], viaXbae->core.width);
      // Later steps start from a different state: the first difference tells.
      if (states[1] != states[0] || own.calls != xbae.calls || pixels[0] != pixels[1]) break;
    }
    EXPECT_GE(questionsSaved, 20) << "the own move was hardly taken";
    XtDestroyWidget(viaXbae);
    XtDestroyWidget(viaOwn);
    talvo_test::settle(top_);
  }
}

// A move within a column of a grid whose editor has the focus asks the X
// server nothing: no focus check, no other reply waited for.
TEST_F(EditorMove, AMoveWithinAColumnOfAFocusedGridAsksTheServerNothing) {
  StepPlan plan;
  Recorder recorder(&plan);
  Widget matrix = twin("grid", nullptr, &recorder, [](Widget m) {
    XtVaSetValues(m, XmNfill, True, XmNhorzFill, True, nullptr);
  });
  talvo_test::settle(top_);
  Widget editor = editorOf(matrix);
  XbaeMatrixEditCell(matrix, 0, 0);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return XmGetFocusWidget(top_) == editor; }, 5000))
      << "the editor of cell 0,0 did not get the focus";
  for (int row = 1; row < 4; ++row) {
    const long before = editorMoveTreeQueries;
    xbae_ext::editCell(matrix, row, 0);
    EXPECT_EQ(editorMoveTreeQueries - before, 0) << "moving to row " << row;
    talvo_test::settle(top_);
    EXPECT_EQ(XmGetFocusWidget(top_), editor) << "after moving to row " << row;
  }
  // Xbae's own move asks (the count reaches Motif's focus checks).
  const long before = editorMoveTreeQueries;
  XbaeMatrixEditCell(matrix, 0, 0);
  EXPECT_GT(editorMoveTreeQueries - before, 0) << "the focus checks were not counted";
}

int protocolErrors = 0;
int countProtocolError(Display*, XErrorEvent*) {
  ++protocolErrors;
  return 0;
}

// A column of no width (a hidden one) takes the editor too: it stays one
// pixel wide there (a window of no width is a protocol error, which ends
// the program), and it keeps the focus and the cell's value.
TEST_F(EditorMove, AMoveIntoAColumnOfNoWidthKeepsTheEditorAWindow) {
  StepPlan plan;
  Recorder recorder(&plan);
  Widget matrix = twin("grid", nullptr, &recorder, [](Widget m) {
    static short widths[] = {10, 0, 10};
    XtVaSetValues(m, XmNcolumnWidths, widths, XmNcellShadowThickness, 0,
                  XmNcellHighlightThickness, 0, XmNcellMarginWidth, 0, XmNtextShadowThickness, 0,
                  nullptr);
  });
  talvo_test::settle(top_);
  Widget editor = editorOf(matrix);
  XbaeMatrixEditCell(matrix, 0, 0);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return XmGetFocusWidget(top_) == editor; }, 5000))
      << "the editor of cell 0,0 did not get the focus";
  Display* display = XtDisplay(matrix);
  XSync(display, False);
  protocolErrors = 0;
  XErrorHandler previous = XSetErrorHandler(countProtocolError);
  xbae_ext::editCell(matrix, 2, 1);
  XSync(display, False);
  XSetErrorHandler(previous);
  EXPECT_EQ(protocolErrors, 0) << "placing the editor over the column of no width";
  EXPECT_GE(editor->core.width, 1);
  char* value = XmTextGetString(editor);
  EXPECT_STREQ(value, "Zeile 2/1");
  XtFree(value);
  talvo_test::settle(top_);
  EXPECT_EQ(XmGetFocusWidget(top_), editor);
}


}  // namespace editor_move_test
