// Proves that the real parts the tests rely on are there: the MariaDB test
// server and an X server with GLX and the double-buffer extension.
#include "talvo_test.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <mysql.h>

#include <string>
#include <vector>

// The steps build on each other, so each statement the later ones need is a fatal assertion.
TEST(Harness, MariaDbCreatesFillsReadsAndDropsATable) {
  TALVO_REQUIRE_MYSQL(db);
  ASSERT_EQ(mysql_query(db, "CREATE TABLE harness (id INT PRIMARY KEY, name VARCHAR(40)) ENGINE=InnoDB"), 0)
      << mysql_error(db);
  ASSERT_EQ(mysql_query(db, "INSERT INTO harness VALUES (1,'Müller'),(2,'Schäfer')"), 0)
      << mysql_error(db);
  ASSERT_EQ(mysql_query(db, "SELECT id, name FROM harness ORDER BY id"), 0) << mysql_error(db);
  // Buffers all rows in the client, which leaves the connection free for the DROP below.
  MYSQL_RES* result = mysql_store_result(db);
  ASSERT_NE(result, nullptr);
  std::vector<std::string> names;
  while (MYSQL_ROW row = mysql_fetch_row(result)) names.emplace_back(row[1]);
  mysql_free_result(result);
  // Compares bytes, so the umlauts must return exactly as sent; a mismatch is not fatal and the
  // table is still dropped.
  EXPECT_EQ(names, (std::vector<std::string>{"Müller", "Schäfer"}));
  ASSERT_EQ(mysql_query(db, "DROP TABLE harness"), 0) << mysql_error(db);
  // Selecting from the dropped table must fail, which mysql_query reports as nonzero.
  EXPECT_NE(mysql_query(db, "SELECT 1 FROM harness"), 0);
}

TEST(Harness, XServerOffersGlxDoubleBufferAndADepthVisual) {
  TALVO_REQUIRE_DISPLAY(dpy);
  int opcode, event, error;
  EXPECT_TRUE(XQueryExtension(dpy, "GLX", &opcode, &event, &error));
  EXPECT_TRUE(XQueryExtension(dpy, "DOUBLE-BUFFER", &opcode, &event, &error));
  // GLX_RGBA and GLX_DOUBLEBUFFER stand alone, GLX_DEPTH_SIZE takes the 16 after it as a minimum,
  // and None ends the list.
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
  XVisualInfo* visual = glXChooseVisual(dpy, DefaultScreen(dpy), attributes);
  ASSERT_NE(visual, nullptr);
  int doubleBuffered = 0, depth = 0, rgba = 0;
  glXGetConfig(dpy, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
  glXGetConfig(dpy, visual, GLX_DEPTH_SIZE, &depth);
  glXGetConfig(dpy, visual, GLX_RGBA, &rgba);
  EXPECT_TRUE(doubleBuffered);
  EXPECT_TRUE(rgba);
  // A deeper buffer, say 24 bits, also passes.
  EXPECT_GE(depth, 16);
  XFree(visual);
}
