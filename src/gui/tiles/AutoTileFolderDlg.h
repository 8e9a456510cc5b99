#pragma once
// The settings dialogs of the single tile sources with a disk cache: OpenStreetMap (584), the 1:500,000
// map images (587), the aerial-photo shooting periods (593) and one built-in GSI layer (581). They share the save and offline boxes, the
// folder box with its picker and the folder checks of OK.
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/windows/Dialog.h"

class GsimapLayer;
class QLabel;
class OsmLayer;
class TileSetRecord;
class QVBoxLayout;
class VecTileManager;

// The rule of every tile dialog with a cache folder: while offline is checked save is unchecked and
// disabled; the folder controls are enabled while either is checked.
void UpdateTileFolderControls(vn::CDialog& dialog, int saveId, int offlineId, std::initializer_list<int> folderIds);
// The folder checks of OK, in order: a folder is needed for save or offline, save creates a missing one
// (or is refused), offline needs an existing one. False after telling the user why; else `folder` with a
// trailing separator.
bool TakeTileFolder(bool save, bool offline, std::string& folder);
// The folder picker titled `title`, starting at the folder box's text; the choice goes into the box with a
// trailing separator.
void BrowseTileFolder(vn::CDialog& dialog, int folderId, const std::string& title);
// The saving folder's label, then its box beside the picker button "参照", which runs `browse`; the label.
QLabel* AddTileFolderRow(vn::CDialog& dialog, QVBoxLayout* layout, const char* label, int folderId, int browseId,
                         std::function<void()> browse);

// The option boxes of the tile dialogs with a saving folder.
struct TileOptionIds {
  enum : int { IDC_SAVE = 1021, IDC_OFFLINE = 1022, IDC_SHOW_ZOOM = 1023, IDC_NO_DATA = 1024, IDC_ABSOLUTE = 1025 };
};

class CAutoTileFolderDlg : public vn::CDialog, public TileOptionIds {
 public:
  enum : int {
    IDC_BROWSE = 1071,
    IDC_FOLDER = 1121,
    IDC_FOLDER_LABEL = 1122,
  };
  // While offline is checked save is unchecked and disabled; the folder controls are enabled while either is.
  void UpdateFolderControls();

 protected:
  CAutoTileFolderDlg(int templateId, const std::string& folder, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  // The controls above the common ones (the map style) and the texts of this dialog.
  virtual void CreateStyleControls(QVBoxLayout* layout) {}
  virtual std::string PickerTitle() const = 0;
  // The GSI layers and the vector tiles have a "No Data" (its text, else none) and an absolute-path box.
  virtual const char* NoDataText() const { return nullptr; }
  virtual bool HasShowZoom() const { return true; }
  // Checks the folder for OK: false after telling the user why; else the folder with a trailing separator.
  bool TakeFolder(std::string& folder) const;
  void OnBrowse();
  // The flags of a record into the boxes, and back with the folder on OK.
  void LoadRecord(const TileSetRecord& record);
  void StoreRecord(TileSetRecord& record, const std::string& folder) const;

  std::string m_folder;
  // The texts of the save and offline boxes and the folder label.
  const char* m_saveText;
  const char* m_offlineText;
  const char* m_folderLabel;
  int m_bSave = 0, m_bOffline = 0, m_bShowZoom = 0;
};

class CAutoOsmDlg : public CAutoTileFolderDlg {
 public:
  enum : int { IDD = 584, IDC_STYLE = 1231 };
  // `mode` 0: OpenStreetMap with its one map style.
  CAutoOsmDlg(const std::string& folder, OsmLayer& record, int mode, QWidget* parent = nullptr);

 protected:
  void CreateStyleControls(QVBoxLayout* layout) override;
  bool OnInitDialog() override;
  void OnOK() override;
  std::string PickerTitle() const override;

 private:
  OsmLayer& m_record;
  int m_nMode;
};

class CAutoLumo50Dlg : public CAutoTileFolderDlg {
 public:
  enum : int { IDD = 587, IDC_TYPE_A = 1301, TYPES = 4 };
  CAutoLumo50Dlg(const std::string& folder, OsmLayer& record, QWidget* parent = nullptr);

 protected:
  void CreateStyleControls(QVBoxLayout* layout) override;
  bool OnInitDialog() override;
  void OnOK() override;
  std::string PickerTitle() const override;

 private:
  OsmLayer& m_record;
};

// The shooting-period tiles' folder and options; the document clears the manager's tiles after OK.
class CAutoVecDlg : public CAutoTileFolderDlg {
 public:
  enum : int { IDD = 593 };
  CAutoVecDlg(const std::string& folder, VecTileManager& manager, QWidget* parent = nullptr);
  int GetNoData() const { return m_bNoData; }
  int GetAbsolute() const { return m_bAbsolute; }
  int GetSave() const { return m_bSave; }
  int GetOffline() const { return m_bOffline; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  std::string PickerTitle() const override;
  const char* NoDataText() const override;
  bool HasShowZoom() const override { return false; }

 private:
  VecTileManager& m_manager;
  int m_bNoData = 1, m_bAbsolute = 0;
};

class CAutoGsiDlg : public CAutoTileFolderDlg {
 public:
  enum : int { IDD = 581 };
  CAutoGsiDlg(const std::string& folder, GsimapLayer& record, QWidget* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  std::string PickerTitle() const override;
  const char* NoDataText() const override;

 private:
  GsimapLayer& m_record;
};
