/*
 * Routes calls for tile menus and dialogs to whichever object Install last stored, or to a static
 * fallback that answers as if the user had cancelled, so callers of Get need no null check.
 */
#include "document/background/TileUi.h"

namespace {

// Stands in while no window system answers.
class CancellingTileUi final : public TileUi {
 public:
  int RunOpenMenu(QWidget*) override { return -1; }
  int RunCloseMenu(const std::array<int, MENU_CHOICES>&, QWidget*) override { return -1; }
  bool EditOsm(const std::string&, OsmLayer&, QWidget*) override { return false; }
  bool EditLumo50(const std::string&, OsmLayer&, QWidget*) override { return false; }
  bool EditGsi(const std::string&, GsimapLayer&, QWidget*) override { return false; }
  bool EditVecTiles(const std::string&, VecTileManager&, QWidget*) override { return false; }
  bool EditKjmap(const std::vector<KjmapLayer*>&, std::vector<int>&, QWidget*) override { return false; }
  bool EditScaleTable(RasManager&, bool, QWidget*) override { return false; }
  // Leaves `states` exactly as the caller passed it, so a caller reads back its own initial
  // values.
  void EditTileList(int, const std::string&, const std::vector<TileSetRecord*>&, bool, std::vector<int>&,
                    QWidget*) override {}
};

CancellingTileUi g_cancellingTileUi;
TileUi* g_tileUi = nullptr;

}  // namespace

TileUi& TileUi::Get() { return g_tileUi ? *g_tileUi : g_cancellingTileUi; }

// Only the pointer is kept, so the installer keeps ownership and must pass nullptr before it
// destroys the object.
void TileUi::Install(TileUi* ui) { g_tileUi = ui; }
