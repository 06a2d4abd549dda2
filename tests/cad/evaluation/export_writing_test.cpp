// The pieces the 3D exports write with: the key groups filled in one sweep
// that fetches ahead give what adding the entries one by one gives, and
// the export text gives printf's bytes, with the locale's decimal point or
// with "." whatever the locale.
#include "decimal_comma.h"
#include "talvo_test.h"

#include "export_text.h"
#include "key_groups.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace export_writing_test {

using Groups = key_groups::KeyGroups<2>;

// Each entry's group, then each group's members.
std::vector<std::vector<std::uint32_t>> contents(const Groups& g, std::size_t entries) {
  std::vector<std::vector<std::uint32_t>> out(1);
  for (std::size_t e = 0; e < entries; ++e) out[0].push_back(g.groupOf(e));
  for (std::uint32_t group = 0; group < g.groups(); ++group) {
    const auto members = g.members(group);
    out.emplace_back(members.begin(), members.end());
  }
  return out;
}

// Keys with many repeats (a few hundred values among thousands of entries,
// as shared edges and corners repeat), added to a table that already holds
// entries and has to grow: the groups, their numbers in the order of their
// first entry, the members and each call of `added` are those of add().
TEST(KeyGroupsSweep, GivesWhatAddingOneByOneGives) {
  for (const std::size_t before : {std::size_t{0}, std::size_t{3}, std::size_t{40}}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{15},
                                    std::size_t{16}, std::size_t{17}, std::size_t{5000}}) {
      SCOPED_TRACE("before " + std::to_string(before) + ", count " + std::to_string(count));
      std::mt19937_64 random(before * 7919 + count);
      std::vector<Groups::Key> keys;
      for (std::size_t e = 0; e < before + count; ++e)
        keys.push_back({random() % 300, key_groups::floatKey(static_cast<float>(random() % 2), 0)});
      Groups one, swept;
      for (std::size_t e = 0; e < before; ++e) {
        one.add(keys[e]);
        swept.add(keys[e]);
      }
      std::vector<std::pair<std::size_t, std::uint32_t>> byOne, bySweep;
      for (std::size_t e = before; e < keys.size(); ++e) byOne.emplace_back(e - before, one.add(keys[e]));
      swept.addEach(
          count, [&](std::size_t e) { return keys[before + e]; },
          [&](std::size_t e, std::uint32_t group) { bySweep.emplace_back(e, group); });
      EXPECT_EQ(bySweep, byOne);
      one.finish();
      swept.finish();
      ASSERT_EQ(swept.groups(), one.groups());
      EXPECT_EQ(contents(swept, keys.size()), contents(one, keys.size()));
      // The table still finds every key, and only those.
      for (const auto& key : keys) EXPECT_EQ(swept.find(key), one.find(key));
    }
  }
}

// The text of the exports, held against fprintf of the same formats:
// numbers of every kind in "%f", "%g" and "%ld", texts longer than the
// buffer, and enough lines to fill it many times.
TEST(ExportText, WritesWhatFprintfWrites) {
  const std::string ownPath = talvo_test::workPath("export_text_own.txt");
  const std::string libcPath = talvo_test::workPath("export_text_libc.txt");
  std::FILE* own = std::fopen(ownPath.c_str(), "w");
  std::FILE* libc = std::fopen(libcPath.c_str(), "w");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(libc, nullptr);
  const std::string longText(40000, 'x');
  {
    ExportText text(own);
    std::mt19937_64 random(86);
    const double special[] = {0.0, -0.0, 0.5, -1e-7, 1e300, -1e300, 1e-300, 9.2e18,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (int line = 0; line < 20000; ++line) {
      const double value = line < 10 ? special[line]
                                      : static_cast<float>(static_cast<std::int32_t>(random()) / 1e4);
      const long whole = static_cast<long>(random()) >> (random() % 64);
      text.text("v ").fixed(value).text(' ').general(value).text(';').whole(whole).text('\n');
      std::fprintf(libc, "v %f %g;%ld\n", value, value, whole);
      if (line % 5000 == 0) {
        text.text("Maß „gut“ ").text(longText).text('\n');
        std::fprintf(libc, "Maß „gut“ %s\n", longText.c_str());
      }
    }
  }
  std::fclose(own);
  std::fclose(libc);
  const std::string written = talvo_test::readFile(ownPath);
  EXPECT_EQ(written.size(), talvo_test::readFile(libcPath).size());
  EXPECT_TRUE(written == talvo_test::readFile(libcPath));
}

// Under a decimal comma the export text writes what fprintf writes there,
// or, asked for ".", what fprintf writes in the "C" locale: numbers of
// every kind and texts that hold points and commas of their own.
TEST(ExportText, TakesTheLocalesDecimalCommaOrKeepsThePoint) {
  const struct {
    double value;
    long whole;
  } rows[] = {{0.0, 0},
              {-0.0, -1},
              {0.5, 500},
              {-1e-7, std::numeric_limits<long>::min()},
              {1234.5678, std::numeric_limits<long>::max()},
              {1e300, 1234567},
              {-1e300, -98},
              {1e-300, 7},
              {9.2e18, 1},
              {std::numeric_limits<double>::infinity(), 2},
              {-std::numeric_limits<double>::infinity(), 3},
              {std::numeric_limits<double>::quiet_NaN(), 4},
              {static_cast<float>(-98765.4321), -5}};
  const auto printed = [&] {
    std::string all;
    char line[512];
    for (const auto& row : rows) {
      std::snprintf(line, sizeof line, "p %f %g;%ld Maß 1.5, „é“\n", row.value, row.value,
                    row.whole);
      all += line;
    }
    return all;
  };
  const auto written = [&](const std::string& name, DecimalPoint point) {
    const std::string path = talvo_test::workPath(name);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return std::string("<no file>");
    {
      ExportText text(file, point);
      for (const auto& row : rows)
        text.text("p ").fixed(row.value).text(' ').general(row.value).text(';').whole(row.whole)
            .text(" Maß 1.5, „é“\n");
    }
    std::fclose(file);
    return talvo_test::readFile(path);
  };
  const std::string withPoint = printed();
  const talvo_test::DecimalCommaScope comma;
  TALVO_REQUIRE_DECIMAL_COMMA(comma);
  const std::string withComma = printed();
  ASSERT_NE(withComma.find("p 0,500000 0,5;500"), std::string::npos) << withComma;
  EXPECT_EQ(written("export_text_locale.txt", DecimalPoint::kLocale), withComma);
  EXPECT_EQ(written("export_text_point.txt", DecimalPoint::kPoint), withPoint);
}

}  // namespace export_writing_test
