#pragma once
// Fakes for the document tests: a layer window, an image layer and a user-layer factory that record what
// the document asks of them, and a document wired to fake view hooks.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeHooks.h"
#include "document/windows/CalloutWindow.h"
#include "layer/FakeLayer.h"
#include "document/windows/LayerWindow.h"
#include "document/PuxDoc.h"
#include "document/windows/SearchWindow.h"
#include "gui/windows/ToolDialog.h"
#include "gui/windows/SearchDialog.h"
#include "document/UserLayerFactory.h"
#include "gui/decorations/DecorationBehaviour.h"
#include "platform/windows/Dialog.h"
#include "platform/files/Profile.h"
#include "raster/Ras.h"

class FakeLayerWindow : public ToolDialog<LayerWindow> {
 public:
  FakeLayerWindow() : ToolDialog(0) {}
  void RefreshLists() override { ++refreshes; }
  void ExpandUserLayerItem(PuxData* g) override { expanded.emplace_back(LK_GROUP_USER, g); }
  void ExpandVectorItem(PuxData* g) override { expanded.emplace_back(LK_GROUP_SHP, g); }
  void ExpandRasterItem(PuxData* g) override { expanded.emplace_back(LK_GROUP_IMGNRM, g); }
  int refreshes = 0;
  std::vector<std::pair<int, PuxData*>> expanded;  // tree family (32, 33, 35) and group
};

class FakeSearchWindow : public SearchDialog {
 public:
  FakeSearchWindow() : SearchDialog(0) {}
  void RefreshTitle() override { ++retitles; }
  int retitles = 0;
};

// A callout window of one feature that records what the document asks of it.
class FakeCallout : public vn::CDialog, public CalloutWindow {
 public:
  FakeCallout(PuxData* layer, int id, int* destroyed = nullptr) : m_layer(layer), m_id(id), m_destroyed(destroyed) {}
  ~FakeCallout() override {
    if (m_destroyed) ++*m_destroyed;
  }
  bool IsFor(const PuxData* layer, int id) const override { return layer == m_layer && (id == -1 || id == m_id); }
  void InvalidateLeaderIfEnabled() override { ++leaderInvalidations; }
  void RecalcMeasure() override { ++recalculated; }
  void DrawLeaderLine() override { ++drawn; }
  bool IsShownOnMap() const override { return shown; }
  bool GetMapRect(MapRect& out) const override {
    out = mapRect;
    return true;
  }
  PuxData* GetLayer() const override { return m_layer; }
  int GetFeatureId() const override { return m_id; }
  bool IsVisibleWindow() const override { return isVisible(); }
  int leaderInvalidations = 0;
  int recalculated = 0;
  int drawn = 0;
  bool shown = true;
  MapRect mapRect;

 private:
  PuxData* m_layer;
  int m_id;
  int* m_destroyed;
};

// A decoration window of the test over its base dialog, with its window; it reads and writes no work-file
// line.
template <class Base = vn::CDialog>
class FakeDecoration : public Base, public WidgetDecoration {
 public:
  template <class... Args>
  explicit FakeDecoration(Args&&... args) : Base(std::forward<Args>(args)...), WidgetDecoration(this) {
    SetHasWindow(true);
  }
  bool TakeWorkLine(int, const std::vector<std::string>&, const std::string&) override { return false; }
  std::string FormatWorkLine(const char*, const std::string&) const override { return {}; }
};

// A list window of decorations that only shows and hides.
class FakeDecorationList : public vn::CDialog, public DecorationList {
 public:
  void SetShown(bool show) override { setVisible(show); }
  bool IsVisible() const override { return isVisible(); }
  void RefreshList() override { ++refreshes; }
  void ActivateOrShow() override { show(); }
  int refreshes = 0;
};

class FakeImage : public Ras {
 public:
  explicit FakeImage(const MapRect& extent = MapRect{}, LayerKind kind = LK_IMG_NRM) {
    SetExtent(extent);
    SetKind(kind);
  }
  bool SetDisplaySettings(const RasterDispSettings& s) override {
    ++settingsCalls;
    return Ras::SetDisplaySettings(s);
  }
  using PuxData::SetDisplaySettings;
  bool HasLockedFeatures() const override { return locked; }
  int settingsCalls = 0;
  bool locked = false;
};

class FakeFactory : public UserLayerFactory {
 public:
  std::unique_ptr<PuxData> CreateUserLayer(bool dbfBacked, CPuxView* view) override {
    auto layer = std::make_unique<FakeLayer>(2);
    layer->AttachDrawer();
    created.emplace_back(layer.get(), dbfBacked);
    return layer;
  }
  void AttachDrawer(PuxData& layer, CPuxView*) override {
    if (auto* fake = dynamic_cast<FakeLayer*>(&layer)) fake->AttachDrawer();
    ++attached;
  }
  void CopySelectedFeatures(PuxData& target, PuxData& source, const char* undoName) override {
    copies.emplace_back(&target, &source);
    undoNames.emplace_back(undoName ? undoName : "");
  }
  int attached = 0;
  std::vector<std::pair<PuxData*, bool>> created;
  std::vector<std::pair<PuxData*, PuxData*>> copies;
  std::vector<std::string> undoNames;  // "" for none
};

// The view and the main frame as the document sees them: addresses it keeps and hands on but never follows
// (their classes live above it). Each stands for a distinct object of this fake.
class FakeViewAndFrame {
 public:
  CPuxView* View() { return reinterpret_cast<CPuxView*>(&m_view); }
  CMainFrame* Frame() { return reinterpret_cast<CMainFrame*>(&m_frame); }

 private:
  std::max_align_t m_view{};
  std::max_align_t m_frame{};
};

// Clears the profile sections the document reads and writes, before it is built and after it is gone.
struct DocProfileReset {
  DocProfileReset() { Clear(); }
  ~DocProfileReset() { Clear(); }
  static void Clear() {
    vn::DeleteProfileSection("DataDirectory");
    vn::DeleteProfileSection("Settings");
  }
};

// A document with the fake hooks installed and a fresh profile.
struct DocFixture {
  DocFixture() { doc.SetViewHooks(&hooks); }
  // A plain user layer appended to the user-layer list (owned by the document).
  FakeLayer* AddUserLayer(const char* path, LayerKind kind = LK_GEN, int geom = GEOM_LINE) {
    auto layer = std::make_unique<FakeLayer>(3);
    layer->AttachDrawer();
    layer->SetPathName(path);
    layer->SetKind(kind);
    layer->SetGeomType(geom);
    return static_cast<FakeLayer*>(doc.AddLayer(std::move(layer), doc.UserLayers()));
  }
  // Any layer, taken into the document and appended to a list.
  template <class T>
  T* Add(std::unique_ptr<T> layer, LayerList& list) {
    return static_cast<T*>(doc.AddLayer(std::move(layer), list));
  }
  DocProfileReset profile;
  FakeHooks hooks;
  CPuxDoc doc;
};
