// View records: allocation, registration in CBP and freeing of views, their
// fields and grid columns, the opening of the next field or column, and the
// look-up of fields by identifier. A view owns its table copies, fields and
// columns; a field owns its help, link and information texts and the value
// list allocated with it, never a list a builder put there.
#include "qm_fields.h"
#include "qm_view_fields.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_errortexts.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"

#include "../database/column_buffers.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds the records behind a form in memory and takes them down again. qm_AllocCBMemory creates a
// view whose first field and column are already open and enters it in CBP; builders then fill the
// open entry and call qmVw_AddItem or qmTbl_AddItem to open the next one. The open field is the
// one at lastFieldIndex, and the look-ups stop before it, so a field is found by identifier only
// after the next one has been opened. Freeing runs from view to field to column and clears the
// caller's pointer.
ViewRecord* CBP[kMaxOpenViews] = {};
int modal_response = 0;
MenuDescription* LastPM = nullptr;

namespace {

constexpr const char* kWithoutMalloc = "calling this function without previous malloc.";

void showOutOfMemory(const char* tag) {
  qmVw_DispError(qmWidget_TopLevel, 0, "AllocMemory", qm_field::orEmpty(tag),
                 qm_LangTrans("Die Routine erhält keinen Speicher."));
}

void traceWithoutMalloc(const char* function) {
  ctrace(1, _gtconcat(function, kWithoutMalloc, nullptr));
}

// Traces the first overflow of a view's fields or columns (level 2).
void traceOverflowOnce(ViewRecord* view, const char* what, const char* tag) {
  // One flag serves fields and columns together, so after a field overflow a later column overflow
  // in the same view stays silent.
  if (view->overflowTraced != 0) return;
  view->overflowTraced = 1;
  ctrace(2, _gtprintf("%s: %s; %s", qm_field::orEmpty(tag), what,
                      "der letzte Eintrag wird überschrieben."));
}

// The field being filled. It is null while lastFieldIndex is still -1, and also when the field's
// allocation failed, because qmVw_AddItem moves the index before it allocates.
ViewField* openField(ViewRecord* view) {
  const short index = view->lastFieldIndex;
  return index >= 0 && index < kMaxViewFields ? view->fields[index] : nullptr;
}

bool matchesIdentifier(const ViewField* field, const char* identifier) {
  return field != nullptr && field->identifier != nullptr &&
         strcasecmp(field->identifier, identifier) == 0;
}

// Index of the first finished field with the identifier, or -1.
int findFieldByIdentifier(const ViewRecord* view, const char* identifier) {
  if (view == nullptr || identifier == nullptr) return -1;
  // With lastFieldIndex at 3, fields 0 to 2 are searched and field 3 still counts as being filled.
  // Duplicates further on are not seen; forEachIdentifiedField reaches them.
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (matchesIdentifier(view->fields[i], identifier)) return i;
  return -1;
}

void traceIdentifierNotFound(const char* function, const char* identifier) {
  ctrace(2, _gtprintf("%s id [%s] not found", function,
                      identifier != nullptr ? identifier : "null"));
}

// Calls `apply` on every finished field with the identifier.
template <typename Apply>
void forEachIdentifiedField(ViewRecord* view, const char* identifier, Apply apply) {
  // An empty identifier selects nothing here, so fields with an empty identifier are not all
  // changed at once.
  if (view == nullptr || identifier == nullptr || identifier[0] == '\0') return;
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (matchesIdentifier(view->fields[i], identifier)) apply(view->fields[i]);
}

void freeOwnedTexts(ViewField* field) {
  std::free(field->ownedValueList);
  std::free(field->helpText);
  std::free(field->cellBuffer);
  std::free(field->enteredValue);
  std::free(field->optionSource);
  std::free(field->storedText);
  // The flags tell copies from borrowed pointers; without them a text that belongs to someone else
  // would be freed here.
  if (field->linkTextOwned != 0) std::free(field->linkText);
  if (field->infoTextsOwned != 0)
    for (const char* text : field->infoTexts) std::free(const_cast<char*>(text));
  // Choice lists of radio and toggle boxes hold copies of label and help;
  // option lists of option menus and tables hold copies of all three texts.
  const bool optionKind = field->wtyp == WTYP_OPTIONMENU || field->wtyp == WTYP_OPTIONTABLE ||
                          field->wtyp == kFieldKindOptionButton;
  if (field->optionList != nullptr && !optionKind) {
    // Choices come in groups of four words. Words 1 and 2 hold a callback address and a borrowed
    // value pointer, so only words 0 and 3 are freed. With optionWords at 8 the loop frees words
    // 0, 3, 4 and 7, then stops at word 8 because 11 is not below 8.
    for (int word = 0; word + 3 < field->optionWords; word += 4) {
      XtFree(field->optionList[word]);
      XtFree(field->optionList[word + 3]);
    }
    XtFree(reinterpret_cast<char*>(field->optionList));
  } else if (field->optionList != nullptr) {
    for (int word = 0; word < field->optionWords; ++word) XtFree(field->optionList[word]);
    XtFree(reinterpret_cast<char*>(field->optionList));
  }
  XtFree(reinterpret_cast<char*>(field->itemWidgets));
  // The option table is a view of its own, so its fields and columns are released through the same
  // path in turn.
  if (field->optionTableView != nullptr) qm_FreeCBMemory(&field->optionTableView);
  for (int column = 0; column < kMaxGridColumns; ++column) {
    std::free(field->columnBackground[column]);
    std::free(field->columnForeground[column]);
  }
}

}  // namespace

