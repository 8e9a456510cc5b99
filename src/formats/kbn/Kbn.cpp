/*
 * Keeps a set of owned layers together with the union of their extents, and loads, lists and draws
 * them as one. Loading reads each path into its own KbnData, converts it if the set is in
 * Mercator, and rebuilds the union once at the end. Saving to a work file reduces the layers to
 * their distinct source paths. Drawing goes through the layers once per pass, and layers that are
 * not KbnData are passed over there.
 */
#include "formats/kbn/Kbn.h"

#include <algorithm>
#include <cstdio>

#include "formats/kbn/KbnData.h"
#include "layer/OwnedLayers.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "util/PathUtil.h"
#include "util/text/Csv.h"
#include "util/WaitWindow.h"

namespace {

bool IsVnkPath(const std::string& path) { return EqualNoCaseSjis(GetFileExt(path.c_str()), ".vnk"); }

// The layers' sources, each once, in first-use order.
std::vector<std::string> DistinctSources(const std::list<std::unique_ptr<PuxData>>& layers) {
  std::vector<std::string> paths;
  for (const auto& l : layers) {
    const std::string& p = l->GetPathName();
    // The paths are compared byte for byte, so two spellings that differ in letter case count as
    // two sources.
    if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
  }
  return paths;
}

}  // namespace

Kbn::Kbn(int setType) : m_nSetType(setType) {}

Kbn::~Kbn() = default;

std::string Kbn::GetCaption(int kind) {
  switch (kind) {
    case 1: return "基盤地図情報 2500"_sj;
    case 2: return "基盤地図情報 25000"_sj;
    case 3: return "基盤地図情報 基本項目"_sj;
    default: return {};
  }
}

const char* Kbn::FileKey(int kind) {
  switch (kind) {
    case 1: return "Kbn2500File";
    case 2: return "Kbn25000File";
    default: return "KbnFile";
  }
}

const char* Kbn::DispKey(int kind) {
  switch (kind) {
    case 1: return "Kbn2500Disp4";
    case 2: return "Kbn25000Disp4";
    default: return "KbnDisp";
  }
}

void Kbn::AddLayer(std::unique_ptr<PuxData> layer) {
  if (!layer) return;
  // The first layer sets the extent outright; widening the zero rectangle instead would pull the
  // union out to the point (0, 0).
  if (m_layers.empty()) {
    m_extent = layer->GetExtent();
  } else {
    WidenMapRect(m_extent, layer->GetExtent());
  }
  m_layers.push_back(std::move(layer));
}

void Kbn::Clear() {
  m_layers.clear();
  m_extent = MapRect{};
}

void Kbn::RemoveLayers(const std::vector<PuxData*>& layers, std::vector<MapRect>& extents) {
  RemoveOwnedLayers(m_layers, layers, extents, m_extent);
}

void Kbn::UpdateExtent() {
  m_extent = MapRect{};
  bool first = true;
  for (const auto& l : m_layers) {
    if (first) {
      m_extent = l->GetExtent();
      first = false;
    } else {
      WidenMapRect(m_extent, l->GetExtent());
    }
  }
}

bool Kbn::HasNoFeatureType(int featureClass) const {
  // A layer of another type fails the cast and does not count, and an empty set gives true.
  return std::none_of(m_layers.begin(), m_layers.end(), [featureClass](const std::unique_ptr<PuxData>& l) {
    const auto* k = dynamic_cast<const KbnData*>(l.get());
    return k && k->GetFeatureClass() == featureClass;
  });
}

bool Kbn::HasLayerNamed(const std::string& name) const {
  return std::any_of(m_layers.begin(), m_layers.end(),
                     [&name](const std::unique_ptr<PuxData>& l) { return EqualNoCaseSjis(l->GetName(), name); });
}

int Kbn::LoadXmlFiles(const std::vector<std::string>& paths) {
  const int total = static_cast<int>(paths.size());
  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  progress.Create(nullptr);
  progress.SetTitle(GetCaption(m_nSetType).c_str());
  progress.SetRange(0, total);
  int added = 0;
  for (int e = 1; e <= total; ++e) {
    const std::string& path = paths[static_cast<std::size_t>(e - 1)];
    // A file whose layer is loaded already, from whatever folder, is left out without a step.
    if (HasLayerNamed(GetFileBaseName(path.c_str()))) continue;
    char line[64];
    std::snprintf(line, sizeof line, "ファイル読み込み中   %d / %d"_sj, e, total);
    progress.SetMessage(line);
    // Leaving the loop here rather than returning still closes the window and rebuilds the extent
    // for the layers already read.
    if (progress.CheckCancel()) break;
    auto layer = std::make_unique<KbnData>();
    if (layer->Read(path.c_str()) == FR_SUCCESS) {
      // Converted before it joins the set, because the union extent is only meaningful when the
      // layers share one coordinate system.
      if (m_bMercator) layer->LatLonToMercator();
      // Appended at once, so a later path in the same batch with the same base name is caught by
      // the name test above.
      m_layers.push_back(std::move(layer));
      ++added;
    }
    progress.SetPos(e);
  }
  progress.DestroyWindow();
  // The loop adds to the list without AddLayer, so the union has to be rebuilt here.
  UpdateExtent();
  return added;
}

bool Kbn::AskSaveAsVnk() const {
  const std::vector<std::string> sources = DistinctSources(m_layers);
  // A cache mixed with other sources, or two caches, still leads to the question.
  if (sources.size() == 1 && IsVnkPath(sources.front())) return false;
  std::string question = GetCaption(m_nSetType);
  question +=
      " を\nVeldeNoka専用ファイル（.vnk）として保存しますか？\n\nVeldeNoka専用ファイルの利点\n"
      "　・読み込みが速くなります。\n　・ファイルサイズが小さくなります。\n"
      "　・複数のファイルが１つになります。\n"_sj;
  return vn::AfxMessageBox(question, vn::MB_ICONWARNING | vn::MB_YESNO) == vn::IDYES;
}

void Kbn::WriteWorkFileLines(std::string& out, const std::string& workFilePath) const {
  for (const std::string& path : DistinctSources(m_layers)) {
    // The key is chosen per source: a kind 1 set read from two XML files gives two Kbn2500File
    // lines, while layers sharing one cache path give a single VnkFile line.
    out += IsVnkPath(path) ? "VnkFile" : FileKey(m_nSetType);
    out += '=';
    out += CsvFieldText(MakeRelativeWindowsPath(workFilePath.c_str(), path.c_str()).c_str());
    out += "\r\n";
  }
  FormatKbnDispLine(m_disp, out, DispKey(m_nSetType));
}

void Kbn::BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  for (const auto& l : m_layers) {
    if (auto* k = dynamic_cast<KbnData*>(l.get())) k->BeginDraw(dc, t, client, clip);
  }
}

void Kbn::DrawLayers(int firstPass, int endPass) {
  // endPass is excluded, so calls with (0, 3) and then (3, 5) run passes 0 to 4 once each.
  for (int pass = firstPass; pass < endPass; ++pass) {
    for (const auto& l : m_layers) {
      if (auto* k = dynamic_cast<KbnData*>(l.get())) k->DrawPass(pass, m_disp);
    }
  }
}

bool Kbn::HasNoPatternFills(const VcTransform& t, const RECT& rect) {
  return std::all_of(m_layers.begin(), m_layers.end(), [&](const std::unique_ptr<PuxData>& l) {
    auto* k = dynamic_cast<KbnData*>(l.get());
    // A layer of another type counts as having no such fill, and so does an empty set.
    return !k || k->HasNoPatternFills(t, rect, m_disp);
  });
}
