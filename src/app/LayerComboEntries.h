#pragma once
// The entries of the edit-layer selector.
#include <string>
#include <vector>

#include "document/PuxDoc.h"

struct LayerComboEntry {
  std::string text;  // CP932
  PuxData* layer = nullptr;
};

// Walks the user layers from the last to the first, skipping groups: "* " (modified) or two blanks, then
// the layer's name; a text already given to an earlier entry becomes "text[2]", "text[3]", ... up to 999,
// after which it stays as it is. Returns the index of the edit layer's entry (0 when there is none).
int MakeLayerComboEntries(const LayerList& userLayers, const PuxData* editLayer,
                          std::vector<LayerComboEntry>& entries);