// Returns true with a usable view, or false with *view untouched. A view that already exists keeps
// its fields and only gets a new calling view.
bool qm_AllocCBMemory(ViewRecord** view, ViewRecord* calling, const char* tag) {
  if (view == nullptr) return false;
  if (*view != nullptr) {
    (*view)->callingView = calling;
    return true;
  }
  auto* record = static_cast<ViewRecord*>(std::calloc(1, sizeof(ViewRecord)));
  if (record == nullptr) {
    showOutOfMemory(tag);
    return false;
  }
  // The zeroed record would say that field 0 is already open. Starting at -1 lets the first
  // qmVw_AddItem move the index to 0 and fill fields[0].
  record->lastFieldIndex = -1;
  ViewRecord* built = record;
  qmVw_AddItem(&built, tag);
  // qmVw_AddItem returns nothing, so the empty slot is the sign that the first field could not be
  // allocated. Nothing hangs on the record then, and a plain free is enough.
  if (record->fields[0] == nullptr) {
    std::free(record);
    return false;
  }
  bool registered = false;
  for (ViewRecord*& slot : CBP) {
    if (slot != nullptr) continue;
    slot = record;
    registered = true;
    break;
  }
  // A full table does not make the call fail. The view can be used and freed as usual, but code
  // that walks CBP, such as qmVw_ShowCBNumber, does not see it.
  if (!registered)
    ctrace(1, _gtprintf("qm_AllocCBMemory: %s: alle %d Plätze belegt, die Sicht wird nicht "
                        "registriert.",
                        qm_field::orEmpty(tag), kMaxOpenViews));
  record->callingView = calling;
  *view = record;
  return true;
}

void qm_FreeCBMemory(ViewRecord** view) {
  if (view == nullptr || *view == nullptr) {
    traceWithoutMalloc("qm_FreeCBMemory");
    return;
  }
  ViewRecord* record = *view;
  for (TableRecord*& copy : record->tables) {
    freeTableRecord(copy);
    copy = nullptr;
  }
  for (ViewField*& field : record->fields) {
    if (field == nullptr) continue;
    // qm_FreeTaMemory nulls each slot, so the same pass over the columns in qm_FreeVFMemory finds
    // nothing left to free.
    for (GridColumn*& column : field->columns)
      if (column != nullptr) qm_FreeTaMemory(&column);
    qm_FreeVFMemory(&field);
  }
  std::free(record->zoom.value);
  std::free(record->zoom.whereCondition);
  // The slot has to be cleared along with the record, or the table would keep a pointer to freed
  // memory. A view that found no free slot matches none.
  for (ViewRecord*& slot : CBP)
    if (slot == record) slot = nullptr;
  qmVw_ForgetFocusWidget(record);
  std::free(record);
  *view = nullptr;
}

