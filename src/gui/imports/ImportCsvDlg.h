#pragma once
// The column mapping of the CSV coordinate import: which field of the records fills the id, the
// coordinates, the nine attribute texts and the style of points, or the coordinates of a line or polygon,
// and the style the layer takes where no column gives it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "gui/imports/ImportMapping.h"
#include "gui/imports/ImportStyleControls.h"
#include "platform/windows/Dialog.h"
#include "util/Messages.h"
#include "util/text/CsvRecords.h"


namespace vn {
class CListCtrl;
}

class CImportCsvDlg : public vn::CDialog, public importmap::ListIds, public PointLineStyleIds {
 public:
  enum : int {
    IDD = 343,
    IDC_SKIP_FIRST = 1021,  // "インポート時に最初のレコードを除く"
    IDC_COORD_FORMAT = 1077,
  };
  static constexpr int kMapSize = 20;
  using Records = CsvRecordTable;

  // kind: 1 points, 2 lines, 3 a polygon; format: 0 to 8 for latitude/longitude texts, -1 plane X/Y.
  CImportCsvDlg(const char* fileName, const Records& records, int kind, int format, QWidget* parent = nullptr);
  ~CImportCsvDlg() override;

  // While the dialog runs, 1-based field numbers with 0 for none; after OK 0-based with -1 for none.
  std::array<int, kMapSize> m_map{};
  int m_format;
  bool m_skipFirst = true;
  COLORREF m_colour = 255;
  int m_mark = 1;
  int m_lineStyle = 2;

  int ItemCount() const { return static_cast<int>(m_items.size()); }
  int CurrentRecord() const { return m_record; }

 protected:
  CImportCsvDlg(int templateId, const char* fileName, const Records& records, int kind, int format,
                QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  // The style controls under the lists and their first values.
  virtual void CreateStyleControls(class QGridLayout* grid);
  virtual void InitStyleControls();
  virtual void TakeStyle();

  void FillItemList();
  void FillRecordList();
  void OnCoordFormat();
  void OnItemChanged();
  void OnSet();
  void OnClear();
  void Step(int delta);

  std::string m_fileName;
  const Records& m_records;
  int m_kind;
  int m_record = 0;
  std::vector<std::string> m_items;
  vn::CListCtrl* m_itemList = nullptr;
  vn::CListCtrl* m_fieldList = nullptr;
  PointLineStyleControls m_pointStyle{*this};
};

class CImportCsvPolDlg : public CImportCsvDlg, public PolygonStyleIds, public PolygonStyleValues {
 public:
  enum : int { IDD = 344 };

  CImportCsvPolDlg(const char* fileName, const Records& records, int kind, int format, QWidget* parent = nullptr);
  ~CImportCsvPolDlg() override;

 protected:
  void CreateStyleControls(class QGridLayout* grid) override;
  void InitStyleControls() override;
  void TakeStyle() override;

 private:
  PolygonStyleControls m_polygonStyle{*this};
};
