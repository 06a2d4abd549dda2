// The quantity record: the bytes one measured line gives in the quantities
// run, the article keys, the marks of incomplete entries, the factors,
// plaster codes and rules of area pieces, and the codec both ways.
#include "../exchange_drawing.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "quantity_records.h"
#include "qm_attrib.h"
#include "qm_fields.h"
#include "qm_vdisk.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using talvo_test::Bytes;

namespace {

// Feeds single entries to _WriteMassEntity and checks the bytes of the file as well as the global
// record `mass` that the writer fills. measuredLine sets the globals the writer works from, so it
// comes before written(), which opens a new quantity file, hands it to the given function and
// returns the bytes after closing. The expected quantities are the values passed in, not lengths
// taken from the line.
class QuantityRecords : public talvo_test::ExchangeDrawing {
 protected:
  // A line (0,0,0)-(4,0,0) of application type 1 with `attribute`; it
  // becomes the entry being measured.
  static long measuredLine(const char* attribute) {
    cadindex.applicationType = APPLICATION_NORMAL;
    const long n = functionaddnewline_lng(0, 0, 0, 4, 0, 0, talvo_test::kLayer, "black",
                                          "opaque", 1, 1, 1, attribute);
    massEntry = static_cast<std::int32_t>(n);
    massLayer = talvo_test::kLayer;
    // Cleared so that no field of the entry before shows up in this one.
    mass = QuantityRecord{};
    return n;
  }

  // Runs `write` on a new quantity file; the file's bytes and the results.
  template <typename Write>
  Bytes written(Write write) {
    const std::string path = dir_ + "/cad_massen_ausgabe.mas";
    std::remove(path.c_str());
    massFilePath = path;
    std::FILE* file = vdisk_fopen(path.c_str(), "w+b", 4096);
    EXPECT_NE(file, nullptr) << path;
    // An ASSERT would need a void function, so the failure is recorded above and an empty result
    // returned.
    if (file == nullptr) return {};
    write(file);
    vdisk_fclose(file);
    return talvo_test::readBytes(path);
  }