// Puts a zeroed field with its two buffers into an empty slot; a filled slot is left alone and
// counts as success. The view only supplies the owner and may be null.
bool qm_AllocVFMemory(ViewRecord** view, ViewField** slot, const char* tag) {
  if (slot == nullptr) return false;
  if (*slot != nullptr) return true;
  auto* field = static_cast<ViewField*>(std::calloc(1, sizeof(ViewField)));
  char* valueList = static_cast<char*>(std::calloc(1, kValueListBufferSize));
  char* cellBuffer = static_cast<char*>(std::calloc(1, kCellBufferSize));
  // The three allocations stand or fall together. free accepts null, so whichever succeeded is
  // given back and the slot stays empty.
  if (field == nullptr || valueList == nullptr || cellBuffer == nullptr) {
    std::free(field);
    std::free(valueList);
    std::free(cellBuffer);
    showOutOfMemory(tag);
    return false;
  }
  ViewRecord* owner = view != nullptr ? *view : nullptr;
  field->owner = owner;
  field->ownerAgain = owner;
  field->ownedValueList = valueList;
  // The list starts in the field's own buffer. A builder may point valueList elsewhere, which is
  // why the buffer is also kept in ownedValueList for the release.
  field->valueList = reinterpret_cast<const char**>(valueList);
  field->cellBuffer = cellBuffer;
  *slot = field;
  return true;
}

// The record goes last, because the columns, texts and buffers are all reached through it.
void qm_FreeVFMemory(ViewField** slot) {
  if (slot == nullptr || *slot == nullptr) {
    traceWithoutMalloc("qm_FreeVFMemory");
    return;
  }
  ViewField* field = *slot;
  for (GridColumn*& column : field->columns)
    if (column != nullptr) qm_FreeTaMemory(&column);
  freeOwnedTexts(field);
  std::free(field);
  *slot = nullptr;
}

bool qm_AllocTAMemory(Widget, GridColumn** slot, const char* tag) {
  if (slot == nullptr) return false;
  if (*slot != nullptr) return true;
  *slot = static_cast<GridColumn*>(std::calloc(1, sizeof(GridColumn)));
  if (*slot != nullptr) return true;
  showOutOfMemory(tag);
  return false;
}

void qm_FreeTaMemory(GridColumn** slot) {
  if (slot == nullptr || *slot == nullptr) {
    traceWithoutMalloc("qm_FreeTaMemory");
    return;
  }
  // data is the caller's pointer (often a literal): not ours to free.
  std::free((*slot)->helpText);
  std::free(*slot);
  *slot = nullptr;
}

// Opens the next field together with its first column. When the view is full the index stays on
// the last field, so what the builder fills in next lands in that field.
void qmVw_AddItem(ViewRecord** view, const char* tag) {
  if (view == nullptr || *view == nullptr) return;
  ViewRecord* record = *view;
  if (record->lastFieldIndex >= kMaxViewFields - 1) {
    traceOverflowOnce(record, "mehr als 256 Felder", tag);
    return;
  }
  ++record->lastFieldIndex;
  ViewField*& slot = record->fields[record->lastFieldIndex];
  if (!qm_AllocVFMemory(view, &slot, tag)) return;
  // Must come before qmTbl_AddItem, which raises the index to 0 and fills columns[0]. Left at the
  // zero from calloc, the first column would land in slot 1.
  slot->lastColumnIndex = -1;
  qmTbl_AddItem(view, tag);
}

void qmTbl_AddItem(ViewRecord** view, const char* tag) {
  if (view == nullptr || *view == nullptr) return;
  ViewField* field = openField(*view);
  if (field == nullptr) return;
  if (field->lastColumnIndex >= kMaxGridColumns - 1) {
    traceOverflowOnce(*view, "mehr als 32 Spalten", tag);
    return;
  }
  ++field->lastColumnIndex;
  qm_AllocTAMemory(nullptr, &field->columns[field->lastColumnIndex], tag);
}

// Only the pointer is stored and freeing the field does not free it, so the text must live as long
// as the field. The identifier comes back even without a view or an open field.
const char* qmVw_AddID(ViewRecord* view, const char* identifier) {
  if (view == nullptr) return identifier;
  if (ViewField* field = openField(view)) field->identifier = identifier;
  return identifier;
}

// --- Fields by identifier ------------------------------------------------------

Widget qmVw_GetWidgetFromFieldID(ViewRecord* view, const char* identifier) {
  const int index = findFieldByIdentifier(view, identifier);
  return index >= 0 ? view->fields[index]->widget : nullptr;
}

// The index is written only on success, so a value the caller preset survives a miss.
bool qmTbl_GetViewByID(Widget, ViewRecord* view, const char* identifier, short* index) {
  const int found = findFieldByIdentifier(view, identifier);
  if (found < 0) {
    traceIdentifierNotFound("qmTbl_GetViewByID", identifier);
    return false;
  }
  if (index != nullptr) *index = static_cast<short>(found);
  return true;
}

