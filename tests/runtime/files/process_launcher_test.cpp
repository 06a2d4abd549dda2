// The launcher runs programs with argument vectors: no shell interprets the
// arguments, standard input comes from a file, output comes back in lines.
#include "qm_process.h"
#include "talvo_test.h"

#include <sys/stat.h>

TEST(ProcessLauncher, ArgumentsReachTheProgramUninterpreted) {
  const std::string marker = talvo_test::workDir() + "/touched";
  const std::string hostile = "a b; touch " + marker + " $(id) `id` 'q\"";
  const QmProcessResult result = qm_LaunchProgram({"printf", "%s\\n", hostile, "zwei"});
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, (std::vector<std::string>{hostile, "zwei"}));
  EXPECT_FALSE(talvo_test::fileExists(marker));
}

TEST(ProcessLauncher, FeedsAFileAsInputAndSplitsLongLines) {
  const std::string input = talvo_test::workDir() + "/input.txt";
  talvo_test::writeFile(input, "eins\r\nzwei\n" + std::string(10, 'x') + "\nletzte");
  const QmProcessResult result = qm_LaunchProgram({"cat"}, input.c_str(), true, 4);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, (std::vector<std::string>{"eins", "zwei", "xxxx", "xxxx", "xx", "letz",
                                                    "te"}));
}

TEST(ProcessLauncher, ReportsStatusAndMissingPrograms) {
  EXPECT_EQ(qm_LaunchProgram({"sh", "-c", "exit 3"}).status, 3);
  const QmProcessResult missing = qm_LaunchProgram({"talvo-gibt-es-nicht"});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(qm_LaunchProgram({}).started);
  EXPECT_TRUE(qm_ProgramExists("sh"));
  EXPECT_FALSE(qm_ProgramExists("talvo-gibt-es-nicht"));
}

TEST(ProcessLauncher, DetachedProgramRunsOnItsOwn) {
  const std::string marker = talvo_test::workDir() + "/detached";
  ASSERT_TRUE(qm_LaunchProgramDetached({"touch", marker}));
  for (int i = 0; i < 100 && !talvo_test::fileExists(marker); ++i) usleep(20000);
  EXPECT_TRUE(talvo_test::fileExists(marker));
}
