#pragma once
// Opening and closing tile sets after the tile-map menus and the dialogs of the sources, and the zoom-to-scale
// table chosen for a set: each set's record (DocTileRecords) is switched on or off, its display switch
// follows, its kind enters the raster drawing order once or leaves it, and the background is drawn again.
// A base of CPuxDoc (as DocTileSets<CPuxDoc>), so callers ask the document itself.
#include <array>
#include <vector>

template <class Doc>
class DocTileSets {
 public:
  // Menu choices: 0-16 single sets, 17 the user's GSI maps, 18, 19 single, 20-22 families.
  enum : int { TILE_MENU_CHOICES = 24 };
  // After the choice's settings dialog ended with OK.
  void OpenTileSet(int choice);
  // A state per record of the family: 0 unchanged, 1 opened, 2 closed, else changed settings.
  bool ApplyTileRowStates(int choice, const std::vector<int>& states, bool closing);
  std::array<int, TILE_MENU_CHOICES> GetOpenTileFlags() const;
  // False when nothing was open.
  bool CloseTileSet(int choice);
  // The list of a family of user-defined sets (choice 17, 21 or 22) in open or close mode, then what it did.
  void EditTileList(int choice, bool closing);
  // The commands of the tile-map menus (33108, 33109), over the dialogs of TileUi.
  void OnOpenTileMap();
  void OnCloseTileMap();
  // Table 0 or 1 as the current one, the saved copy left as it is; kind 2 and other codes change nothing.
  void SetTileScaleTableKind(int kind, int tableKind);
  // The user's own zoom-to-scale table of a tile kind (60, 61, 68-151) edited in its dialog; true on OK,
  // after the redraw.
  bool EditTileScaleTable(int kind);

 protected:
  DocTileSets() = default;
  ~DocTileSets() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
  const Doc& Self() const { return static_cast<const Doc&>(*this); }
};
