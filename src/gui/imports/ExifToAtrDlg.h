#pragma once
// The transfer of imported photos' Exif items onto the nine attribute texts, with the colour and symbol of
// the new points and whether photos with a direction take a direction arrow.
#include <array>
#include <string>
#include <vector>

#include "gui/imports/ImportMapping.h"
#include "gui/imports/ImportStyleControls.h"
#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"

namespace vn {
class CListCtrl;
}

class CExifToAtrDlg : public vn::CDialog, public importmap::ListIds, public PointLineStyleIds {
 public:
  enum : int { IDD = 347, IDC_ARROWS = 1021 };
  static constexpr int kItemCount = 9;
  using Rows = std::vector<std::vector<std::string>>;

  // The column names (with "UserID" first) and rows stay the caller's and must outlive the dialog.
  CExifToAtrDlg(const std::vector<std::string>& columns, const Rows& rows, QWidget* parent = nullptr);
  ~CExifToAtrDlg() override;

  // While the dialog runs, 1-based item numbers with 0 for none; after OK 0-based with -1 for none.
  std::array<int, kItemCount> m_map{};
  COLORREF m_colour = 255;
  int m_mark = 1;
  bool m_arrows = true;

  int CurrentRecord() const { return m_record; }
  // The mapping as the user layer takes it (the nine texts, then none).
  std::array<int, 13> AttributeMap() const;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FillItemList();
  void FillRecordList();
  void OnSet();
  void OnClear();
  void Step(int delta);

  const std::vector<std::string>& m_columns;
  const Rows& m_rows;
  int m_record = 0;  // 0 the item names, 1..n the photos
  vn::CListCtrl* m_itemList = nullptr;
  vn::CListCtrl* m_recordList = nullptr;
  PointLineStyleControls m_style{*this};
};
