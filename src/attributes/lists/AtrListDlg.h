#pragma once
// "属性情報" (dialog 426): the modeless table of one user layer's features, kept in step with the layer's
// selection both ways. Clicking rows selects the features on the map; a selection on the map reselects the
// rows and keeps the user's sort and scroll. The boxes open link files of newly selected rows, centre the
// map on the selection, restrict the list or the map to the selection.
#include <functional>
#include <string>
#include <vector>

#include "attributes/lists/ListWindowDlg.h"
#include "userlayer/table/GenRows.h"

class AtrListModel;
class QPoint;

class CAtrListDlg : public CListWindowDlg {
  Q_OBJECT
 public:
  enum : int { IDD = 426, IDC_INFO = 1021, IDC_LINK = 1025 };
  // Opens a link text whole; replaced in tests.
  using Opener = std::function<int(const char*)>;
  // Shows the information window of a feature, in place of the one shown last.
  using InfoShower = std::function<void(int feature)>;
  // A box the layer's attribute windows share was set by the user: the owner sets it in the others.
  using CheckShare = std::function<void(int id, bool on)>;
  // The commands of the list's right-click menu.
  enum : int { ID_COPY_RECORD = 32851, ID_PASTE_RECORD = 32852, ID_DELETE_FEATURES = 32853, ID_COPY_FEATURES = 57634 };
  // What the right-click menu offers: shown at all, and which commands are enabled.
  struct RecordMenu {
    bool show = false;
    bool copyRecord = true;
    bool pasteRecord = true;
    bool deleteFeatures = true;
    bool copyFeatures = true;
  };

  CAtrListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent = nullptr);
  ~CAtrListDlg() override;
  bool IsResultList() const { return m_bResult; }

  // Rebuilds the rows from the layer: a refresh that lists the same features only takes their selection
  // and keeps the order.
  void Refresh();
  // The list's selection into the layer.
  void SyncSelectionFromList();

  void SetOpener(Opener opener) { m_opener = std::move(opener); }
  void SetInfoShower(InfoShower shower) { m_infoShower = std::move(shower); }
  void SetCheckShare(CheckShare share) { m_checkShare = std::move(share); }

  // The right-click on list row `hitRow` (-1 beside the rows): picks the rows the record commands work
  // on and tells what the menu offers.
  RecordMenu PrepareRecordMenu(int hitRow);
  // A command of that menu on the picked rows.
  void OnRecordCommand(int id);
  const std::vector<AtrListRow>& PickedRows() const { return m_picked; }

  const std::vector<AtrListRow>& Rows() const { return m_rows; }

  // The work-file line after the key, and its application.
  std::string WriteWindowState(const RECT& clientRect) const;
  void ApplyWindowLine(const ListWindowLine& line);

 protected:
  // The result list's form: only the centring box, rows kept between refreshes.
  CAtrListDlg(CPuxDoc* doc, Gen* layer, bool result, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  bool OnListKey(const QKeyEvent& key) override;
  void resizeEvent(QResizeEvent* event) override;
  void SortRowsInModel() override;
  void ClearRows() override;
  int RowCount() const override { return static_cast<int>(m_rows.size()); }
  bool IsRowSelected(int row) const override { return m_rows[static_cast<std::size_t>(row)].selected != 0; }
  void UpdateCaption() override;
  void OnCheck(int id) override;

 private:
  void UpdateList(bool sort);
  // Widens the columns whose first rows need more room (a measure such as "1,232k㎡"), once.
  void WidenColumnsToContents();
  friend class CFindListDlg;
  // Information windows and link files of the rows that became selected since the last look (all of
  // the selected ones for a box just ticked).
  void OpenForNewlySelected(bool allInfo, bool allLinks);
  void OnRightClick(const QPoint& pos);
  void LayOutBoxes(int w, int h);
  void OnDoubleClick(int row);
  void CentreOnSelection();

  std::vector<AtrListRow> m_rows;
  AtrListModel* m_pModel = nullptr;
  std::vector<AtrListRow> m_picked;
  std::vector<char> m_linkOpened;  // by feature: selected when the links were last looked at
  bool m_bResult = false;
  bool m_bColumnsWidened = false;  // or the widths came from a work file
  Opener m_opener;
  InfoShower m_infoShower;
  CheckShare m_checkShare;
};

// Where a new list window goes: moved 10 right and 20 down while another list window stands on exactly
// that rectangle; back at the start, and no further, once it would reach beyond `bounds` right or below.
RECT CascadeListRect(const RECT& start, const std::vector<RECT>& others, const RECT& bounds);

// The search result list (dialog 449): the features selected when it was asked for. Later selection changes
// only change which of its rows are highlighted; rows of deleted features drop out.
class CFindListDlg : public CAtrListDlg {
  Q_OBJECT
 public:
  enum : int { IDD = 449 };
  CFindListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent = nullptr);

  // full: a new snapshot of the layer's selection; otherwise the rows follow the layer.
  void Refresh(bool full);
};
