// The walk-through window: the walk's state under keys, pointer and menu,
// the trackball, and the window itself on the test display, opened on a box
// rendered by Debian's povray and left with Escape typed by xdotool.
#include "program_driver.h"
#include "scene_drawing.h"

#include "derived_views.h"
#include "render_frame.h"
#include "walkthrough.h"

#include "qm_answers.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace walkthrough_window_test {

// These tests call the window's callbacks and menu handlers directly and read the outcome from the
// global walk, so no window is opened. The whole program shares walk, which is why it gets its
// start values before and after each test; the expected values count from them, such as the start
// heading of -90.
class WalkthroughState : public ::testing::Test {
 protected:
  void SetUp() override { walk = WalkState{}; }
  void TearDown() override { walk = WalkState{}; }
};

TEST_F(WalkthroughState, StoppingHalvesTheSpeedAndEndsASlowWalk) {
  struct Case {
    const char* how;
    void (*stop)();
  };
  const Case stops[] = {
      {"key w", [] { keyboard_V2('w', 0, 0); }},
      {"menu w-Stop", [] { motion_submenu(119); }},
      {"middle button", [] { mouse_V2(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 0, 0); }},
  };
  // Each pair is the speed before and after a stop. 0.05 is halved to 0.025, but 0.03 and -0.039
  // end at 0 instead of 0.015 and -0.0195: below a magnitude somewhere between 0.039 and 0.05 a
  // stop is final, in both directions.
  const std::pair<float, float> speeds[] = {{0.03F, 0}, {0.05F, 0.025F}, {-0.05F, -0.025F},
                                            {-0.039F, 0}};
  for (const Case& c : stops)
    for (const auto& [before, after] : speeds) {
      SCOPED_TRACE(std::string(c.how) + " at " + std::to_string(before));
      walk.speed = before;
      c.stop();
      EXPECT_FLOAT_EQ(walk.speed, after);
    }
  // Two steps faster and one slower leave 0.01. A stop would bring so slow a walk to 0, so a
  // release taken for a press would show.
  walk.speed = 0;
  keyboard_V2('e', 0, 0);
  keyboard_V2('e', 0, 0);
  keyboard_V2('q', 0, 0);
  EXPECT_FLOAT_EQ(walk.speed, 0.01F);
  mouse_V2(GLUT_MIDDLE_BUTTON, GLUT_UP, 0, 0);
  EXPECT_FLOAT_EQ(walk.speed, 0.01F) << "only the press stops";
}

TEST_F(WalkthroughState, DraggingTurnsAndSpeedsUp) {
  motion(50, 50);
  EXPECT_EQ(walk.heading, -90) << "no drag without the left button";
  mouse_V2(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 100);
  motion(90, 80);  // left and up
  EXPECT_EQ(walk.heading, -88);
  EXPECT_FLOAT_EQ(walk.speed, 0.01F);
  // A motion is compared with the point before it, not with the press: (95, 90) still lies left of
  // and above (100, 100), yet it turns the heading back. The step does not grow with the distance,
  // since 10 pixels left gave +2 and 5 pixels right give -2.
  motion(95, 90);  // right and down
  EXPECT_EQ(walk.heading, -90);
  EXPECT_FLOAT_EQ(walk.speed, 0);
  mouse_V2(GLUT_LEFT_BUTTON, GLUT_UP, 95, 90);
  motion(0, 0);
  EXPECT_EQ(walk.heading, -90);
  special_V2(GLUT_KEY_UP, 0, 0);
  special_V2(GLUT_KEY_LEFT, 0, 0);
  EXPECT_EQ(walk.polar, 92);
  EXPECT_EQ(walk.heading, -88);
}

TEST_F(WalkthroughState, GroundAndSkySelectionsStepThroughTheirTexturesAndOff) {
  // The state after the last texture is "off", and the selection after that starts again at
  // texture 0. With ground textures 0 to 6 the seventh selection switches off; with sky textures 0
  // to 4 the fifth does. The counter is not checked while its area is off, so -1 is noted instead.
  std::vector<std::pair<bool, int>> ground;
  for (int step = 0; step < 8; ++step) {
    area_submenu(2);
    ground.emplace_back(walk.ground, walk.ground ? walk.groundcounter : -1);
  }
  EXPECT_EQ(ground, (std::vector<std::pair<bool, int>>{
                        {true, 1}, {true, 2}, {true, 3}, {true, 4}, {true, 5}, {true, 6},
                        {false, -1}, {true, 0}}));
  std::vector<std::pair<bool, int>> sky;
  for (int step = 0; step < 6; ++step) {
    area_submenu(3);
    sky.emplace_back(walk.sky, walk.sky ? walk.skycounter : -1);
  }
  EXPECT_EQ(sky, (std::vector<std::pair<bool, int>>{
                     {true, 1}, {true, 2}, {true, 3}, {true, 4}, {false, -1}, {true, 0}}));
}

