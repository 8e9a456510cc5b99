// The document's attribute searches: which user layers take part, and what the user sees afterwards.
#include <string>
#include <vector>

#include "document/PuxDoc.h"
#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"

namespace {

// With allLayers false and no edit layer, nothing is in scope, because no layer equals null.
bool DocFindInScope(const PuxData* layer, const PuxData* edit, bool allLayers, bool includeHidden) {
  return (includeHidden || layer->IsVisible()) && (allLayers || layer == edit);
}

// The live features of a user layer of the document's own kind; none for any other layer.
std::vector<int> DocFindLiveFeatures(PuxData* layer) {
  std::vector<int> ids;
  if (const Gen* gen = dynamic_cast<const Gen*>(layer)) gen->ListLiveRecords(ids);
  return ids;
}

// The text search shared by the road and annotation searches over the layers `takes` accepts.
template <class Takes>
int DocFindText(const std::vector<PuxData*>& layers, PuxData* edit, const FindTextRequest& request, bool narrow,
                Takes&& takes) {
  // Hidden layers are never searched here, whatever the request says; only the attribute and date
  // searches honour includeHidden.
  auto searchable = [&](const PuxData* layer) {
    return layer->IsVisible() && (request.allLayers || layer == edit);
  };
  if (narrow) {
    // A probe that changes nothing: the first searchable layer with hits among its selection.
    int probe = 0;
    for (PuxData* layer : layers) {
      if (!takes(layer) || !searchable(layer)) continue;
      std::vector<int> selected;
      layer->GetSelectedIds(selected);
      if (selected.empty()) continue;
      // Running the search on the selected features leaves them selected: nothing changes yet.
      probe = layer->FindByText(request, selected);
      if (probe > 0) break;
    }
    // Leaving here keeps the user's selection intact when narrowing finds nothing, since no layer
    // has been deselected yet.
    if (probe == 0) return 0;
    for (PuxData* layer : layers) {
      if (!takes(layer)) continue;
      if (!searchable(layer)) {
        layer->DeselectAllAndRedraw();
        continue;
      }
      std::vector<int> selected;
      layer->GetSelectedIds(selected);
      // The ids had to be copied first, because this call clears the selection they come from.
      layer->DeselectAll();
      // A layer with nothing selected adds no hits when narrowing, so it is not searched at all.
      const int n = selected.empty() ? 0 : layer->FindByText(request, selected);
      layer->RedrawSelection();
      if (n > 0) layer->ShowSelectionAttributes();
    }
    // This is the count from the first layer with hits, not a sum: with 3 hits in one layer and 5
    // in the next, the result is 3. The full search below returns the sum, 8.
    return probe;
  }
  int total = 0;
  for (PuxData* layer : layers) {
    // Layers that `takes` rejects keep their selection, while accepted layers that are out of
    // scope lose theirs below.
    if (!takes(layer)) continue;
    if (!searchable(layer)) {
      layer->DeselectAllAndRedraw();
      continue;
    }
    layer->DeselectAll();
    // A layer that is not a Gen passes an empty id list here.
    const int n = layer->FindByText(request, DocFindLiveFeatures(layer));
    layer->RedrawSelection();
    if (n > 0) {
      layer->ShowSelectionAttributes();
      total += n;
    }
  }
  return total;
}

}  // namespace

// Searches each user layer that is not a group and returns the total number of hits. A document
// without user layers returns 0 with no warning.
int CPuxDoc::FindAttributes(const FindRequest& request) {
  if (m_userLayers.empty()) return 0;
  PuxData* edit = GetEditLayer();
  int total = 0;
  for (PuxData* layer : m_userLayers) {
    if (layer->IsGroup()) continue;
    if (!DocFindInScope(layer, edit, request.allLayers != 0, request.includeHidden != 0)) {
      layer->DeselectAllAndRedraw();
      continue;
    }
    layer->DeselectAll();
    // Any kind other than 1 is run as a number search.
    const int n = request.kind == 1 ? layer->FindByString(request) : layer->FindByNumber(request);
    // Redrawn even with no hits, so that the selection cleared above also disappears from the
    // view.
    layer->RedrawSelection();
    if (n > 0) {
      layer->ShowSelectionAttributes();
      total += n;
    }
  }
  if (total == 0) ShowWarning("%s", "該当するデータが見つかりませんでした。"_sj);
  return total;
}

