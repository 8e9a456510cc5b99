#pragma once
// Group layers: the choice of the family to group (user layers, background Shapefiles, DXF drawings,
// normalised or registered images), then the dialog that names a group and chooses its members. The
// dialog hands its changes to the document's group operations itself.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;
class QComboBox;
class QListWidget;

class CLayerGroupMenuDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 306, IDC_USER = 1071, IDC_SHP = 1072, IDC_DXF = 1073, IDC_IMG_NRM = 1074, IDC_IMG_MAP = 1075 };
  // The dialog result is the group kind (32-36) of the button clicked, or IDCANCEL.
  CLayerGroupMenuDlg(CPuxDoc& doc, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  CPuxDoc& m_doc;
};

class CLayerGroupDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int {
    IDD = 305,
    IDC_NAME = 1231,
    IDC_MEMBERS = 1011,
    IDC_CANDIDATES = 1012,
    IDC_ADD = 1071,
    IDC_ADD_ALL = 1072,
    IDC_REMOVE = 1073,
    IDC_REMOVE_ALL = 1074,
    IDC_APPLY = 1075,
  };
  CLayerGroupDlg(CPuxDoc& doc, int kind, QWidget* parent = nullptr);

  int Kind() const { return m_kind; }
  // The existing group picked from the name list; null for a new group.
  PuxData* ChosenGroup() const { return m_group; }
  // The layers of a list box (members or candidates), in list order.
  std::vector<PuxData*> ListLayers(int id) const;
  // The existing groups offered by name, in list order.
  std::vector<PuxData*> GroupEntries() const;
  // Picks the existing group of a name-list entry.
  void PickGroup(int index);
  // Selects the rows of a list box.
  void SelectRows(int id, const std::vector<int>& rows);
  // The width the list's horizontal scrolling covers.
  int HorizontalExtent(int id) const;
  // Apply, shared by "適用" and OK; false when refused or stopped.
  bool Apply();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  QListWidget* ListBox(int id) const;
  void FillGroups();
  void FillCandidates();
  void MoveRows(QListWidget* from, QListWidget* to, bool all);
  void OnAdd(bool all);
  void OnRemove(bool all);
  void OnApply();
  void UpdateExtents();

  CPuxDoc& m_doc;
  int m_kind;
  PuxData* m_group = nullptr;
  PuxData* m_result = nullptr;
  QComboBox* m_name = nullptr;
  QListWidget* m_members = nullptr;
  QListWidget* m_candidates = nullptr;
  int m_extents[2] = {102, 102};
};
