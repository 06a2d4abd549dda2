// The waits of the test helpers with their bounds taken as given: for the
// helpers themselves, which apply the wait factor once to the bound they
// were given and hand on what is left of it.
#pragma once

#include <X11/Intrinsic.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace talvo_test::within {

bool waitForFileState(const std::string& path, const std::function<bool()>& done,
                      int milliseconds);
bool waitForChild(pid_t pid, int* status, int milliseconds);
bool xdotool(const std::vector<std::string>& arguments, int milliseconds);
bool pumpUntil(Widget widget, const std::function<bool()>& condition, int milliseconds);
Window findTopLevel(Display* display, const std::function<bool(const std::string&)>& titled,
                    std::chrono::milliseconds timeout);

}  // namespace talvo_test::within
