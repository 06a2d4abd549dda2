// Tests of two processes on one drawing: the one that opened it first holds
// its index file's lock and writes; the second is told who holds it and
// opens it only to read, and nothing it does reaches the files, not even
// through the target's roads, which take the lock as the open does. The
// saved lines are counted from outside, in the files. Also: a pair opened
// and closed unchanged keeps its header as it stands, the cut at the close
// never reaches a file renamed over the path, and files the user may not
// write open only to read.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "drawing_work_test.h"
#include "name_changes.h"
#include "shared_drawing.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using talvo_test::appendAndSave;
using talvo_test::Bytes;
using talvo_test::expectSavedLines;
using talvo_test::inodeOf;
using talvo_test::readBytes;
using talvo_test::StepProcess;
using talvo_test::userName;

class DrawingLock : public talvo_test::DrawingTest {};

// A process of its own that holds drawing <dir>/<name> (see holdingProcess).
StepProcess holderOf(const std::string& dir, const std::string& name) {
  return talvo_test::holdingProcess([dir, name]() -> std::string {
    if (!opencadfile(nullptr, dir.c_str(), name.c_str())) return "holder: not opened";
    cadfile2z();
    return cadfileReadOnly(talvosys.indexHandle) ? "holder: read-only" : "ok";
  });
}

TEST_F(DrawingLock, SecondOpenerReadsOnlyAndTheWritersSavedLinesStay) {
  const std::string base = dir_ + "/gemeinsam";
  constexpr long kRounds = 10;
  constexpr long kBeforeRead = 100;
  constexpr long kWhileRead = 50;
  long appended = 0;
  // The writer: step 0 opens, 1 appends and saves, 2 closes.
  StepProcess writer([&](int step) -> std::string {
    switch (step) {
      case 0:
        if (!opencadfile(nullptr, dir_.c_str(), "gemeinsam")) return "writer: not opened";
        cadfile2z();
        return cadfileReadOnly(talvosys.indexHandle) ? "writer: read-only" : "ok";
      case 1: {
        const long count = appended % (kBeforeRead + kWhileRead) == 0 ? kBeforeRead : kWhileRead;
        const std::string result = appendAndSave(appended, count);
        appended += count;
        return result;
      }
      default:
        closecadfile();
        return "ok";
    }
  });
  // The reader: step 0 opens (answering "Ja" to the question), 1 reads
  // every record and closes.
  StepProcess reader([&](int step) -> std::string {
    if (step == 0) {
      const std::size_t mark = talvo_test::traceMark();
      qm_QueueAnswer(-1);
      if (!opencadfile(nullptr, dir_.c_str(), "gemeinsam")) return "reader: not opened";
      cadfile2z();
      const std::string said = talvo_test::traceSince(mark);
      const std::string question = "Die Zeichnung " + base + " wird von " + userName() +
                                   " bearbeitet. Wollen Sie sie nur zum Lesen öffnen?";
      if (!talvo_test::contains(said, question)) return "reader: no question naming the holder: " + said;
      if (!cadfileReadOnly(talvosys.indexHandle)) return "reader: opened for writing";
      // What the reader tries to add is refused, and told once.
      if (functionaddnewline_lng(9, 9, 9, 9, 9, 9, 1, "black", "", 1, 1, 1, "") != 0)
        return "reader: a line was taken";
      reportRefusedEntities(nullptr);
      if (!talvo_test::contains(talvo_test::traceSince(mark),
                                "Die Zeichnung " + base +
                                    " ist nur zum Lesen geöffnet. Nicht gespeichert: 1 Linie."))
        return "reader: refusal not told";
      return "ok";
    }
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) functionreadindex_short(&n);
    putindexheader();
    closecadfile();
    return "ok";
  });
  ASSERT_TRUE(writer.started());
  ASSERT_TRUE(reader.started());

  ASSERT_EQ(writer.run(0, "writer opens"), "ok");
  for (long round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(writer.run(1, "writer appends before the read"), "ok");
    ASSERT_EQ(reader.run(0, "reader opens"), "ok");
    ASSERT_EQ(writer.run(1, "writer appends while the drawing is read"), "ok");
    ASSERT_EQ(reader.run(1, "reader reads and closes"), "ok");
  }
  ASSERT_EQ(writer.run(2, "writer closes"), "ok");
  expectSavedLines(dir_, "gemeinsam", kRounds * (kBeforeRead + kWhileRead));
}

