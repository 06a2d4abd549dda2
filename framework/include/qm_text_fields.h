// Text fields of a view: the entry with its label, selection and clear
// buttons, value list, unit sign and zoom marker, and the five callbacks
// that check what the user types, raise the field's events, look up rows
// and move the focus on.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;
struct ViewField;
#include <Xm/Xm.h>  // XmTextVerifyCallbackStruct

#include <string>

// The call record of a Return check outside the toolkit (the save
// procedure): `reason` kReasonReturnCheck, a key-press event, and `accept`,
// which the Return callback clears when the field refuses its value.
inline constexpr int kReasonReturnCheck = -4711;
struct FieldReturnCall {
  int reason;
  XEvent* event;
  Boolean accept;
};

// Creates the text field in the open field of the view from the members
// the builder wrote and the arguments (mode "U": upper case; layout units);
// the entry, also LastWidget. The builder calls qmVw_AddItem afterwards.
Widget qmVw_CreateTextfield(ViewRecord* view, Widget parent, char editable, const char* label,
                            const char* type, const char* mode, short labelWidth, short row,
                            short width, short lines, const char* help);

// The bound variable of a text field as the text it shows, by variable
// type (numbers times the scale factor when that is not 0, types 1 to 3
// truncated); false for the types that show nothing (0 and 6).
bool qmVw_VariableText(const ViewField* field, std::string* text);

// The callbacks of an editable text field (client data: the view).
void _AtomField_FC_CB(Widget widget, XtPointer view, XtPointer callData);
void _AtomField_MV_CB(Widget widget, XtPointer view, XtPointer callData);
void _AtomField_VC_CB(Widget widget, XtPointer view, XtPointer callData);
void _AtomField_CR_CB(Widget widget, XtPointer view, XtPointer callData);
void _AtomField_LF_CB(Widget widget, XtPointer view, XtPointer callData);

// True when the change described by `change` may happen to the text
// `current` of a field of the type letter; rewrites the inserted text in
// place. Bound fields (table and column above 0) also check the allowed
// values, the column width (with `checkLength`) and the typing limits;
// refusals show their message over `messageParent`.
bool qm_ProofUserInput(Widget widget, ViewRecord* view, Widget messageParent,
                       XmTextVerifyCallbackStruct* change, const char* current, short table,
                       short column, char type, unsigned char upperCase, float lowerLimit,
                       float upperLimit, bool checkLength);

// Gives a text widget outside a view's fields (a box's entry, a plain
// text) the control-character check of those fields: a single-line one
// refuses every change that would insert a control character (typed with
// Control, or pasted), a multi-line one keeps line breaks and tabs and
// shows any other as "#". A null widget is passed over.
void qmVw_RefuseControlCharacters(Widget text);

// The message of the Return limits of a field or grid column titled
// `title` (0 = no limit) for `value`: the range message, else the no-zero
// message; "" when the value passes.
std::string qmVw_ReturnLimitMessage(const char* title, float lower, float upper, bool noZero,
                                    double value);

// Whether the text of a field or grid cell of the type letter is a date or
// time it may hold: true for an empty text, for a date ("D")
// qm_isCorrectDate accepts (the empty date "00.00.0000" too), for a time
// of the day ("T") H:MM or H:MM:SS (hours below 24, minutes and seconds
// below 60), and for any text of another type.
bool qmVw_IsDateTimeText(char type, const std::string& text);
// The same check, `label` naming the field: when it fails, the message
// naming the field and the text is shown over `messageParent` and the
// text stays for correction.
bool qmVw_DateTimeTextPasses(Widget messageParent, const char* label, char type,
                             const std::string& text);
