#pragma once
// The lists of the user-defined tile layers (template 590): local tile folders, tile URLs and the user's GSI
// layers. In open mode they add, remove and change layers, the last two also read and write tile settings
// files; in close mode they close layers. Whatever closes them, a state per slot tells what was done:
// 0 untouched, 1 added, 2 removed or closed, 3 changed.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class GsimapLayer;
class OsmLayer;
class TileSetRecord;
namespace vn {
class CListCtrl;
}

class CAutoTileListDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 590,
    IDC_LIST = 1011,
    IDC_ADD = 1071,
    IDC_REMOVE = 1072,
    IDC_CHANGE = 1073,
    IDC_IMPORT = 1074,
    IDC_EXPORT = 1075,
  };
  enum : int { MODE_OPEN = 0, MODE_CLOSE = 1 };

  // One state per slot, indexed as the records handed in.
  const std::vector<int>& GetStates() const { return m_states; }
  vn::CListCtrl* List() const;
  // The slot a row shows; -1 for none.
  int RowSlot(int row) const;

  // Rows for the records in use, the given one selected (-1: none), and the buttons that follow from it.
  void FillList(int select);
  void OnSelChange();
  void OnAdd();
  void OnRemove();
  void OnChange();
  void OnDoubleClick(int row);
  void ImportSettings();
  void ExportSettings();

 protected:
  // `records`: every record of the family, `first` the first of them the list holds.
  CAutoTileListDlg(const std::string& folder, std::vector<TileSetRecord*> records, int first, int mode,
                   QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;

  virtual const char* Caption() const = 0;
  // The second column's heading and the three widths.
  virtual const char* SecondHeading() const { return "URL"; }
  virtual std::vector<int> ColumnWidths() const { return {160, 460, 75}; }
  virtual std::string SecondColumn(const TileSetRecord& record) const = 0;
  // The item dialog on a slot; true on OK.
  virtual bool EditSlot(int slot, bool adding) = 0;
  // The settings file's kind; false: the list has none.
  virtual bool HasSettingsFile() const { return true; }
  virtual bool IsGsi() const { return false; }
  virtual std::string SettingsFileTitle(bool saving) const = 0;
  virtual const char* FullMessage() const = 0;

  std::string m_folder;
  std::vector<TileSetRecord*> m_records;

 private:
  int MaxRows() const { return static_cast<int>(m_records.size()) - m_nFirst; }
  std::vector<int> SelectedRows() const;
  void EnableButtons(int selected);

  int m_nFirst;
  int m_nMode;
  std::vector<int> m_rowSlot;
  std::vector<int> m_states;
  bool m_bFilling = false;
};

class CAutoIntraDlg : public CAutoTileListDlg {
 public:
  // The 20 local-folder records; `folder` the family's last-used folder.
  CAutoIntraDlg(const std::string& folder, const std::vector<OsmLayer*>& records, int mode, QWidget* parent = nullptr);

 protected:
  const char* Caption() const override;
  const char* SecondHeading() const override;
  std::string SecondColumn(const TileSetRecord& record) const override;
  bool EditSlot(int slot, bool adding) override;
  bool HasSettingsFile() const override { return false; }
  std::string SettingsFileTitle(bool) const override { return std::string(); }
  const char* FullMessage() const override { return ""; }
};

class CAutoEtcDlg : public CAutoTileListDlg {
 public:
  CAutoEtcDlg(const std::string& folder, const std::vector<OsmLayer*>& records, int mode, QWidget* parent = nullptr);

 protected:
  const char* Caption() const override;
  std::string SecondColumn(const TileSetRecord& record) const override;
  bool EditSlot(int slot, bool adding) override;
  std::string SettingsFileTitle(bool saving) const override;
  const char* FullMessage() const override;
};

class CAutoGsiEtcDlg : public CAutoTileListDlg {
 public:
  // All 40 GSI records by layer index; the list holds 12 to 39.
  CAutoGsiEtcDlg(const std::string& folder, const std::vector<GsimapLayer*>& records, int mode,
                 QWidget* parent = nullptr);

 protected:
  const char* Caption() const override;
  std::vector<int> ColumnWidths() const override { return {170, 440, 75}; }
  std::string SecondColumn(const TileSetRecord& record) const override;
  bool EditSlot(int slot, bool adding) override;
  bool IsGsi() const override { return true; }
  std::string SettingsFileTitle(bool saving) const override;
  const char* FullMessage() const override;
};