int CPuxDoc::FindByDate(const FindTextRequest& request) {
  if (m_userLayers.empty()) return 0;
  PuxData* edit = GetEditLayer();
  int total = 0;
  for (PuxData* layer : m_userLayers) {
    if (layer->IsGroup()) continue;
    // Deselecting comes before the scope test, so skipped layers also lose their old selection and
    // only this search's hits remain.
    layer->DeselectAllAndRedraw();
    // Layers of attribute layout 1 never take part in the date search; that is the layout the road
    // search requires of its edit layer.
    if (layer->GetAttrLayout() == 1 ||
        !DocFindInScope(layer, edit, request.allLayers != 0, request.includeHidden != 0))
      continue;
    const int n = layer->FindByDate(request);
    if (n > 0) {
      layer->RedrawSelection();
      layer->ShowSelectionAttributes();
      total += n;
    }
  }
  // For targets other than 0 and 1 an empty result is returned without a message, as the text
  // below only has words for those two.
  if (total == 0 && (request.targets == 0 || request.targets == 1)) {
    const std::string message = std::string(request.targets == 0 ? "登録日"_sj : "更新日"_sj) + " に "_sj +
                                request.fromDate + " ～ "_sj + request.text + " のデータはありません。"_sj;
    ShowWarning("%s", message.c_str());
  }
  return total;
}

int CPuxDoc::FindRoadAttributes(const FindTextRequest& request) {
  PuxData* edit = EditLayerOrNull();
  // The edit layer must have layout 1 even when all layers are to be searched; otherwise the
  // search ends silently with 0.
  if (m_userLayers.empty() || !edit || edit->GetAttrLayout() != 1) return 0;
  // Narrowing needs an existing selection in the searched scope. Without one, the request falls
  // back to a full search instead of finding nothing.
  const bool narrow = request.narrow && (request.allLayers ? AnyUserLayerHasSelection() : EditLayerHasSelection());
  const std::vector<PuxData*> layers(m_userLayers.begin(), m_userLayers.end());
  const int found =
      DocFindText(layers, edit, request, narrow, [](const PuxData* layer) { return !layer->IsGroup(); });
  if (found == 0) {
    static const char* const kLabels[] = {"<User ID>\n", "<路線番号ID>\n", "<路線名>\n", "<通称名>\n",
                                          "<事務所名>\n", "<住所>\n",      "<重用路線>\n", "<重用通称名>\n"};
    std::string fields;
    // Bit n of targets selects label n. For example, targets 5 has bits 0 and 2 set, so the
    // message lists <User ID> and <路線名>.
    for (int bit = 0; bit < 8; ++bit) {
      if (request.targets & (1 << bit)) fields += vn::Utf8ToSjis(kLabels[bit]);
    }
    const std::string message = fields + "\nに ' "_sj + request.text + " ' は見つかりません。"_sj;
    // The message contains the user's search text, so it is passed as an argument; used as the
    // format itself, a percent sign in it would be interpreted.
    ShowWarning("%s", message.c_str());
  }
  return found;
}

int CPuxDoc::FindAnnotationText(const FindTextRequest& request) {
  if (m_userLayers.empty()) return 0;
  const std::vector<PuxData*> layers(m_userLayers.begin(), m_userLayers.end());
  // Only text layers are accepted, so other layers keep their selection. No edit layer is required
  // here, but without one a search limited to the edit layer finds nothing and ends in the
  // warning.
  const int found = DocFindText(layers, EditLayerOrNull(), request, request.narrow && (request.allLayers ? AnyUserLayerHasSelection() : EditLayerHasSelection()),
                                [](const PuxData* layer) { return !layer->IsGroup() && layer->GetGeomType() == GEOM_TEXT; });
  if (found == 0) {
    const std::string message = "' "_sj + request.text + " ' は見つかりません。"_sj;
    ShowWarning("%s", message.c_str());
  }
  return found;
}
