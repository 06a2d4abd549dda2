// Tests of the translation files (look-up, learning, help file) and of the
// language setting with its predefined-language file, on real files in the
// test's own QM_QUM, QM_USE and HOME directories.
#include "talvo_test.h"

#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using talvo_test::fileExists;
using talvo_test::readFile;
using talvo_test::writeFile;

class Translations : public ::testing::Test {
 protected:
  // Program name and language are settings that outlive a look-up, so each test starts from the
  // same pair; the name is also the first part of the program's file names, as in talvo_msg.txt.
  void SetUp() override {
    setProgrammName("talvo");
    qm_setUsedLanguage("english");
  }

  static std::string frameworkDir() { return talvo_test::qmDir("QM_QUM") + "/.lan"; }
  static std::string programDir() { return talvo_test::qmDir("QM_USE") + "/.lan"; }
};

TEST_F(Translations, GermanAndFormatOnlyTextsTouchNoFile) {
  struct Case {
    const char* language;
    const char* text;
  };
  const Case cases[] = {
      {"de_DE", "Datei nicht gefunden"},
      {"de_DE.UTF-8", "Hallo"},
      {"english", "x"},
      {"english", "%d %s"},
      {"english", "\\n%s: %d\\t"},
      {"english", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " / " + c.text);
    qm_setUsedLanguage(c.language);
    char* result = qm_LangTrans(c.text);
    EXPECT_STREQ(result, c.text);
    EXPECT_NE(result, c.text);
    // Not even the directories may appear: a German setting and a text without words to translate
    // both end the look-up before anything is learned.
    EXPECT_FALSE(fileExists(frameworkDir()));
    EXPECT_FALSE(fileExists(programDir()));
  }
}

