// A step run from a toolkit timer inside a modal wait (a question, a
// message) once the state it needs is reached: the test acts in the wait
// as the user would, without a fixed sleep.
#pragma once

#include <X11/Intrinsic.h>

#include <functional>
#include <string>

namespace talvo_test {

// Runs `act` from a timer of the widget's application once `ready` holds
// (looked at every 50 ms); past the bound (10 s, scaled) the test fails
// naming `state` and `act` runs all the same, so that the wait ends.
void whenReached(Widget widget, std::string state, std::function<bool()> ready,
                 std::function<void()> act);

}  // namespace talvo_test
