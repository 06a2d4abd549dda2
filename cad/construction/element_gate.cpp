// The drawing an element names, the gate every drawing passes before an
// element entry may name it (plain names, the element folders, no drawing
// placed into itself or into one that holds it), and the pick of an
// element shared by the element commands.
#include "element_gate.h"

#include "element_paths.h"
#include "picking.h"
#include "solid_writers.h"
#include "talvo_commands.h"

#include "qm_attrib.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

namespace element_gate {

namespace {

// Settles which folder an element entry may store for a drawing, and reads folder and name back
// out of an attribute text. The spelling is tested first, then the path lookup answers, and an
// answer other than Resolved becomes a notice and an empty string. Callers of the gate therefore
// test only for empty, as callers of the pick test only for 0.
constexpr char kPlaceTitle[] = "Platziere Element.";
constexpr char kSelfInsertion[] = "Sie dürfen nicht dieselbe Zeichnung %s ineinander einfügen.";
constexpr char kEndlessRecursion[] = "Dieses würde eine endlose Rekursion auslösen.";
constexpr char kUndefinedFolder[] = "Undefiniertes Verzeichnis %s";

void showSelfInsertion(Widget widget, const std::string& drawing) {
  const std::string first = _gtprintf(kSelfInsertion, drawing.c_str());
  ctrace(1, (std::string(kPlaceTitle) + " " + first + " " + kEndlessRecursion).c_str());
  XmString text = nullptr;
  qm_XmString(&text, kEndlessRecursion, qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget != nullptr ? widget : qmWidget_TopLevel, kPlaceTitle,
                                  first.c_str(), text, 0, 0);
  // The compound string is owned here, so it is released once the display call has returned.
  if (text != nullptr) XmStringFree(text);
}

}  // namespace

NamedDrawing namedDrawingOf(const char* text) {
  AttributeText folder, name;
  qmCAD_GetAtrib1V(text, "pfad=", folder);
  qmCAD_GetAtrib1V(text, "file=", name);
  return {qm_field::trimmedBlanksAndTabs(folder), qm_field::trimmedBlanksAndTabs(name)};
}

std::int32_t pickedElement(Widget widget, float x, float y, float z) {
  takeCurrentPoint(x, y, z);
  std::int32_t index = 0;
  // The index counts only when the pick reports a hit; otherwise the answer is 0, whatever was
  // left in `index`.
  return remoteindicateentity_short(widget, &index, x, y, z, "4", "0", 1) != 0 ? index : 0;
}

void noticeUndefinedFolder(const std::string& path) {
  const std::string text = _gtprintf(kUndefinedFolder, path.c_str());
  ctrace(1, text.c_str());
  qm_InfoWait(4, "", text.c_str());
}

std::string acceptedFolder(Widget widget, const std::string& folder, const std::string& name) {
  const std::string trimmedFolder = qm_field::trimmedBlanksAndTabs(folder);
  const std::string trimmedName = qm_field::trimmedBlanksAndTabs(name);
  if (!elementNameIsPlain(trimmedFolder.c_str(), trimmedName.c_str())) return {};
  const ElementPath path = resolveElementPath(trimmedFolder.c_str(), trimmedName.c_str(), false);
  const std::string shown = trimmedFolder + "/" + trimmedName;
  // This answer must be tested before the general one below, which would otherwise report a
  // recursive placement as an undefined folder.
  if (path.answer == ElementPathAnswer::AlreadyOpen) {
    showSelfInsertion(widget, shown);
    return {};
  }
  if (path.answer != ElementPathAnswer::Resolved) {
    noticeUndefinedFolder(shown);
    return {};
  }
  // The resolved directory goes back, not the text passed in, so the caller must store this result
  // rather than its own `folder`.
  return path.directory;
}

}  // namespace element_gate
