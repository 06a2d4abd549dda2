// The program talvo: starts the frame, connects to the office database and
// runs the event loop, each step only when the one before succeeded.
#include "qum.h"
#include "talvo.h"

int main(int argc, char** argv) {
  if (!qmVw_InitToplevelForm(argc, argv, "Talvo", nullptr, 0)) return 1;
  if (!qmSql_InitConnection()) return 1;
  qmVw_RunProgram();
  return 0;
}