TEST_F(WalkthroughState, FogDensityStaysWithinItsRange) {
  // One step is 0.005, so 100 steps cover the range from 0 to 0.5 and 150 run into the limit at
  // either end. The lower end is compared exactly: no rounding remainder may stay.
  for (int step = 0; step < 150; ++step) fog_submenu(2);
  EXPECT_FLOAT_EQ(walk.fogDensity, 0.5F);
  fog_submenu(3);
  EXPECT_NEAR(walk.fogDensity, 0.495F, 1e-6);
  for (int step = 0; step < 150; ++step) fog_submenu(3);
  EXPECT_EQ(walk.fogDensity, 0);
  fog_submenu(4);
  EXPECT_FALSE(walk.fog);
  fog_submenu(1);
  EXPECT_TRUE(walk.fog);
}

TEST_F(WalkthroughState, MenuSwitchesAndLimits) {
  const std::pair<int, float> limits[] = {{1, 0}, {2, 0.05F}, {3, 0.1F}, {4, 0.25F},
                                          {5, 0.5F}, {6, 1}, {7, 5}};
  for (const auto& [entry, limit] : limits) {
    // Cleared for each entry, otherwise the flag left by the first one would hide a later entry
    // that does not ask for the rebuild.
    walk.rebuildModel = false;
    limit_submenu(entry);
    EXPECT_FLOAT_EQ(walk.limit, limit) << entry;
    EXPECT_TRUE(walk.rebuildModel) << "the model list is built again";
  }
  sky_submenu(1);
  EXPECT_EQ(walk.hintergrund, 0);
  sky_submenu(5);
  EXPECT_EQ(walk.hintergrund, 4);
  light_submenu(3);
  EXPECT_EQ((std::vector<bool>(walk.lights, walk.lights + 4)),
            (std::vector<bool>{true, true, false, true}));
  backface_submenu(1);
  EXPECT_TRUE(walk.cull);
  area_submenu(43);
  area_submenu(43);
  keyboard_V2('-', 0, 0);
  EXPECT_FLOAT_EQ(walk.ebenenhoehe, 0.05F);
}

TEST_F(WalkthroughState, TrianglesAndTheTrackball) {
  struct Case {
    std::vector<float> points;
    float limit;
    bool drawn;
  };
  // The nine floats are three corners. One edge shorter than the limit is enough to refuse a
  // triangle: the fourth has two edges of about 5, but the one from (5, 0, 0) to (5, 0.1, 0)
  // measures 0.1 and fails 0.25. With limit 0 even three equal corners pass.
  const Case cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.25F, true},
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 1, true},       // edges of exactly the limit
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 1.01F, false},
      {{0, 0, 0, 5, 0, 0, 5, 0.1F, 0}, 0.25F, false},  // one short edge
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(enableTriangle(c.points.data(), c.limit), c.drawn) << c.limit;

  float q[4] = {9, 9, 9, 9};
  trackball(q, 0.3F, -0.2F, 0.3F, -0.2F);
  EXPECT_EQ((std::vector<float>(q, q + 4)), (std::vector<float>{0, 0, 0, 1}));
  // A small drag to the right turns about the vertical axis.
  trackball(q, 0, 0, 0.1F, 0);
  EXPECT_NEAR(q[0], 0, 1e-6);
  EXPECT_GT(std::fabs(q[1]), 0.01F);
  EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-5);
  float m[4][4];
  // A quaternion holds half the angle: 0.7853982 is 45° in radians, so a turn by 90° has z = sin
  // 45° and w = cos 45°. Added to itself it gives sin 90° = 1 and cos 90° = 0.
  const float quarter[4] = {0, 0, std::sin(0.7853982F), std::cos(0.7853982F)};  // 90° about z
  build_rotmatrix(m, quarter);
  EXPECT_NEAR(m[0][1], -1, 1e-6);
  EXPECT_NEAR(m[1][0], 1, 1e-6);
  EXPECT_NEAR(m[2][2], 1, 1e-6);
  float sum[4];
  add_quats(quarter, quarter, sum);  // 180° about z
  EXPECT_NEAR(sum[2], 1, 1e-6);
  EXPECT_NEAR(sum[3], 0, 1e-6);
}

