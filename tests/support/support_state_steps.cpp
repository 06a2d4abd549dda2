/*
 * Runs an action from the toolkit's timers once a condition holds, without blocking the event
 * loop. whenReached puts a step on the heap and passes it to a 50 ms timer; runStateStep then
 * either sets the timer again or acts. Past the deadline it records a failure and still acts, so a
 * waiting test can go on.
 */
#include "state_steps.h"

#include "talvo_test.h"

#include <chrono>
#include <memory>
#include <utility>

namespace talvo_test {
namespace {

constexpr int kStateMilliseconds = 10000;

struct StateStep {
  XtAppContext context;
  std::string state;
  std::function<bool()> ready;
  std::function<void()> act;
  std::chrono::steady_clock::time_point deadline;
};

void runStateStep(XtPointer data, XtIntervalId*) {
  // Owns the step during this call: release() passes it to the next timer, otherwise it is freed
  // after act().
  std::unique_ptr<StateStep> step(static_cast<StateStep*>(data));
  const bool ready = step->ready();
  if (!ready && std::chrono::steady_clock::now() < step->deadline) {
    XtAppContext context = step->context;  // before the release below
    XtAppAddTimeOut(context, 50, runStateStep, step.release());
    return;
  }
  if (!ready)
    ADD_FAILURE() << "not reached within " << scaledMilliseconds(kStateMilliseconds)
                  << " ms: " << step->state;
  step->act();
}

}  // namespace

void whenReached(Widget widget, std::string state, std::function<bool()> ready,
                 std::function<void()> act) {
  auto* step = new StateStep{XtWidgetToApplicationContext(widget), std::move(state),
                             std::move(ready), std::move(act),
                             std::chrono::steady_clock::now() +
                                 scaled(std::chrono::milliseconds(kStateMilliseconds))};
  XtAppAddTimeOut(step->context, 50, runStateStep, step);
}

}  // namespace talvo_test
