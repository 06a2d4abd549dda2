// Pointer events of the drawing window taken straight from the X queue:
// queued events are put back by hand, so the queue's order is known.
#include "talvo_test.h"

#include "qm_frame.h"
#include "qm_pointer_events.h"
#include "qm_window_layout.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class PointerEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    const Window root = DefaultRootWindow(display_);
    drawing_ = XCreateSimpleWindow(display_, root, 0, 0, 100, 100, 0, 0, 0);
    other_ = XCreateSimpleWindow(display_, root, 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(display_, drawing_, ButtonPressMask | ButtonReleaseMask);
    XSync(display_, False);
    qmWidget_TopLevel_Display = display_;
    cadmain_window = drawing_;
  }

  void TearDown() override {
    qmWidget_TopLevel_Display = nullptr;
    cadmain_window = 0;
  }

  // Queues the events so that the first of the list comes first.
  void queue(const std::vector<std::pair<int, Window>>& events) {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      XEvent event{};
      event.type = it->first;
      event.xany.display = display_;
      event.xany.window = it->second;
      XPutBackEvent(display_, &event);
    }
  }

  // Takes every event that is already queued.
  std::vector<std::pair<int, Window>> drain() {
    std::vector<std::pair<int, Window>> events;
    while (XEventsQueued(display_, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      events.emplace_back(event.type, event.xany.window);
    }
    return events;
  }

  Display* display_ = nullptr;
  Window drawing_ = 0;
  Window other_ = 0;
};

using Events = std::vector<std::pair<int, Window>>;

}  // namespace

// The motion stays where it was queued: a button press before it keeps
// coming first (and so keeps its own position).
TEST_F(PointerEvents, MotionPeekLeavesTheEventQueued) {
  EXPECT_EQ(_check4mousemotion(), 0);
  const Events queued{{KeyPress, drawing_}, {ButtonPress, drawing_}, {MotionNotify, other_},
                      {MotionNotify, drawing_}};
  queue(queued);
  EXPECT_EQ(_check4mousemotion(), 1);
  EXPECT_EQ(_check4mousemotion(), 1);
  EXPECT_EQ(drain(), queued);
  EXPECT_EQ(_check4mousemotion(), 0);
}

TEST_F(PointerEvents, MausbremseRemovesOnlyButtonEventsOfTheDrawingWindow) {
  queue({{ButtonPress, drawing_},
         {ButtonPress, other_},
         {KeyPress, drawing_},
         {ButtonRelease, drawing_},
         {ButtonPress, drawing_},
         {Expose, drawing_}});
  mausbremse(nullptr);
  EXPECT_EQ(drain(), (Events{{ButtonPress, other_}, {KeyPress, drawing_}, {Expose, drawing_}}));
}

TEST_F(PointerEvents, WithoutADrawingWindowNothingIsTouched) {
  cadmain_window = 0;
  queue({{ButtonPress, drawing_}, {MotionNotify, drawing_}});
  mausbremse(nullptr);
  hit(nullptr);
  EXPECT_EQ(_check4mousemotion(), 0);
  EXPECT_EQ(drain(), (Events{{ButtonPress, drawing_}, {MotionNotify, drawing_}}));
}

// hit drops stale presses, so the press that ends it must come later: a
// second client sends presses until hit has returned.
TEST_F(PointerEvents, HitWaitsForAPressInTheDrawingWindow) {
  queue({{ButtonPress, drawing_}, {ButtonPress, other_}, {KeyPress, drawing_}});
  std::atomic<bool> done{false};
  const std::string name = DisplayString(display_);
  const Window target = drawing_;
  const int rounds = talvo_test::scaledMilliseconds(40000) / 20;
  std::thread sender([&done, name, target, rounds] {
    Display* second = XOpenDisplay(name.c_str());
    if (second == nullptr) return;
    for (int round = 0; round < rounds && !done; ++round) {
      XEvent press{};
      press.xbutton.type = ButtonPress;
      press.xbutton.window = target;
      press.xbutton.button = Button1;
      XSendEvent(second, target, False, ButtonPressMask, &press);
      XFlush(second);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(second);
  });
  hit(nullptr);
  done = true;
  sender.join();
  const Events left = drain();
  ASSERT_GE(left.size(), 2u);
  EXPECT_EQ(left[0], (std::pair<int, Window>{ButtonPress, other_}));
  EXPECT_EQ(left[1], (std::pair<int, Window>{KeyPress, drawing_}));
}