TEST_F(DrawingLock, SecondOpenerWhoDeclinesOpensNothing) {
  StepProcess writer([&](int step) -> std::string {
    if (step != 0) {
      closecadfile();
      return "ok";
    }
    if (!opencadfile(nullptr, dir_.c_str(), "plan")) return "writer: not opened";
    cadfile2z();
    return appendAndSave(0, 10);
  });
  ASSERT_TRUE(writer.started());
  ASSERT_EQ(writer.run(0, "writer opens and saves ten lines"), "ok");
  const Bytes index = readBytes(dir_ + "/plan.iii");
  qm_QueueAnswer(0);  // "Nein"
  EXPECT_FALSE(opencadfile(nullptr, dir_.c_str(), "plan"));
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  EXPECT_EQ(talvosys.dataHandle, nullptr);
  EXPECT_EQ(readBytes(dir_ + "/plan.iii"), index);
  ASSERT_EQ(writer.run(1, "writer closes"), "ok");
  // Once it is closed, the drawing opens for writing again.
  ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "plan"));
  EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
  EXPECT_EQ(functiongetmaxrecords_lng(), 10);
  closecadfile();
  expectSavedLines(dir_, "plan", 10);
}

// Pairs whose header does not tell the files' lengths: opening and
// closing them without a change leaves every byte as it was.
TEST_F(DrawingLock, PairOpenedAndClosedUnchangedKeepsItsHeader) {
  struct Case {
    const char* what;
    std::int32_t indexShift;
    std::int32_t dataShift;
  };
  const Case cases[] = {
      {"header lengths short of the files", -23, -71},
      {"header lengths past the files", 46, 142},
      {"only the data length off", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    talvo_test::FixtureDrawing drawing;
    for (int i = 0; i < 3; ++i) drawing.addLine(talvo_test::lineFrom(i, 0, i, 1));
    drawing.header.indexLength = static_cast<std::int32_t>(drawing.indexImage().size()) + c.indexShift;
    drawing.header.dataLength = static_cast<std::int32_t>(drawing.dataImage().size()) + c.dataShift;
    drawing.write(dir_, "kaputt");
    const Bytes index = readBytes(dir_ + "/kaputt.iii");
    const Bytes data = readBytes(dir_ + "/kaputt.ddd");
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "kaputt"));
    cadfile2z();
    EXPECT_EQ(functiongetmaxrecords_lng(), 3);
    closecadfile();
    EXPECT_EQ(readBytes(dir_ + "/kaputt.iii"), index);
    EXPECT_EQ(readBytes(dir_ + "/kaputt.ddd"), data);
  }
}

// A reader whose read-only pair is closed through the target's road (the
// current drawing as target) leaves the holder's lines, saved since the
// reader opened, as they are.
TEST_F(DrawingLock, ReadOnlyPairClosedAsTheTargetCutsNothing) {
  StepProcess holder = holderOf(dir_, "plan");
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.run(0, "holder opens"), "ok");
  ASSERT_EQ(holder.run(1, "holder saves 100 lines"), "ok");
  qm_QueueAnswer(-1);  // "Ja", only to read
  ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "plan"));
  ASSERT_TRUE(cadfileReadOnly(talvosys.indexHandle));
  cadfile2z();
  ASSERT_EQ(holder.run(1, "holder saves 100 lines while it is read"), "ok");
  const std::size_t mark = talvo_test::traceMark();
  closezieldatei();
  EXPECT_EQ(talvo_test::traceSince(mark).find("Auf die Datei kann nicht geschrieben werden"),
            std::string::npos)
      << talvo_test::traceSince(mark);
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  ASSERT_EQ(holder.run(1, "holder saves 100 lines after the close"), "ok");
  ASSERT_EQ(holder.run(2, "holder closes"), "ok");
  expectSavedLines(dir_, "plan", 300);
}

