/*
 * Builds the selector's entries in one pass, keeping the texts already used in a set to tell equal
 * names apart.
 */
#include "app/LayerComboEntries.h"

#include <unordered_set>

#include "layer/PuxData.h"

namespace {
constexpr int kMaxComboSuffix = 999;
}

int MakeLayerComboEntries(const LayerList& userLayers, const PuxData* editLayer,
                          std::vector<LayerComboEntry>& entries) {
  entries.clear();
  std::unordered_set<std::string> used;
  int selected = 0;
  for (auto it = userLayers.rbegin(); it != userLayers.rend(); ++it) {
    PuxData* layer = *it;
    if (layer->IsGroup()) continue;
    const std::string base = (layer->GetModifiedCount() != 0 ? "* " : "  ") + layer->GetName();
    std::string text = base;
    // Two unmodified layers named A become "  A" and "  A[2]". The mark takes part in the
    // comparison, so "* A" and "  A" do not collide.
    if (used.count(base)) {
      for (int n = 2; n <= kMaxComboSuffix; ++n) {
        std::string candidate = base + "[" + std::to_string(n) + "]";
        if (!used.count(candidate)) {
          text = std::move(candidate);
          break;
        }
      }
    }
    used.insert(text);
    // Taken before push_back, the size is this entry's index; skipped groups do not count.
    if (layer == editLayer) selected = static_cast<int>(entries.size());
    entries.push_back({std::move(text), layer});
  }
  return selected;
}
