#pragma once
// What the link with the external navigation application keeps for the run of the program.
#include <cstdint>
#include <string>

struct PescoriaLinkState {
  std::string settingsPath;  // found by the last start (empty before)
  std::string executable;    // only locates the link folder; it is never run
  std::string linkFolder;    // trailing "/"
  std::string requestPath;
  std::string answerPath;
  std::int64_t lastHandled = 0;  // last-write time of the last request handled (ns since the epoch)
  std::string lastWorkFile;      // opened through the link
};