// --- The window --------------------------------------------------------------------

// On a display of its own: no window of another test comes and goes there,
// and no other test takes the focus the Escape key needs.
class WalkthroughWindow : public talvo_test::SceneDrawingTest {
 protected:
  const talvo_test::PrivateDisplay ownDisplay_;

  void TearDown() override {
    renderFrameClear();
    SceneDrawingTest::TearDown();
  }
};

TEST_F(WalkthroughWindow, OpensOnTheLastRenderAndEscapeReturnsToTheDrawing) {
  box(0, 0, 0, 1, 1, 1);
  qmCad_SetRenderResolution(16, 10);
  ASSERT_EQ(qmCad_RenderModel2File(shell_, tmp_.c_str(), "tmpp", 1), 1) << traced();
  // The window in a child process: the GL driver of the window's own display
  // is unloaded when freeglut closes it, and the child ends without the
  // leak check that could not name its blocks. Each opening's steps have
  // bounds of their own; the child's bound covers those of both openings.
  constexpr int kShownSeconds = 25;
  constexpr int kEscapeMilliseconds = 30000;
  const talvo_test::ChildResult child = talvo_test::runInChild(
      [] {
        for (int opening = 1; opening <= 2; ++opening) {
          // The key has to come from a process started beforehand, because qmCad_CallAnimation
          // returns only after the window was left. That process is waited for afterwards, and its
          // exit status tells whether the key was typed. The second opening shows that closing the
          // window leaves the program able to open it again.
          const pid_t escape =
              talvo_test::keyWhenShown("talvo animation V.1.22", XK_Escape, kShownSeconds);
          qmCad_CallAnimation();
          int status = -1;
          if (escape <= 0 || !talvo_test::waitForChild(escape, &status, kEscapeMilliseconds) ||
              !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr,
                         "opening %d: no Escape typed into the window \"talvo animation "
                         "V.1.22\" (wait status %d: 2 not shown within %d s, 3 no focus)\n",
                         opening, status, talvo_test::scaledSeconds(kShownSeconds));
            // A gtest failure recorded in the child would not reach the parent, so the child
            // reports through stderr and its exit status, which the parent prints.
            _exit(2);
          }
          Display* display = XOpenDisplay(nullptr);
          const bool gone = display != nullptr &&
                            talvo_test::mappedWindowTitles(display).find("talvo animation") ==
                                std::string::npos;
          if (display != nullptr) XCloseDisplay(display);
          if (!gone) {
            std::fprintf(stderr, "opening %d: the window is still there\n", opening);
            _exit(3);
          }
        }
      },
      2 * (kShownSeconds + kEscapeMilliseconds / 1000) + 30);
  EXPECT_FALSE(child.timedOut) << "the walk-through window was not left by Escape";
  EXPECT_TRUE(child.exited && child.status == 0) << child.status << "\n" << child.err;
}

TEST_F(WalkthroughWindow, WithoutADrawableTriangleNoWindowOpens) {
  // A box of 0.1 m: every edge below the start limit of 0.25 m.
  box(0, 0, 0, 0.1F, 0.1F, 0.1F);
  qmCad_SetRenderResolution(16, 10);
  ASSERT_EQ(qmCad_RenderModel2File(shell_, tmp_.c_str(), "tmpp", 1), 1) << traced();
  // The render did leave objects, so in the first pass it is the limit that keeps the window shut.
  // The renderFrameClear at the end of that pass then sets up the second, which has no render at
  // all.
  ASSERT_NE(Frame.objects, nullptr);
  for (const char* what : {"every triangle below the limit", "no render in this run"}) {
    SCOPED_TRACE(what);
    // The answer is queued before the call, which would otherwise wait for a key. An empty rest
    // afterwards proves that the message did stop for one.
    qm_QueueAnswer(-1);  // the key the status line waits for
    testing::internal::CaptureStderr();
    {
      const talvo_test::Watchdog watchdog("the walk-through without a model", 60);
      qmCad_CallAnimation();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "the status line did not wait";
    EXPECT_NE(said.find("Leeres Modell oder Fehler in Modellstruktur\n\n"), std::string::npos)
        << said;
    EXPECT_EQ(talvo_test::mappedWindowTitles(XtDisplay(shell_)).find("talvo animation"),
              std::string::npos);
    renderFrameClear();
  }
}

}  // namespace walkthrough_window_test
