/*
 * Connects the tile dialogs to the document through the TileUi interface, so callers there need no
 * dialog headers. GuiTileUi has no data of its own, and ScopedGuiTileUi registers one instance for
 * as long as the scope lasts.
 */
#pragma once
// The dialogs of gui/tiles behind the document's TileUi.
#include "document/background/TileUi.h"

class GuiTileUi final : public TileUi {
 public:
  int RunOpenMenu(QWidget* parent) override;
  int RunCloseMenu(const std::array<int, MENU_CHOICES>& open, QWidget* parent) override;
  bool EditOsm(const std::string& folder, OsmLayer& record, QWidget* parent) override;
  bool EditLumo50(const std::string& folder, OsmLayer& record, QWidget* parent) override;
  bool EditGsi(const std::string& folder, GsimapLayer& record, QWidget* parent) override;
  bool EditVecTiles(const std::string& folder, VecTileManager& manager, QWidget* parent) override;
  bool EditKjmap(const std::vector<KjmapLayer*>& records, std::vector<int>& states, QWidget* parent) override;
  bool EditScaleTable(RasManager& manager, bool gsi, QWidget* parent) override;
  void EditTileList(int choice, const std::string& folder, const std::vector<TileSetRecord*>& records, bool closing,
                    std::vector<int>& states, QWidget* parent) override;
};

// Installs a GuiTileUi for the life of the object and takes it away after.
class ScopedGuiTileUi {
 public:
  ScopedGuiTileUi() { TileUi::Install(&m_ui); }
  // Installs null, not whatever was there before, so after an inner scope ends an outer one is no
  // longer installed.
  ~ScopedGuiTileUi() { TileUi::Install(nullptr); }
  // A copy's destructor would take the installed object away while the original is still in use.
  ScopedGuiTileUi(const ScopedGuiTileUi&) = delete;
  ScopedGuiTileUi& operator=(const ScopedGuiTileUi&) = delete;

 private:
  // Constructed before the constructor body passes on its address and destroyed after the
  // destructor body withdraws it, so the installed pointer does not dangle.
  GuiTileUi m_ui;
};
