// The watch for modal windows nobody answers: a test that meets one ends
// long before ctest's timeout, naming the test, the window's title and its
// texts. The watch counts from the start of the wait; it names the window
// once the server shows it.
#include "program_driver.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_errortexts.h"
#include "qm_frame.h"

#include <cstdlib>
#include <string>

TEST(ModalWatch, AnUnansweredErrorWindowEndsTheTestNamingItsTitleAndTexts) {
  // No events of other tests' windows break the wait.
  const talvo_test::PrivateDisplay ownDisplay;
  constexpr int kBound = 2;
  // In a child: the watch ends its process.
  const talvo_test::ChildResult child = talvo_test::runInChild(
      [] {
        talvo_test::openFrameTopLevel("Talvo", 300, 200);
        talvo_test::startModalWatch(kBound);
        qmVw_DispError(qmWidget_TopLevel, 0, "Prüfung", "Unterzeile", "Niemand antwortet.");
        std::_Exit(0);  // the window let the test go on
      },
      60);
  EXPECT_FALSE(child.timedOut) << "the watch did not end the wait";
  EXPECT_TRUE(child.exited && child.status == 1) << child.status << "\n" << child.err;
  const std::string waited = "ModalWatch.AnUnansweredErrorWindowEndsTheTestNamingItsTitleAndTexts: "
                             "waited " + std::to_string(talvo_test::scaledSeconds(kBound)) +
                             " s in an event loop";
  for (const std::string& part :
       {waited, std::string("\"Prüfung\": \"Unterzeile\" \"Niemand antwortet.\"")}) {
    EXPECT_TRUE(talvo_test::contains(child.err, part)) << part << "\n" << child.err;
  }
}
