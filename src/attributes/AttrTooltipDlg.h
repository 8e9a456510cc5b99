#pragma once
// "情報ツールチップの設定" (dialog 775): which values the map tooltip shows for the features of one user
// layer. A layer, a source (the attribute items, or the joined CSV table or DBF) and ten rows, each a tick
// and an item. There is no OK or Cancel: every change is stored in the layer at once, and the close box
// ends the dialog.
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;

class CAttrTooltipDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 775,
    IDC_TICK_FIRST = 1021,   // ticks 1021-1030
    IDC_ITEM_FIRST = 1231,   // item lists 1231-1240
    IDC_LAYER = 1241,
    IDC_SOURCE_ATTR = 1301,  // 属性情報
    IDC_SOURCE_TABLE = 1302, // 結合CSV; "CSVデータ" or "DBFデータ" once a layer is chosen
  };
  static constexpr int kRows = 10;

  explicit CAttrTooltipDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CAttrTooltipDlg() override;

  // The handlers of the controls, run by their clicks and choices.
  void OnSelchangeLayer();
  void OnClickSource(int source);
  void OnClickTick(int row);
  void OnSelchangeItem(int row);

  // The layer chosen in the layer list, or null.
  PuxData* SelectedLayer() const;
  // The dialog's source choice (0 attribute items, 1 table).
  int SourceChoice() const { return m_source; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  // The rows from the chosen layer's record for the dialog's source.
  void Refill();
  // The rows into the chosen layer's record.
  void Store();

  CPuxDoc* m_pDoc;  // not owned
  std::vector<PuxData*> m_layers;
  int m_source = 0;
};
