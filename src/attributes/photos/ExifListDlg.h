#pragma once
// The photo lists of the edit layer's points: positions written into pictures without one or into photos
// whose point moved (CExifListDlg), and geotagged photos edited one at a time (CExifListDlg2).
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"
#include "userlayer/Gen.h"

class CPuxDoc;
class QLabel;
class QListWidget;

// The reader of photo positions the lists and the commands share.
Gen::PhotoPositionReader ExifPositionReader();

class CExifListDlgBase : public vn::CDialog {
 public:
  enum : int { IDC_LIST = 1001, IDC_PREVIEW = 1201 };

  CExifListDlgBase(int templateId, CPuxDoc& doc, Gen& layer, int mode, QWidget* parent);
  ~CExifListDlgBase() override;

  const std::vector<Gen::PhotoPointEntry>& Entries() const { return m_entries; }
  // Rows of the list that are selected, in list order.
  std::vector<int> SelectedRows() const;
  void SelectRows(const std::vector<int>& rows);

 protected:
  void FillList();
  void LoadPreview();
  virtual void OnSelectionChanged();

  CPuxDoc& m_doc;
  Gen& m_layer;
  int m_mode;
  std::vector<Gen::PhotoPointEntry> m_entries;
  QListWidget* m_list = nullptr;
  QLabel* m_preview = nullptr;
};

class CExifListDlg : public CExifListDlgBase {
 public:
  enum : int { IDD = 496, IDC_ALL = 1071, IDC_OVERWRITE = 1072, IDC_SAVE_AS = 1073 };
  // mode 0: pictures without a position; 2: moved photos.
  CExifListDlg(CPuxDoc& doc, Gen& layer, int mode, QWidget* parent = nullptr);
  ~CExifListDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnSelectionChanged() override;

 private:
  void OnAll();
  void OnSelected(bool overwrite);
};

class CExifListDlg2 : public CExifListDlgBase {
 public:
  enum : int { IDD = 497, IDC_EDIT = 1071 };
  CExifListDlg2(CPuxDoc& doc, Gen& layer, QWidget* parent = nullptr);
  ~CExifListDlg2() override;

  // Edits the photo of a row: the Exif edit dialog, then the save under a chosen name.
  void EditRow(int row);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnSelectionChanged() override;
};
