// Recording the document calls of the manuals' writers through the
// facade's call recorder, with no document open (nothing is written).
#pragma once

#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

namespace manual_test {

// A call: the operation, then its arguments as texts.
using Call = std::vector<std::string>;

// The calls a writer makes (called with a null parent, data and flag).
using Writer = int (*)(Widget, XtPointer, XtPointer);
std::vector<Call> recordWriter(Writer writer);

// Every text argument of the calls, one per line (for searching prose).
std::string allTexts(const std::vector<Call>& calls);

}  // namespace manual_test
