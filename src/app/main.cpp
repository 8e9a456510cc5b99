/*
 * Runs the application; ExitInstance follows even a failed start, and Run's nonzero code takes
 * precedence.
 */
#include "app/PuxApp.h"

int main(int argc, char** argv) {
  CPuxApp app(argc, argv);
  if (!app.InitInstance()) return app.ExitInstance();
  int code = app.Run();
  int exitCode = app.ExitInstance();
  return code != 0 ? code : exitCode;
}
