#pragma once
// Dialog 307 "属性別にレイヤ振り分け": splits the edit layer into layers by the values of one field. The user
// picks the field, the dialog lists its distinct values with the layer each goes to, the user may drop
// values or rename their layers, and OK starts the split.
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;
namespace vn {
class CListCtrl;
}

class CLayerDivisionDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 307,
    IDC_LIST = 1011,
    IDC_ITEM = 1071,
    IDC_DELETE = 1072,
    IDC_CHANGE = 1073,
    IDC_FIELD_NAME = 1121,
  };
  // More distinct values than this are refused.
  static constexpr std::size_t kMaxValues = 1000;

  // One value and the layer that receives its features.
  struct Entry {
    std::string value;
    std::string layerName;
    int flag = 1;
  };

  // Chooses one field of a table of the layer (table source 0: its attributes; otherwise its joined table)
  // into `field` (0-based); false when the user cancels. Without one installed the dialog offers the
  // field names in a plain list.
  using FieldPicker = std::function<bool(PuxData& layer, int tableSource, int& field, QWidget* owner)>;
  // Returns the previous picker.
  static FieldPicker SetFieldPicker(FieldPicker picker);

  explicit CLayerDivisionDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLayerDivisionDlg() override;

  // Orders the entries: by number when the table is a joined one and every non-blank value is a number,
  // otherwise by the bytes of the value, then of the layer name.
  static void SortEntries(int tableSource, std::vector<Entry>& entries);

  int m_nTableSource = 1;  // 0 the layer's attributes, otherwise its joined table
  int m_nField = -1;       // -1 until a field is chosen
  std::vector<Entry> m_entries;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnChooseField();
  void OnDelete();
  void OnChange();
  void EditRow(int row);
  // Refills the list from the entries, keeping the scrolled position; selects `select` when it is a row.
  void RefreshList(int select);
  void OnListSelectionChanged();
  std::vector<int> SelectedRows() const;

  CPuxDoc* m_pDoc;     // not owned
  PuxData* m_pLayer;   // the edit layer when the dialog was made; not owned
  vn::CListCtrl* m_pList = nullptr;
  bool m_bRefreshing = false;
};