// The roads that write a result under a drawing's name (hidden lines,
// extracts, generated openings) neither remove nor replace the files of a
// drawing another process holds, also where this user may not write them
// (another user's files): the result is not stored there, the user is
// told, the program goes on, and the holder's work stays whole.
TEST_F(DrawingLock, TargetRoadsLeaveADrawingAnotherProcessHolds) {
  TALVO_BIND_PERMISSIONS();
  StepProcess holder = holderOf(dir_, "ziel");
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.run(0, "holder opens"), "ok");
  ASSERT_EQ(holder.run(1, "holder saves 100 lines"), "ok");
  const std::string base = dir_ + "/ziel";
  for (const char* extension : {".iii", ".ddd"}) ::chmod((base + extension).c_str(), 0444);
  struct Case {
    const char* what;
    bool written;  // a result written after the removal
  };
  const Case cases[] = {{"removed alone", false}, {"removed and a result written", true}};
  long saved = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ino_t inode = inodeOf(base + ".iii");
    const Bytes index = readBytes(base + ".iii");
    const Bytes data = readBytes(base + ".ddd");
    const std::size_t mark = talvo_test::traceMark();
    killzieldatei(dir_.c_str(), "ziel");
    if (c.written) {
      openzieldatei(nullptr, dir_.c_str(), "ziel");
      EXPECT_NE(functionaddnewline_lng(7, 7, 0, 8, 8, 0, 1, "black", "", 1, 1, 1, ""), 0);
      closezieldatei();
    }
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::contains(said, "Die Zeichnung " + base + " wird von " + userName() +
                                             " bearbeitet. Das Ergebnis wird nicht in ihr "
                                             "gespeichert."),
              c.written)
        << said;
    EXPECT_EQ(inodeOf(base + ".iii"), inode);
    EXPECT_EQ(readBytes(base + ".iii"), index);
    EXPECT_EQ(readBytes(base + ".ddd"), data);
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(qm_tmpDevice(), none))
      EXPECT_EQ(entry.path().filename().string().find(".ziel-"), std::string::npos)
          << entry.path();
    ASSERT_EQ(holder.run(1, "holder saves 100 lines more"), "ok");
    saved += 100;
  }
  ASSERT_EQ(holder.run(2, "holder closes"), "ok");
  expectSavedLines(dir_, "ziel", saved);
}

// While a result is written under a drawing's name, the road holds the
// drawing's lock: a second opener reads it only.
TEST_F(DrawingLock, TargetRoadHoldsTheLockWhileItWrites) {
  StepProcess other([this](int step) -> std::string {
    if (step != 0) {
      closecadfile();
      return "ok";
    }
    qm_QueueAnswer(-1);  // "Ja", only to read, should it be asked
    if (!opencadfile(nullptr, dir_.c_str(), "ziel")) return "not opened";
    return cadfileReadOnly(talvosys.indexHandle) ? "read-only" : "for writing";
  });
  ASSERT_TRUE(other.started());
  killzieldatei(dir_.c_str(), "ziel");
  openzieldatei(nullptr, dir_.c_str(), "ziel");
  ASSERT_EQ(talvo_test::appendAndSave(0, 20), "ok");
  EXPECT_EQ(other.run(0, "the other opens the drawing being written"), "read-only");
  ASSERT_EQ(talvo_test::appendAndSave(20, 20), "ok");
  closezieldatei();
  ASSERT_EQ(other.run(1, "the other closes"), "ok");
  expectSavedLines(dir_, "ziel", 40);
}

// A file renamed over the drawing's path while it is open (another road
// replaced it) is not cut to the open pair's lengths at the close: the cut
// goes through the pair's own descriptors.
TEST_F(DrawingLock, CloseCutsItsOwnFilesNotOnesRenamedOverThePath) {
  open("plan");
  ASSERT_EQ(appendAndSave(0, 10), "ok");
  std::int32_t fiveRecords = 55 + 5 * 23;
  clipindexfile(&fiveRecords);  // undo: the index is cut at the close
  talvo_test::FixtureDrawing other;
  for (int i = 0; i < 20; ++i) other.addLine(talvo_test::lineFrom(i, 0, i, 1));
  other.write(dir_, "anders");
  const Bytes index = readBytes(dir_ + "/anders.iii");
  const Bytes data = readBytes(dir_ + "/anders.ddd");
  for (const char* extension : {".iii", ".ddd"})
    ASSERT_EQ(std::rename((dir_ + "/anders" + extension).c_str(),
                          (dir_ + "/plan" + extension).c_str()),
              0);
  closecadfile();
  EXPECT_EQ(readBytes(dir_ + "/plan.iii"), index);
  EXPECT_EQ(readBytes(dir_ + "/plan.ddd"), data);
}