// Returns 0 both for the first field and for an unknown identifier; only the trace differs.
// qmTbl_GetViewByID tells the two apart by its result.
short qmVw_ID2VfNum(ViewRecord* view, const char* identifier) {
  const int found = findFieldByIdentifier(view, identifier);
  if (found >= 0) return static_cast<short>(found);
  traceIdentifierNotFound("qmVw_ID2VfNum", identifier);
  return 0;
}

char* qmVw_GetValueFromFieldID(ViewRecord* view, const char* identifier, short mode) {
  const int index = findFieldByIdentifier(view, identifier);
  if (index < 0) return qm_StrAlloc("qmVw_GetValueFromFieldID", "");
  ViewField* field = view->fields[index];
  return qm_StrAlloc("qmVw_GetValueFromFieldID",
                     qmVw_GetValueFromField(field->widget, field, mode));
}

char* qmVw_GetLoadValueFromFieldID(ViewRecord* view, const char* identifier) {
  const int index = findFieldByIdentifier(view, identifier);
  const char* value = "";
  if (index >= 0) {
    const ViewField* field = view->fields[index];
    // A link binding wins over the value binding, and table number 0 means that no link is bound.
    // With link table 2 and link column 3 the value comes from tables[2]->columns[3].
    const bool linked = field->binding[kRoleLinkTable][0] != 0;
    const int table = field->binding[linked ? kRoleLinkTable : kRoleValueTable][0];
    const int column = field->binding[linked ? kRoleLinkColumn : kRoleValueColumn][0];
    // Table numbers begin at 1 while column 0 is accepted. Anything out of range or not loaded
    // leaves the value an empty text.
    const TableRecord* copy = table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
    if (copy != nullptr && column >= 0 && column < copy->columnCount && column < kColumnSlots &&
        copy->columns[column] != nullptr && copy->columns[column]->loadedValue != nullptr)
      value = copy->columns[column]->loadedValue;
  }
  return qm_StrAlloc("qmVw_GetLoadValueFromFieldID", value);
}

void qmVw_SetIDField2DefaultColor(ViewRecord* view, const char* identifier) {
  forEachIdentifiedField(view, identifier,
                         [](ViewField* f) { qmVw_SetField2DefaultColor(f->widget, f); });
}

void qmVw_SetIDFields2StateColor(ViewRecord* view, const char* identifier, bool active) {
  forEachIdentifiedField(view, identifier, [active](ViewField* f) {
    qmVw_SetField2StateColor(f->widget, active);
  });
}

void qmVw_DeactivateIDWidgets(ViewRecord* view, const char* identifier) {
  forEachIdentifiedField(view, identifier, [](ViewField* f) { qmVw_DeactivateVf(f); });
}

void qmVw_ActivateIDWidgets(ViewRecord* view, const char* identifier) {
  forEachIdentifiedField(view, identifier, [](ViewField* f) { qmVw_ActivateVf(f); });
}

void qmVw_SetIDWidgetsBackground(ViewRecord* view, const char* identifier, const char* colour) {
  forEachIdentifiedField(view, identifier, [colour](ViewField* f) {
    qmVw_SetWidgetBackground(f->widget, colour);
  });
}

void qmVw_SetIDWidgetsForeground(ViewRecord* view, const char* identifier, const char* colour) {
  forEachIdentifiedField(view, identifier, [colour](ViewField* f) {
    qmVw_SetWidgetForeground(f->widget, colour);
  });
}

void qmVw_SetValueToTextfieldIDWidgets(ViewRecord* view, const char* identifier,
                                       const char* text) {
  forEachIdentifiedField(view, identifier, [text](ViewField* f) {
    qmVw_SetValueToTextfieldWidget(f->widget, text, f);
  });
}

void qmVw_PutValue2FieldID(ViewRecord* view, const char* identifier, const char* text) {
  forEachIdentifiedField(view, identifier,
                         [text](ViewField* f) { qmVw_PutValue2Field(f->widget, f, text); });
}

void qmVw_ShowCBNumber() {
  std::printf("CBdata Structs in progress...\n");
  int count = 0;
  // Slots can have gaps after views were closed, so the count runs separately: views in slots 0
  // and 2 are numbered 1 and 2.
  for (int slot = 0; slot < kMaxOpenViews; ++slot) {
    if (CBP[slot] == nullptr) continue;
    std::printf("CB%d => %p\t\xc3\x9ft%d\n", slot, static_cast<void*>(CBP[slot]), ++count);
  }
  std::printf("\n");
  std::fflush(stdout);
}
