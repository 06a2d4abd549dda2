// Loading rows into views on the office schema: links two levels deep,
// rows that are not found, check boxes, pictures, defaults on clearing,
// fields that keep their contents, and a view missing a copy it shows.
#include "office_view.h"

#include <Xm/Label.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using talvo_test::rows;

// The tests build a view from a main table and further table copies, add fields that may be linked
// to a column of another table, and put values straight into the copies with set. qmSql_DB2View
// then carries the values from the copies, and from rows found over the links, into the widgets,
// where shown reads them. MoveView2db takes them the other way.
class ViewTransfer : public talvo_test::OfficeViewTest {};

// The path is orte.LAND "D" to the land row of client "1", then its Waehrung "EUR" to the waehrung
// row "Euro". The other rows are decoys: following client "2" would show "Germany", "Euro zwei" or
// "Dollar".
TEST_F(ViewTransfer, OneLoadFollowsLinksTwoLevelsDeepForTheCurrentClient) {
  insert("insert into land (Mandant_Id, KUERZEL, NAME, Waehrung) values "
       "('1', 'D', 'Deutschland', 'EUR'), ('2', 'D', 'Germany', 'USD')");
  insert("insert into waehrung (Mandant_Id, WAEHRUNG, KENNUNG) values "
       "('1', 'EUR', 'Euro'), ('2', 'EUR', 'Euro zwei'), ('1', 'USD', 'Dollar')");
  ViewRecord* view = newView("orte", {"land", "waehrung"});
  // The last two arguments name the column whose value is looked up. The NAME field below has no
  // link of its own and is filled from the row this one finds.
  ViewField* kuerzel = addField(view, WTYP_TEXT, "land", "KUERZEL", "orte", "LAND");
  ViewField* landName = addField(view, WTYP_TEXT, "land", "NAME");
  ViewField* waehrung = addField(view, WTYP_TEXT, "waehrung", "WAEHRUNG", "land", "Waehrung");
  ViewField* kennung = addField(view, WTYP_TEXT, "waehrung", "KENNUNG");
  ViewField* ort = addField(view, WTYP_TEXT, "orte", "ORTSNAME");

  set(view, "orte", "LAND", "D");
  set(view, "orte", "ORTSNAME", "Berlin");
  // No orte row exists in the database; the load starts from the values set in the view's own
  // copy.
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  EXPECT_EQ(shown(ort), "Berlin");
  EXPECT_EQ(shown(kuerzel), "D");
  EXPECT_EQ(shown(landName), "Deutschland");
  EXPECT_EQ(shown(waehrung), "EUR");
  EXPECT_EQ(shown(kennung), "Euro");

  // An unknown country shows what was looked for; its name empties.
  set(view, "orte", "LAND", "XX");
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  EXPECT_EQ(shown(kuerzel), "XX");
  EXPECT_EQ(shown(landName), "");
}

// orte.LAND leads to land.KUERZEL, which leads back to orte.LAND, so only the depth limit ends the
// walk. The field still shows its value afterwards.
TEST_F(ViewTransfer, LinksLeadingBackEndAtTheDepthLimit) {
  ViewRecord* view = newView("orte", {"land"});
  addField(view, WTYP_TEXT, "land", "KUERZEL", "orte", "LAND");
  ViewField* back = addField(view, WTYP_TEXT, "orte", "LAND", "land", "KUERZEL");
  set(view, "orte", "LAND", "D");
  markTrace();
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  EXPECT_NE(newTrace().find("Verknüpfung zu tief"), std::string::npos);
  EXPECT_EQ(shown(back), "D");
}

TEST_F(ViewTransfer, CheckBoxesAreSetOnlyByUpperCaseJ) {
  ViewRecord* view = newView("land");
  ViewField* eu = addField(view, WTYP_CHECKBOX, "land", "EU");
  const std::pair<const char*, bool> cases[] = {{"j", false}, {"J", true}, {"N", false}};
  for (const auto& [stored, checked] : cases) {
    SCOPED_TRACE(stored);
    // The box is first put in the opposite state, so a load that did nothing would fail. The last
    // False keeps Motif from calling the value-changed callbacks.
    XmToggleButtonSetState(eu->widget, checked ? False : True, False);
    set(view, "land", "EU", stored);
    qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
    EXPECT_EQ(XmToggleButtonGetState(eu->widget) != False, checked);
  }
  // Taken back as "J" or "N".
  MoveView2db(nullptr, view);
  // The loop ended with the "N" case, so the box is off at this point.
  EXPECT_EQ(value(view, "land", "EU"), "N");
}

TEST_F(ViewTransfer, ClearingGivesTodayToEmptyDatesAndEmptiesKeptFieldsOnlyOnAClear) {
  ViewRecord* view = newView("landdtl");
  ViewField* von = addField(view, WTYP_TEXT, "landdtl", "Von");
  ViewField* name = addField(view, WTYP_TEXT, "landdtl", "Name");
  name->flags = kFlagKeepContents;
  // The zero date as column default counts as empty, so clearing puts in today's date instead. The
  // old date set below makes the change visible.
  qmSql_DBField2Default("landdtl", column("landdtl", "Von"), "0000-00-00");
  set(view, "landdtl", "Von", "2001-02-03");
  type(name, "Bleibt");

  qmVw_RetainViewWithDefaults(nullptr, view, nullptr);
  EXPECT_EQ(value(view, "landdtl", "Von"), qmSql_GetDate());
  EXPECT_EQ(shown(von), qmSql_GetDate());
  EXPECT_EQ(shown(name), "Bleibt");
  // The kept field still shows its text but is marked as set to its default. Only
  // qmVw_ZeroWithDefaults below empties it.
  EXPECT_EQ(name->valueState, kValueSetToDefault);
  qmVw_ZeroWithDefaults(nullptr, view, nullptr);
  EXPECT_EQ(shown(name), "");
}

