#pragma once
// The choice of the layers that move with the edit layer in a point alignment. The dialog lives with the
// alignment tool above the document; the application installs it (CPuxDoc::SetAlignLayerChoice).
#include <vector>

class PuxData;

class AlignLayerChoice {
 public:
  virtual ~AlignLayerChoice() = default;
  // Offers the document's candidates (CPuxDoc::AlignCandidateLayers) for a one- (1) or two-point (2)
  // alignment; false when the user cancelled, else `chosen` holds the checked ones in the order offered.
  virtual bool ChooseLayers(int type, std::vector<PuxData*>& chosen) = 0;
};
