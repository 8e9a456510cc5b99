#pragma once
// What the buffer, clip and dissolve dialogs ask and keep: one record per operation, made by its command's
// first use and kept until the program ends, so each dialog opens again with the values last entered.
#include <string>
#include <vector>

class PuxData;

struct OverlayRequest {
  int dissolveCondition = 0;
  unsigned char useUtm = 1;         // 1 UTM, 0 the plane rectangular zone below
  unsigned char dissolveBuffers = 1;
  unsigned char selectedOnly = 0;
  int zone = 0;                     // plane rectangular zone 1-19, 0 none
  // The layers chosen last; the dialog checks they are still open before it offers them again.
  PuxData* inputLayer = nullptr;
  PuxData* clipLayer = nullptr;
  std::string bufferDistance;       // as typed (CP932)
  std::string outputName;
  std::vector<std::string> fieldChoices;
  std::vector<std::string> keptFields;
  std::vector<std::string> dissolveFields;

  OverlayRequest() { dissolveFields.reserve(10); }
};

enum class OverlayOperation { Buffer, Clip, Dissolve };

// The operation's record, made on the first call.
OverlayRequest& OverlayRequestOf(OverlayOperation operation);
