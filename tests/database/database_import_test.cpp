// The once-per-user question whether the conversion to the new database
// layout is still to be offered, through its marker file.
#include "talvo_test.h"

#include "qm_client.h"
#include "qm_probes.h"
#include "qm_trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace talvo_test {
namespace {

TEST(DatabaseImport, NewSyntaxIsDetectedOncePerUser) {
  setProgrammName("talvo");
  const std::string tmp = homeDir() + "/.Talvo/tmp";
  std::filesystem::create_directories(tmp);
  EXPECT_TRUE(qmSql_DetectNewSyntax(0));
  EXPECT_FALSE(qmSql_DetectNewSyntax(0));
  EXPECT_FALSE(qmSql_DetectNewSyntax(0));
  EXPECT_EQ(readFile(tmp + "/.talvo.convdone"),
            std::string("convdone:") + getprogrammversion() + "\n");
}

}  // namespace
}  // namespace talvo_test