TEST_F(ViewTransfer, PicturesKeepTheirQuotesAndOldBytes255ReadAsQuotes) {
  const std::string xpm =
      "/* XPM */\nstatic char *p[] = {\n\"2 1 1 1\",\n\"a c #FF0000\",\n\"aa\"};\n";
  ViewRecord* view = newView("land");
  addField(view, WTYP_TEXT, "land", "KUERZEL");
  ViewField* picture = addField(view, WTYP_PICTURE, "land", "Memo");
  set(view, "land", "KUERZEL", "D");
  set(view, "land", "Memo", xpm.c_str());
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  MoveView2db(nullptr, view);
  // Nothing was typed into the view, so it is marked changed by hand before saving.
  view->changed = 1;
  ASSERT_TRUE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(rows(admin_, "select Memo from land"), std::vector<std::string>{xpm});

  // A value stored the old way, with byte 255 for each quote.
  std::string old = xpm;
  for (char& c : old)
    if (c == '"') c = '\xff';
  // The picture text contains line breaks, so it goes into the statement as an escaped literal.
  exec("update land set Memo=" + qmSql_Literal(admin_, old));
  // Reads the row straight into the view's land copy, so the old bytes come from the database and
  // not from the value set earlier.
  ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from land;", view->tables[table("land")]->columns));
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  EXPECT_EQ(value(view, "land", "Memo"), xpm);
  // Motif keeps this resource as an unsigned char, and XtVaGetValues writes just that size, so a
  // wider variable would not be filled correctly.
  unsigned char labelType = 0;
  XtVaGetValues(picture->widget, XmNlabelType, &labelType, nullptr);
  EXPECT_EQ(labelType, XmPIXMAP);
}

// The pixels of the first row of a picture field's pixmap (none: empty).
std::vector<unsigned long> pictureRow(ViewField* field) {
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
  XtVaGetValues(field->widget, XmNlabelPixmap, &pixmap, nullptr);
  // Either value means that no picture was set; asking the X server for the image of such a pixmap
  // would be an error.
  if (pixmap == XmUNSPECIFIED_PIXMAP || pixmap == None) return {};
  Display* display = XtDisplay(field->widget);
  // Reads two pixels of one row, so the pixmap must be at least 2 by 1, as the pictures in these
  // tests are.
  XImage* image = XGetImage(display, pixmap, 0, 0, 2, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  // The mask keeps the low 24 bits, so a pixel of 0xFFFF0000 compares equal to 0xFF0000 whatever
  // the display puts above the colour.
  std::vector<unsigned long> pixels = {XGetPixel(image, 0, 0) & 0xFFFFFF,
                                       XGetPixel(image, 1, 0) & 0xFFFFFF};
  XDestroyImage(image);
  return pixels;
}

TEST_F(ViewTransfer, APictureDrawsNoneGreyAndOnlyInTheFieldsOfTheLoadedGroup) {
  const std::string xpm =
      "/* XPM */\nstatic char *p[] = {\n\"2 1 2 1\",\n\"a c None\",\n\"b c #FF0000\",\n"
      "\"ab\"};\n";
  ViewRecord* view = newView("land");
  // Both fields show the same column, so only the group can make them differ. The load below names
  // "Bild" and leaves the "Andere" field without a pixmap.
  ViewField* picture = addField(view, WTYP_PICTURE, "land", "Memo");
  picture->linkGroup = "Bild";
  ViewField* other = addField(view, WTYP_PICTURE, "land", "Memo");
  other->linkGroup = "Andere";
  set(view, "land", "Memo", xpm.c_str());
  qmSql_DB2View(nullptr, view, view->mainTable, "Bild", 0, 0);
  // The first pixel has colour None and is drawn as the grey 0xF0F0F0; the second is the red given
  // in the picture.
  EXPECT_EQ(pictureRow(picture), (std::vector<unsigned long>{0xF0F0F0, 0xFF0000}));
  EXPECT_EQ(pictureRow(other), std::vector<unsigned long>{}) << "a field of another group";
}

TEST_F(ViewTransfer, AViewMissingACopyItShowsIsReportedAndLoadsNothing) {
  ViewRecord* view = newView("orte");  // no copy of land
  ViewField* ort = addField(view, WTYP_TEXT, "orte", "ORTSNAME");
  addField(view, WTYP_TEXT, "land", "NAME", "orte", "LAND");
  set(view, "orte", "ORTSNAME", "Berlin");
  markTrace();
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  EXPECT_NE(newTrace().find("Die Datenbanktabelle land ist nicht initialisiert."),
            std::string::npos);
  // Even this field stays empty, although its own table has a copy holding "Berlin": one missing
  // copy stops the load for the whole view.
  EXPECT_EQ(shown(ort), "");
}

}  // namespace