  static std::string field(const Bytes& b, std::size_t offset, std::size_t n) {
    std::string s(reinterpret_cast<const char*>(b.data()) + offset, n);
    // Cuts at the first zero byte; a field filled to its end has none and is returned whole.
    return s.substr(0, s.find('\0'));
  }
};

TEST_F(QuantityRecords, LengthOfALineInTheQuantitiesRun) {
  const long line = measuredLine("lae=123;");
  std::vector<short> results;
  const auto run = [&](std::FILE* file) {
    results.push_back(_WriteMassEntity(file, "", kMassRunQuantities, 1, 4.0f));
  };
  const Bytes first = written(run);
  ASSERT_EQ(first.size(), kQuantityRecordSize);
  EXPECT_EQ(first[0], ' ');
  EXPECT_EQ(first[1] | first[2] | first[3], 0);
  EXPECT_EQ(talvo_test::getI32(first, 4), line);
  EXPECT_EQ(first[8], talvo_test::kLayer);
  EXPECT_EQ(field(first, 128, 12), "Länge");
  EXPECT_EQ(field(first, 146, 5), "1.00");
  EXPECT_EQ(field(first, 154, 12), "4.000");
  EXPECT_EQ(field(first, 166, 4), "mtr");
  EXPECT_EQ(field(first, 170, 14), "123");
  // Among these are the bytes right behind text fields: the label's 12 bytes from 128 end before
  // 140, the article's 14 from 170 before 184.
  for (std::size_t at : {41u, 42u, 74u, 140u, 151u, 184u, 196u, 208u}) EXPECT_EQ(first[at], 0) << at;
  EXPECT_EQ(written(run), first) << "a second run";
  EXPECT_EQ(results, (std::vector<short>{1, 1}));

  QuantityRecord decoded{};
  ASSERT_TRUE(decodeRecord(first, decoded));
  // The filler shows up in the comparison if encodeRecord leaves a byte unwritten.
  Bytes again(kQuantityRecordSize, 0xEE);
  ASSERT_TRUE(encodeRecord(decoded, again));
  EXPECT_EQ(again, first) << "decoded and encoded again";
}

// A key counts at the start of an item, also after a blank, and the item has to end in ';'. A
// digit may stand before the "=", as in "lae2=7;", but not a letter or a 0, so "lae0=7;lae=8;"
// gives 8.
TEST_F(QuantityRecords, ArticleKeysAtAnItemStart) {
  struct Case {
    const char* attribute;
    short found;
    const char* value;
  };
  const Case cases[] = {
      {"lae=123;", -1, "123"},
      {"a=1; lae=77;", -1, "77"},
      {"lae2=7;", -1, "7"},
      {"laeX=7;", 0, ""},
      {"lae0=7;lae=8;", -1, "8"},
      {"xlae=7;", 0, ""},
      {"te=lae=5;", 0, ""},
      {"lae=5", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    long n = measuredLine(c.attribute);
    // The lookup works on the loaded entry, so the record is read first and its attribute text
    // after it.
    ASSERT_NE(functionreadindex_short(&n), 0);
    readattribut();
    AttributeText value;
    EXPECT_EQ(_functiongetattribut4masses_short("lae=", value), c.found);
    EXPECT_STREQ(value, c.value);
    EXPECT_EQ(_functiongetattribut4masses_short("=", value), 0);
  }
}

// A result of 1 means a record was written, 0 that the kind was passed over. The factor item is
// split up: "-0.25" becomes a "SUB" rule with factor 0.25, and "PH125" becomes factor 0.5 with
// plaster 125. The shape adds the ending of the rule, "/2" for "D" and "/T" for "T".
TEST_F(QuantityRecords, RecordsOfTheThreeRuns) {
  struct Case {
    const char* what;
    const char* attribute;
    short mode, kind;
    const char* shape;
    short result;
    char mark;
    const char* label;
    const char* unit;
    const char* factor;
    const char* rule;
    const char* plaster;
    const char* article;
  };
  const Case cases[] = {
      {"volume key only: length marked", "vol=9;", kMassRunQuantities, 1, "", 1, '*', "Länge",
       "mtr", "1.00", "", "", ""},
      {"unknown kind", "lae=1;", kMassRunQuantities, 99, "", 0, ' ', "???", "???", "1.00", "", "",
       ""},
      {"element piece", "pfad=/x; file=Tür; stk=5;", kMassRunQuantities, 4, "", 1, ' ', "Tür",
       "Stü", "1.00", "", "", "5"},
      {"plaster code PH", "wo=W1;et=EG;ra=Bad;f%=PH125;", kMassRunAreas, 2, "R", 1, ' ',
       "Flächenbere", "qm", "0.5", "ADD", "125", ""},
      {"negative factor on a triangle", "wo=W1;et=EG;ra=Bad;f%=-0.25;", kMassRunAreas, 2, "D", 1,
       ' ', "Flächenbere", "qm", "0.25", "SUB/2", "", ""},
      {"area piece without room", "wo=W1;et=EG;f%=1;", kMassRunAreas, 2, "T", 1, '*',
       "Flächenbere", "qm", "1", "ADD/T", "", ""},
      {"area run skips other kinds", "wo=W1;et=EG;ra=Bad;f%=1;", kMassRunAreas, 1, "R", 0, ' ',
       "Flächenbere", "qm", "1", "ADD", "", ""},
      {"cubature without floor", "wo=W1;ra=Bad;", kMassRunCubature, 3, "", 1, '*', "Volumen",
       "cbm", "1.00", "", "", ""},
      {"cubature factor 0 becomes 1", "et=EG;f%=0;", kMassRunCubature, 3, "", 1, ' ', "Volumen",
       "cbm", "1", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    measuredLine(c.attribute);
    short result = -7;
    const Bytes b =
        written([&](std::FILE* file) { result = _WriteMassEntity(file, c.shape, c.mode, c.kind, 12.5f); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(b.size(), c.result == 1 ? kQuantityRecordSize : 0u);
    // Checked in `mass` rather than in the file, since a skipped kind fills these fields too but
    // writes nothing.
    EXPECT_EQ(mass.mark, c.mark);
    EXPECT_EQ(qm_field::text(mass.label), c.label);
    EXPECT_EQ(qm_field::text(mass.unit), c.unit);
    EXPECT_EQ(qm_field::text(mass.factor), c.factor);
    EXPECT_EQ(qm_field::text(mass.rule), c.rule);
    EXPECT_EQ(qm_field::text(mass.plaster), c.plaster);
    EXPECT_EQ(qm_field::text(mass.article), c.article);
    EXPECT_EQ(qm_field::text(mass.quantity), "12.500");
  }
}

// A quantity file on a full disk: the record that cannot be written back is
// reported with the file's path and the result says so.
TEST_F(QuantityRecords, AFullDiskIsReportedWithThePath) {
  measuredLine("lae=123;");
  massFilePath = "/dev/full";
  // A page of one record holds the first write in memory; later ones force it out to /dev/full,
  // where writing fails for lack of space.
  std::FILE* file = vdisk_fopen("/dev/full", "w+b", static_cast<int>(kQuantityRecordSize));
  ASSERT_NE(file, nullptr);
  const std::size_t mark = talvo_test::traceMark();
  std::vector<short> results;
  for (int i = 0; i < 3; ++i)
    results.push_back(_WriteMassEntity(file, "", kMassRunQuantities, 1, 4.0f));
  const std::string trace = talvo_test::traceSince(mark);
  vdisk_fclose(file);
  EXPECT_EQ(results.front(), 1) << "the first record fits the page";
  EXPECT_EQ(results.back(), -1);
  const std::size_t at = trace.find("tlv4mas1-kernel");
  ASSERT_NE(at, std::string::npos) << trace;
  // rfind searches backwards from `at`, so the path has to begin at or before that text.
  EXPECT_NE(trace.rfind("/dev/full", at), std::string::npos) << trace;
}

}  // namespace