// Files the user may not write (another user's in a group folder, or mode
// 444) are offered only to read, with the reason: "Nein" opens nothing,
// "Ja" opens them only to read; an element below the top level is read
// only to read unasked. Nothing is written.
TEST_F(DrawingLock, DrawingTheUserMayNotWriteIsOfferedOnlyToRead) {
  TALVO_BIND_PERMISSIONS();
  talvo_test::FixtureDrawing drawing;
  for (int i = 0; i < 3; ++i) drawing.addLine(talvo_test::lineFrom(i, 0, i, 1));
  drawing.write(dir_, "fest");
  const std::string base = dir_ + "/fest";
  for (const char* extension : {".iii", ".ddd"}) ::chmod((base + extension).c_str(), 0444);
  const Bytes index = readBytes(base + ".iii");
  const Bytes data = readBytes(base + ".ddd");
  const std::string told = "Sie dürfen die Dateien der Zeichnung " + base +
                           " nicht ändern. Wollen Sie sie nur zum Lesen öffnen?";
  struct Case {
    const char* what;
    std::int16_t nesting;
    int answer;  // 1: none asked
    bool opened;
  };
  for (const Case c : {Case{"the drawing, Nein", 0, 0, false}, Case{"the drawing, Ja", 0, -1, true},
                       Case{"an element below the top level", 1, 1, true}}) {
    SCOPED_TRACE(c.what);
    talvosys.nestingLevel = c.nesting;
    if (c.answer != 1) qm_QueueAnswer(c.answer);
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(opencadfile(nullptr, dir_.c_str(), "fest"), c.opened);
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_TRUE(talvo_test::contains(said, told)) << said;
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    if (c.opened) {
      EXPECT_TRUE(cadfileReadOnly(talvosys.indexHandle));
      EXPECT_EQ(functiongetmaxrecords_lng(), 3);
      closecadfile();
    }
    EXPECT_EQ(talvosys.indexHandle, nullptr);
    EXPECT_EQ(readBytes(base + ".iii"), index);
    EXPECT_EQ(readBytes(base + ".ddd"), data);
  }
  talvosys.nestingLevel = 0;
}

// Two processes on an older drawing, with the kernel's arrays the
// conversion needs and a work folder of the test's own.
class DrawingLockOfOlderDrawings : public talvo_test::DrawingWorkTest {
 protected:
  // The drawing <dir_>/alt of the oldest layout ("800F/R08", index records
  // of 18 bytes: its converted index is longer) with `count` lines as
  // appendAndSave writes them, and no older version kept in the work folder
  // (so that every conversion makes the same changes of names).
  void writeOldDrawing(long count) const {
    for (const char* extension : {".iii", ".ddd"}) std::filesystem::remove(tmp_ + "/alt" + extension);
    talvo_test::FixtureDrawing drawing;
    drawing.oldestLayout = true;
    for (long n = 0; n < count; ++n) {
      const float x = static_cast<float>(n);
      drawing.add(talvo_test::oldestLineImage(talvo_test::lineOf({x, 0, 0}, {x, 1, 0})),
                  talvo_test::FixtureIndexRecord{});
    }
    drawing.header.version = "800F/R08";
    drawing.write(dir_, "alt");
  }
  // A work drawing of a conversion lies in the work folder.
  bool converting() const {
    for (const auto& entry : std::filesystem::directory_iterator(tmp_))
      if (entry.path().filename().string().rfind("neu_", 0) == 0) return true;
    return false;
  }
};