TEST_F(Translations, FindsBlockByNumberIgnoringCaseAndRestoresPlaceholders) {
  writeFile(frameworkDir() + "/Quilmer_msg.txt",
            "[00000000]\nDatei [STR] nicht gefunden\n"
            "[00000002]\nZeile [INT]\nvon [INT]\n"
            "[00000005]\nLeer\n"
            "[00000007]\nOhne Zeilenende");
  // A look-up has two steps: the German text is sought in the file without a language in its name,
  // and the block number found there picks the block in the translation file. The blocks stand in
  // another order here so that going by position would fail. For the look-up %s becomes [STR] and
  // %d becomes [INT], and both are turned back in the answer.
  writeFile(frameworkDir() + "/Quilmer_msg_english.txt",
            "[00000005]\n"
            "[00000002]\r\nLine [INT]\r\nof [INT]\r\n"
            "[00000000]\nFile [STR] not found\n"
            "[00000007]\nNo line end");
  // The program's files would answer differently; the framework's win.
  writeFile(programDir() + "/talvo_msg.txt", "[00000000]\nDatei [STR] nicht gefunden\n");
  writeFile(programDir() + "/talvo_msg_english.txt", "[00000000]\nfalsch\n");

  struct Case {
    const char* text;
    // An empty block is a translation as well: Leer gives an empty text and not the German one.
    // The carriage returns of block 2 do not reach the answer.
    const char* expected;
  };
  const Case cases[] = {
      {"datei %s NICHT gefunden", "File %s not found"},
      {"Zeile %d\nvon %d", "Line %d\nof %d"},
      {"Leer", ""},
      {"Ohne Zeilenende", "No line end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(qm_LangTrans(c.text), c.expected);
  }
  // Has to be checked before the look-up below: that text is unknown, and unknown texts are
  // appended to the program's files.
  EXPECT_EQ(readFile(programDir() + "/talvo_msg_english.txt"), "[00000000]\nfalsch\n");
  // A prefix of a stored text is another text.
  EXPECT_STREQ(qm_LangTrans("Datei %s nicht"), "Datei %s nicht");
}

TEST_F(Translations, EachFamilyReadsItsOwnFiles) {
  struct Case {
    char* (*lookUp)(const char*);
    const char* extension;
  };
  const Case cases[] = {
      {qm_LangTrans, "_msg"},   {qm_DocMsgTrans, "_doc"}, {qm_ErrMsgTrans, "_err"},
      {qm_TipMsgTrans, "_tip"}, {qm_SysMsgTrans, "_sys"},
  };
  for (const Case& c : cases) {
    // All families know the same German word, and each translation carries its extension, so the
    // answer names the file it came from. The files are all in place before the first look-up,
    // otherwise a family reading the wrong file could go unnoticed.
    writeFile(frameworkDir() + "/Quilmer" + c.extension + ".txt", "[00000000]\nAbbruch\n");
    writeFile(frameworkDir() + "/Quilmer" + c.extension + "_english.txt",
              std::string("[00000000]\nCancel") + c.extension + "\n");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(std::string(c.lookUp("Abbruch")), std::string("Cancel") + c.extension);
  }
}

TEST_F(Translations, ProgramFilesAnswerWhatTheFrameworkLacks) {
  writeFile(frameworkDir() + "/Quilmer_msg.txt", "[00000000]\nAnderes\n");
  writeFile(frameworkDir() + "/Quilmer_msg_english.txt", "[00000000]\nOther\n");
  writeFile(programDir() + "/talvo_msg.txt", "[00000000]\nAnderes\n[00000002]\nSpeichern\n");
  writeFile(programDir() + "/talvo_msg_english.txt", "[00000002]\nSave\n");
  EXPECT_STREQ(qm_LangTrans("Speichern"), "Save");

  int found = -1;
  // _doLangTrans searches a single directory and reports a hit through its last argument. A miss
  // returns the German text, so found is what tells it from a translation that equals the German.
  EXPECT_STREQ(_doLangTrans("_msg", "Speichern", frameworkDir().c_str(), "Quilmer", 0, &found),
               "Speichern");
  EXPECT_EQ(found, 0);
  EXPECT_STREQ(_doLangTrans("_msg", "speichern", programDir().c_str(), "talvo", 0, &found),
               "Save");
  EXPECT_EQ(found, 1);
}

TEST_F(Translations, MissingTranslationGivesTheGermanText) {
  writeFile(programDir() + "/talvo_msg.txt", "[00000000]\nHallo\n[00000002]\nWelt\n");
  writeFile(programDir() + "/talvo_msg_english.txt", "[00000000]\nHello\n");
  EXPECT_STREQ(qm_LangTrans("Welt"), "Welt");

  // A missing translation file is created empty.
  qm_setUsedLanguage("francais");
  EXPECT_STREQ(qm_LangTrans("Hallo"), "Hallo");
  EXPECT_TRUE(fileExists(programDir() + "/talvo_msg_francais.txt"));
  // The file just created is empty, without a copy of the German text: Hallo already has its
  // number in the reference file, so nothing is learned.
  EXPECT_EQ(readFile(programDir() + "/talvo_msg_francais.txt"), "");
  EXPECT_EQ(readFile(programDir() + "/talvo_msg.txt"), "[00000000]\nHallo\n[00000002]\nWelt\n");
}

TEST_F(Translations, LearningCollectsNewTextsInBothProgramFiles) {
  const std::string reference = programDir() + "/talvo_msg.txt";
  const std::string translation = programDir() + "/talvo_msg_english.txt";

  EXPECT_STREQ(qm_LangTrans("Hallo"), "Hallo");
  EXPECT_EQ(readFile(reference), "[00000000]\nHallo\n");
  // The translation file gets the German text too, which serves as the answer until that block is
  // changed.
  EXPECT_EQ(readFile(translation), "[00000000]\nHallo\n");

  EXPECT_STREQ(qm_LangTrans("Fehler %d in %s"), "Fehler %d in %s");
  // The second number is 2, the count of lines already in the file, and the format specifiers are
  // stored as placeholders.
  const std::string both = "[00000000]\nHallo\n[00000002]\nFehler [INT] in [STR]\n";
  EXPECT_EQ(readFile(reference), both);
  EXPECT_EQ(readFile(translation), both);

  // Known texts are not learned again; the framework's files stay untouched.
  EXPECT_STREQ(qm_LangTrans("hallo"), "Hallo");
  EXPECT_STREQ(qm_LangTrans("Fehler %d in %s"), "Fehler %d in %s");
  EXPECT_EQ(readFile(reference), both);
  EXPECT_EQ(readFile(translation), both);
  EXPECT_FALSE(fileExists(frameworkDir() + "/Quilmer_msg.txt"));
}

TEST_F(Translations, LearningNeverGluesAHeaderToAnUnendedLine) {
  const std::string reference = programDir() + "/talvo_msg.txt";
  writeFile(reference, "[00000000]\nHallo");
  writeFile(programDir() + "/talvo_msg_english.txt", "[00000000]\nHello");

  EXPECT_STREQ(qm_LangTrans("Welt"), "Welt");
  // Without the added line feed the header would join the last line as Hallo[00000002]: Hallo
  // could no longer be found and Welt would have no header.
  EXPECT_EQ(readFile(reference), "[00000000]\nHallo\n[00000002]\nWelt\n");
  EXPECT_STREQ(qm_LangTrans("Hallo"), "Hello");
  EXPECT_STREQ(qm_LangTrans("Welt"), "Welt");
}

TEST_F(Translations, OverlongLinesAreReadSafely) {
  const std::string longLine(5000, 'L');
  writeFile(programDir() + "/talvo_msg.txt",
            "[00000000]\n" + longLine + "\n[00000010]\nKurz\n");
  writeFile(programDir() + "/talvo_msg_english.txt",
            "[00000000]\n" + longLine + "\r\n[00000010]\nShort\n");
  // The short block lies behind the overlong line in both files, so its header has to be
  // recognised after the pieces of that line.
  EXPECT_STREQ(qm_LangTrans("Kurz"), "Short");
  // An overlong text is not found (its lines come in pieces) and is learned.
  EXPECT_EQ(std::string(qm_LangTrans(longLine.c_str())), longLine);
}

TEST_F(Translations, HelpFileIsWrittenOnceIntoTheFirstDirectoryReached) {
  qm_LangTrans("Hallo");
  const std::string path = frameworkDir() + "/README.LANGUAGE.TODO";
  ASSERT_TRUE(fileExists(path));
  const std::string text = readFile(path);

  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_GE(lines.size(), 56u);
  const std::string d = frameworkDir();
  const std::string home = talvo_test::homeDir();
  EXPECT_EQ(lines[0], "How to communicate with TALVO in your language");
  EXPECT_EQ(lines[7], d);
  EXPECT_EQ(lines[12], d + "/talvo.<extensions>");
  EXPECT_EQ(lines[17], "msg\tdialogs");
  EXPECT_EQ(lines[27], d + "/talvo_<your language>.<extensions>");
  EXPECT_EQ(lines[41], home + "/.Talvo/system.ini");
  EXPECT_EQ(lines[52], "That's it...");
  EXPECT_EQ(lines[53], "");
  EXPECT_EQ(text.substr(text.size() - 22), "\nIhr Ansprechpartner:\n");

  // Removed by hand, it is not written again in this run.
  ASSERT_EQ(unlink(path.c_str()), 0);
  // The look-up runs with the file gone, so what holds back a second copy is not the presence of
  // the file.
  qm_LangTrans("Welt");
  EXPECT_FALSE(fileExists(path));
}

TEST_F(Translations, UsedLanguageIsCutTo31Characters) {
  qm_setUsedLanguage("english");
  EXPECT_STREQ(talvosys.USED_LANGUAGE, "english");
  const std::string longName(40, 'q');
  qm_setUsedLanguage(longName.c_str());
  EXPECT_EQ(std::string(talvosys.USED_LANGUAGE), longName.substr(0, 31));
}

TEST_F(Translations, SelectionHooksAreKept) {
  EXPECT_EQ(qm_GetLanguageSelectOKRoutine(), nullptr);
  EXPECT_EQ(qm_GetLanguageSelectCancelRoutine(), nullptr);
  qmLanguageSelectRoutine ok = [](Widget, ViewRecord*, void*) {};
  qmLanguageSelectRoutine cancel = [](Widget, ViewRecord*, void*) {};
  qm_SetLanguageSelectOKRoutine(ok);
  qm_SetLanguageSelectCancelRoutine(cancel);
  EXPECT_EQ(qm_GetLanguageSelectOKRoutine(), ok);
  EXPECT_EQ(qm_GetLanguageSelectCancelRoutine(), cancel);
}

class PredefinedLanguage : public ::testing::Test {
 protected:
  static std::string tmpDir() { return talvo_test::homeDir() + "/.Talvo/tmp"; }
  static std::string file() { return tmpDir() + "/qum_predefined_language.tmp"; }
};

TEST_F(PredefinedLanguage, WrittenPrivatelyAndReadBack) {
  EXPECT_STREQ(qm_ReadPredefinedLanguage(), "de_DE");

  // Also creates .Talvo and .Talvo/tmp, whose modes are checked below.
  EXPECT_EQ(qm_WritePredefinedLanguage(nullptr, "english"), 0);
  EXPECT_EQ(readFile(file()), "english\n");
  EXPECT_STREQ(qm_ReadPredefinedLanguage(), "english");

  struct stat info {};
  ASSERT_EQ(stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(tmpDir().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((talvo_test::homeDir() + "/.Talvo").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A shorter text replaces the whole file.
  EXPECT_EQ(qm_WritePredefinedLanguage(nullptr, "fr"), 0);
  // Writing over the old text without cutting it would leave fr, a line feed and then lish from
  // english.
  EXPECT_EQ(readFile(file()), "fr\n");
}

TEST_F(PredefinedLanguage, ReadsTheFirstLineOrFallsBackToGerman) {
  struct Case {
    const char* content;
    const char* expected;
  };
  const Case cases[] = {
      {"francais\r\nenglish\n", "francais"},
      {"italiano", "italiano"},
      {"", "de_DE"},
      {"\n", "de_DE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    writeFile(file(), c.content);
    // Only the first line counts, without its line end; if that leaves nothing, the answer is
    // de_DE.
    EXPECT_STREQ(qm_ReadPredefinedLanguage(), c.expected);
  }
}

TEST_F(PredefinedLanguage, LinksAreNotFollowed) {
  const std::string target = talvo_test::workDir() + "/target";
  writeFile(target, "keep\n");
  // The directories are made here because no write has run that would create them, and the link
  // must stand in the file's place before the first write.
  ASSERT_EQ(mkdir((talvo_test::homeDir() + "/.Talvo").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(tmpDir().c_str(), 0700), 0);
  ASSERT_EQ(symlink(target.c_str(), file().c_str()), 0);

  // The write returns 0 here too, so the refusal shows in the other two checks: the target keeps
  // its text and the read answers as if there were no file.
  EXPECT_EQ(qm_WritePredefinedLanguage(nullptr, "english"), 0);
  EXPECT_EQ(readFile(target), "keep\n");
  EXPECT_STREQ(qm_ReadPredefinedLanguage(), "de_DE");
}

}  // namespace
