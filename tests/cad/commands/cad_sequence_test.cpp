// The end of the drawing work without a drawing area, as the release of the
// kernel's arrays runs it: nothing is drawn, the drawing's display-list and
// mouse files and the restore marker are removed, the drawing itself stays;
// a second end with nothing open is no error.
#include "drawing_test.h"
#include "talvo_test.h"

#include "talvo.h"
#include "qm_kernel_arrays.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <filesystem>
#include <set>
#include <string>

namespace {

class CadSequence : public talvo_test::WindowDrawingTest {
 protected:
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(CadSequence, FinishWithoutDrawingAreaClosesAndRemovesTheWorkFiles) {
  open();
  openDisplayList();
  setnewcheckfile(1);
  ASSERT_EQ(proofcheckfile(), -1);
  const std::set<std::string> before = files();
  ASSERT_TRUE(before.contains("plan.sin")) << "display list open";
  ASSERT_TRUE(before.contains("plan.m1")) << "mouse file open";
  ASSERT_TRUE(before.contains("plan.ddd")) << "drawing open";

  FinishCADSequence(nullptr);
  EXPECT_EQ(proofcheckfile(), 0);
  EXPECT_EQ(talvosys.sinHandle, nullptr);
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  const std::set<std::string> after = files();
  for (const std::string& name : before) {
    const std::string extension = name.substr(name.find('.') + 1);
    const bool workFile =
        extension == "chk" || extension.starts_with("s") || extension.starts_with("m");
    EXPECT_EQ(after.contains(name), !workFile) << name;
  }

  const std::size_t mark = talvo_test::traceMark();
  FinishCADSequence(nullptr);
  EXPECT_EQ(talvo_test::traceSince(mark).find("Fehler"), std::string::npos);
}

}  // namespace
