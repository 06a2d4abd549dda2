// The launcher runs programs with argument vectors: no shell interprets the
// arguments, standard input comes from a file, output comes back in lines,
// and no descriptor but the standard ones reaches the program.
#include "qm_process.h"
#include "talvo_test.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
  EXPECT_TRUE(talvo_test::waitForFileState(marker, [&] { return talvo_test::fileExists(marker); },
                                           2000));
}

TEST(ProcessLauncher, PipelineFeedsStagesIntoTheTargetAndKeepsEveryStatus) {
  const std::string input = talvo_test::workDir() + "/zeilen.txt";
  const std::string target = talvo_test::workDir() + "/ziel.txt";
  talvo_test::writeFile(input, "c None\nc #000000\nc None\n");
  talvo_test::writeFile(target, "alter Inhalt, viel länger als das Ergebnis\n");
  QmPipelineResult result =
      qm_LaunchPipeline({{"sed", "-e", "s/c None/c #ffffff/g", input}, {"sort"}, {"uniq", "-c"}},
                        target.c_str());
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.statuses, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(result.firstFailure(), 0);
  EXPECT_EQ(talvo_test::readFile(target), "      1 c #000000\n      2 c #ffffff\n");

  // A failing middle stage is reported although the last one succeeds.
  result = qm_LaunchPipeline({{"cat"}, {"sh", "-c", "cat; exit 4"}, {"cat"}}, target.c_str(),
                             input.c_str());
  EXPECT_EQ(result.statuses, (std::vector<int>{0, 4, 0}));
  EXPECT_EQ(result.firstFailure(), 4);
  EXPECT_EQ(talvo_test::readFile(target), talvo_test::readFile(input));

  // Arguments stay single words; a stage that cannot run stops the rest.
  const std::string marker = talvo_test::workDir() + "/x";
  result = qm_LaunchPipeline({{"printf", "%s", "$(touch " + marker + ")"}, {"talvo-fehlt"}},
                             target.c_str());
  EXPECT_FALSE(result.started);
  EXPECT_NE(result.firstFailure(), 0);
  EXPECT_FALSE(talvo_test::fileExists(marker));
  EXPECT_FALSE(qm_LaunchPipeline({{"cat"}}, (talvo_test::workDir() + "/fehlt/ziel").c_str())
                   .started);
}

// A started program gets the standard descriptors and nothing else, even
// of files opened without close-on-exec (a drawing's lock would outlive the
// drawing in it). `ls /proc/self/fd` lists its own listing as 3.
TEST(ProcessLauncher, NoDescriptorBeyondTheStandardOnesReachesAProgram) {
  // A file opened without close-on-exec, as a library may open one.
  const std::string open = talvo_test::workDir() + "/offen";
  const int held = ::open(open.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(held, 3);
  const std::string listing = talvo_test::workDir() + "/fd.txt";
  const std::vector<std::string> list = {"ls", "/proc/self/fd"};
  struct Road {
    const char* what;
    std::function<std::string()> run;
  };
  const Road roads[] = {
      {"waited for, output read",
       [&] {
         std::string text;
         for (const std::string& line : qm_LaunchProgram(list).lines) text += line + "\n";
         return text;
       }},
      {"a pipeline of one stage",
       [&] {
         qm_LaunchPipeline({list}, listing.c_str());
         return talvo_test::readFile(listing);
       }},
      {"a pipeline of two stages",
       [&] {
         qm_LaunchPipeline({list, {"cat"}}, listing.c_str());
         return talvo_test::readFile(listing);
       }},
      {"in the background",
       [&] {
         std::remove(listing.c_str());
         EXPECT_TRUE(qm_LaunchProgramDetached(
             {"sh", "-c", "ls /proc/self/fd > \"$0.part\" && mv \"$0.part\" \"$0\"", listing}));
         return talvo_test::waitForRecord(listing);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    EXPECT_EQ(road.run(), "0\n1\n2\n3\n");
  }
  ::close(held);
}

TEST(ProcessLauncher, PlaceSetsTheFolderAndEnvironmentOfTheChild) {
  const QmLaunchPlace place{talvo_test::homeDir(), {"HOME=/anderswo", "TALVO_PROBE=1"}};
  const QmProcessResult result =
      qm_LaunchProgram({"sh", "-c", "pwd; echo $HOME $TALVO_PROBE; echo ${PATH:+pfad}"}, nullptr,
                       true, 1023, &place);
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, (std::vector<std::string>{talvo_test::homeDir(), "/anderswo 1", "pfad"}));
}

// A program that does not end, or leaves its output open behind it, is
// killed at its place's deadline; what it wrote until then comes back. The
// child that holds the output marks its own end: the call returns before it.
TEST(ProcessLauncher, AProgramPastItsDeadlineIsKilled) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    bool capture;
    std::vector<std::string> lines;
  };
  const std::string ended = talvo_test::workDir() + "/ended";
  const Case cases[] = {
      {"never ends", {"sleep", "60"}, false, {}},
      {"writes, then never ends", {"sh", "-c", "echo erst; exec sleep 60"}, true, {"erst"}},
      {"ends, its output stays open in a child",
       {"sh", "-c", "echo erst; (sleep 30; touch '" + ended + "') 2>/dev/null & exit 0"},
       true,
       {"erst"}},
  };
  QmLaunchPlace place;
  place.timeoutSeconds = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QmProcessResult result = qm_LaunchProgram(c.argv, nullptr, c.capture, 1023, &place);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.lines, c.lines);
    EXPECT_FALSE(talvo_test::fileExists(ended)) << "the call waited for the output's end";
  }
  // Within its deadline a program ends as usual.
  place.timeoutSeconds = talvo_test::scaledSeconds(1);
  const QmProcessResult quick = qm_LaunchProgram({"sh", "-c", "echo da"}, nullptr, true, 1023, &place);
  EXPECT_FALSE(quick.timedOut);
  EXPECT_EQ(quick.status, 0);
  EXPECT_EQ(quick.lines, (std::vector<std::string>{"da"}));
}
