#pragma once
// The dialogs of one user-defined tile layer: a local tile folder (592), a tile URL (591) and a user GSI
// layer (582). OK checks the entries in a fixed order, tells the first problem and stays open; only when
// all pass does it write the record and its tile source.
#include <string>

#include "gui/tiles/AutoTileFolderDlg.h"
#include "platform/windows/Dialog.h"

class GsimapLayer;
class OsmLayer;
class QLabel;
class QVBoxLayout;
class TileSetRecord;

class CAutoTileItemDlg : public vn::CDialog {
 public:
  enum : int { IDC_NAME = 1121, IDC_EXT = 1231, IDC_MIN_ZOOM = 1232, IDC_MAX_ZOOM = 1233 };

 protected:
  // The zoom boxes offer firstZoom to lastZoom.
  CAutoTileItemDlg(int templateId, const std::string& folder, TileSetRecord& record, int firstZoom, int lastZoom,
                   QWidget* parent);

  // A label and a box (line edit or combo box) under it, registered under `id`.
  void AddEdit(QVBoxLayout* layout, const char* label, int id);
  // The extension box after the fixed text of the tile path.
  void AddExtension(QVBoxLayout* layout, const char* tail);
  void AddZoomBoxes(QVBoxLayout* layout);
  void AddCheck(QVBoxLayout* layout, int id, const char* text);
  // The saving folder's label, box and picker button, and the absolute-path box.
  void AddFolderRow(QVBoxLayout* layout, int folderId, int browseId, const char* label, const std::string& title);

  // The extension and zoom boxes from the tile source; a zoom is selected when at least `shownFrom`.
  void InitExtensionAndZoom(int shownFrom);
  // Name given and at most 40 bytes.
  bool CheckName() const;
  // An extension and both zooms chosen, in order; the image type and zooms on success.
  bool CheckExtensionAndZoom(int& imageType, int& minZoom, int& maxZoom) const;
  // Title, zoom range and image type into the tile source.
  void StoreSource(int imageType, int minZoom, int maxZoom) const;

  std::string m_folder;
  TileSetRecord& m_record;
  int m_nFirstZoom;
  int m_nLastZoom;
  QLabel* m_folderLabel = nullptr;
};

class CAutoIntraItemDlg : public CAutoTileItemDlg {
 public:
  enum : int { IDD = 592, IDC_SHOW_ZOOM = 1021, IDC_NO_DATA = 1022, IDC_FOLDER = 1122, IDC_BROWSE = 1071 };
  // `folder`: the folder box's first text.
  CAutoIntraItemDlg(const std::string& folder, OsmLayer& record, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  OsmLayer& m_osm;
  int m_bShowZoom;
  int m_bNoData;
};

// The flags and the saving folder of the URL and GSI layers.
class CAutoTileCacheItemDlg : public CAutoTileItemDlg, public TileOptionIds {
 public:
  enum : int { IDC_FOLDER = 1123 };
  void UpdateFolderControls();

 protected:
  CAutoTileCacheItemDlg(int templateId, const std::string& folder, TileSetRecord& record, int firstZoom, int lastZoom,
                        int browseId, QWidget* parent);
  void AddOptions(QVBoxLayout* layout, const std::string& pickerTitle);
  bool OnInitDialog() override;
  // The folder checks; the folder with a trailing separator.
  bool TakeFolder(std::string& folder) const;
  // The checks of OK in order, the source's own text (`sourceId`: the URL or the layer id) given and
  // `valid` (else the `invalid` message); then the record is switched on with the five flags and the folder,
  // and the source takes title, zoom range and image type. False after telling the first problem.
  bool TakeEntries(int sourceId, bool (*valid)(const std::string&), const char* invalid);

 private:
  int m_nBrowseId;
};

class CAutoEtcItemDlg : public CAutoTileCacheItemDlg {
 public:
  enum : int { IDD = 591, IDC_URL = 1122, IDC_AXIS = 1234, IDC_ORIGIN = 1235, IDC_BROWSE = 1071 };
  CAutoEtcItemDlg(const std::string& folder, OsmLayer& record, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  OsmLayer& m_osm;
};

class CAutoGsiItemDlg : public CAutoTileCacheItemDlg {
 public:
  enum : int { IDD = 582, IDC_TILE_LIST = 1071, IDC_LAYER_ID = 1122, IDC_BROWSE = 1072 };
  CAutoGsiItemDlg(const std::string& folder, GsimapLayer& record, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  GsimapLayer& m_gsi;
};