// A second user opens an older drawing while the first converts it at his
// open, and is asked whether to open it only to read. Whether he answers
// "Ja" while the first still converts or only once the conversion has
// finished, he reads the converted drawing, every line of it, from the
// files that lie at the path, as the first user holds it; nothing of his
// reaches it. Before, he was refused for the old version number while the
// first converted, and afterwards read the index only as long as the old
// one was.
TEST_F(DrawingLockOfOlderDrawings, ReaderOfADrawingBeingConvertedReadsTheConvertedDrawing) {
  constexpr long kLines = 40;
  const std::string base = dir_ + "/alt";
  // Changes of names of the conversion: the first while it converts into
  // its work drawing, the last before which the old index lies at the path.
  int whileConverting = 0, lastOld = 0;
  int stopAt = 0;  // the change the first user's conversion stops before; 0: none
  ino_t oldIndex = 0;
  const StepProcess::Step converter = [&](int step) -> std::string {
    if (step == 0) {
      if (stopAt == 0)
        talvo_test::lookBeforeNameChanges([&](int n) {
          if (inodeOf(base + ".iii") != oldIndex) return;
          lastOld = n;
          if (whileConverting == 0 && converting()) whileConverting = n;
        });
      else
        talvo_test::armNameChange(stopAt, talvo_test::AtNameChange::stop);
      const bool opened = opencadfile(nullptr, dir_.c_str(), "alt");
      talvo_test::armNameChange(0, talvo_test::AtNameChange::kill);
      if (!opened) return "not opened";
      return cadfileReadOnly(talvosys.indexHandle) ? "read-only" : "for writing";
    }
    if (step == 1) return std::to_string(whileConverting) + " " + std::to_string(lastOld);
    closecadfile();
    return "ok";
  };
  writeOldDrawing(kLines);
  oldIndex = inodeOf(base + ".iii");
  {
    StepProcess alone(converter);
    ASSERT_TRUE(alone.started());
    ASSERT_EQ(alone.run(0, "the first user converts alone"), "for writing");
    const std::string answer = alone.run(1, "the first user tells the changes of names");
    ASSERT_EQ(std::sscanf(answer.c_str(), "%d %d", &whileConverting, &lastOld), 2) << answer;
    ASSERT_EQ(alone.run(2, "the first user closes"), "ok");
  }
  ASSERT_GT(whileConverting, 0);
  ASSERT_GE(lastOld, whileConverting);

  struct Case {
    const char* what;
    bool answersOnceConverted;
  };
  for (const Case& c : {Case{"answered while the first converts", false},
                        Case{"answered once the conversion is done", true}}) {
    SCOPED_TRACE(c.what);
    writeOldDrawing(kLines);
    oldIndex = inodeOf(base + ".iii");
    stopAt = c.answersOnceConverted ? lastOld : whileConverting;
    const std::string asked = dir_ + "/gefragt";
    const std::string goOn = dir_ + "/weiter";
    std::filesystem::remove(asked);
    std::filesystem::remove(goOn);
    StepProcess first(converter);
    StepProcess second([&](int step) -> std::string {
      if (step != 0) {
        closecadfile();
        return "ok";
      }
      bool letAnswer = true;
      qm_QueueAnswerAfter(-1, [&] {
        talvo_test::writeFile(asked, "");
        if (c.answersOnceConverted)
          letAnswer = talvo_test::waitForFileState(goOn, [&] { return talvo_test::fileExists(goOn); });
      });
      const std::size_t mark = talvo_test::traceMark();
      const bool opened = opencadfile(nullptr, dir_.c_str(), "alt");
      // The answer is one line.
      std::string said = talvo_test::traceSince(mark);
      std::replace(said.begin(), said.end(), '\n', ' ');
      if (!letAnswer) return "the question was not let be answered: " + said;
      if (!talvo_test::contains(said, "Die Zeichnung " + base + " wird von " + userName() +
                                          " bearbeitet. Wollen Sie sie nur zum Lesen öffnen?"))
        return "no question naming the holder: " + said;
      if (!opened) return "not opened: " + said;
      if (!cadfileReadOnly(talvosys.indexHandle)) return "opened for writing";
      long lines = 0;
      for (long n = 1; n <= functiongetmaxrecords_lng(); ++n)
        if (functionreadindex_short(&n) == -1 && cadindex.geometryKind == GEOMETRY_LINE) ++lines;
      struct stat index {};
      ::fstat(::fileno(talvosys.indexHandle), &index);
      return "read-only, " + std::string(ih.version, 8) + ", " + std::to_string(lines) +
             " lines, index " + std::to_string(index.st_ino);
    });
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(first.send(0));
    ASSERT_TRUE(talvo_test::waitUntilStopped(first.pid())) << "the conversion did not stop";
    ASSERT_EQ(inodeOf(base + ".iii"), oldIndex);
    ASSERT_TRUE(second.send(0));
    ASSERT_TRUE(talvo_test::waitForFileState(asked, [&] { return talvo_test::fileExists(asked); }))
        << "the second user was not asked";
    ASSERT_EQ(::kill(first.pid(), SIGCONT), 0);
    ASSERT_EQ(first.await("the first user's conversion goes on to its end"), "for writing");
    ASSERT_NE(inodeOf(base + ".iii"), oldIndex);
    talvo_test::writeFile(goOn, "");
    EXPECT_EQ(second.await("the second user's open"),
              "read-only, 80000005, " + std::to_string(kLines) + " lines, index " +
                  std::to_string(inodeOf(base + ".iii")));
    ASSERT_EQ(second.run(1, "the second user closes"), "ok");
    ASSERT_EQ(first.run(2, "the first user closes"), "ok");
    expectSavedLines(dir_, "alt", kLines);
  }
}

}  // namespace
