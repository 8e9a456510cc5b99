#pragma once
// The tile-map menus and the settings dialogs of the tile sources, which live above the document (gui/tiles).
// The application installs them; with none installed every menu and dialog counts as cancelled.
#include <array>
#include <string>
#include <vector>

class GsimapLayer;
class KjmapLayer;
class OsmLayer;
class RasManager;
class TileSetRecord;
class VecTileManager;
class QWidget;

class TileUi {
 public:
  enum : int { MENU_CHOICES = 24 };
  // The menu choices of the families with a list.
  enum : int { CHOICE_OTHER_GSI = 17, CHOICE_INTRA = 21, CHOICE_AUTOETC = 22 };
  // The opening menu: the choice 0-23, -1 when cancelled.
  virtual int RunOpenMenu(QWidget* parent) = 0;
  // The closing menu with one open flag per choice; buttons whose flag is 0 are disabled.
  virtual int RunCloseMenu(const std::array<int, MENU_CHOICES>& open, QWidget* parent) = 0;
  // The settings of OpenStreetMap and of the 1:500,000 map images; `folder` is the source's last-used
  // folder. True on OK, the record written.
  virtual bool EditOsm(const std::string& folder, OsmLayer& record, QWidget* parent) = 0;
  virtual bool EditLumo50(const std::string& folder, OsmLayer& record, QWidget* parent) = 0;
  virtual bool EditGsi(const std::string& folder, GsimapLayer& record, QWidget* parent) = 0;
  virtual bool EditVecTiles(const std::string& folder, VecTileManager& manager, QWidget* parent) = 0;
  // The historical maps: on OK the records are written and `states` holds a state per record
  // (0 unchanged, 1 opened, 2 closed).
  virtual bool EditKjmap(const std::vector<KjmapLayer*>& records, std::vector<int>& states, QWidget* parent) = 0;
  // The list of a family of user-defined layers, by the menu choice that names it: 17 the user's GSI layers
  // (`records` all 40 GSI records by layer index), 21 the local tile folders, 22 the tile URLs (20 records
  // each); `folder` the family's last-used folder. Whatever closes the list, `states` gets a state per
  // record: 0 untouched, 1 added, 2 removed or closed, 3 changed.
  virtual void EditTileList(int choice, const std::string& folder, const std::vector<TileSetRecord*>& records,
                            bool closing, std::vector<int>& states, QWidget* parent) = 0;
  // The zoom-to-scale table of a GSI layer (`gsi`) or of another source; true on OK, the table stored.
  virtual bool EditScaleTable(RasManager& manager, bool gsi, QWidget* parent) = 0;

  // The installed one, or one that cancels everything; Install(nullptr) takes it away.
  static TileUi& Get();
  static void Install(TileUi* ui);

 protected:
  ~TileUi() = default;
};
