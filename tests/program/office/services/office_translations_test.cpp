// Texts of the office services under a "quilmer" catalogue that marks what
// it translates: defaults, headings, messages and titles pass through it;
// the heading "adressen", the title "Terms" and window titles do not.
#include "office_test.h"

#include "message_catalogue.h"
#include "office_bookkeeping.h"
#include "talvo_program.h"

#include <string>

namespace {

std::string marked(const std::string& text) { return "«" + text + "»"; }

class OfficeTranslations : public office_test::OfficeTest {};

TEST_F(OfficeTranslations, MarkedTextsAndTheFewThatStayGerman) {
  std::map<std::string, std::string> pairs{{"", "Project-Id-Version: talvo-test\nLanguage: de\n"}};
  for (const char* text : {"Undefiniert", "adressen", "Terms", "Titel", "Adresse",
                           "Das Konto [%s] ist nicht angelegt.", "GetZahlungszielDesKontos",
                           "Die Adresse [%s] ist nicht angelegt.", "qm_getKundenKonto"})
    pairs.emplace(text, marked(text));
  ASSERT_TRUE(talvo_test::useQuilmerCatalogue(pairs));

  EXPECT_EQ(std::string(GetNameDesKontos(nullptr, 1)), marked("Undefiniert"));
  markTrace();
  GetZahlungszielDesKontos(nullptr, "1");
  qm_getKundenKonto(nullptr, "X");
  std::string trace = traced();
  EXPECT_NE(trace.find("GetZahlungszielDesKontos,\nadressen,\n«Das Konto [1] ist nicht angelegt.»"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("qm_getKundenKonto,\n«Adresse»,\n«Die Adresse [X] ist nicht angelegt.»"),
            std::string::npos)
      << trace;

  // Inserts the server refuses (the look-ups before them answered).
  for (const char* table : {"orderterms", "titel"})
    exec(std::string("create trigger refused_") + table + " before insert on " + table +
         " for each row signal sqlstate '45000' set message_text = 'gesperrt'");
  markTrace();
  EXPECT_EQ(ladeoderlegeneuan_orderterms(nullptr), 0);
  EXPECT_EQ(ladeoderlegeneuan_titel(nullptr), 0);
  trace = traced();
  EXPECT_NE(trace.find("Terms,\ninsert into `orderterms`"), std::string::npos) << trace;
  EXPECT_NE(trace.find("«Titel»,\ninsert into `titel`"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("«Terms»"), std::string::npos);
}

}  // namespace
