#pragma once
// The GPX import dialogs: which conversions of a file to run and the layer name of each, then for each
// conversion which source column fills which of the nine attribute texts, and the style of the new layer.
// The attribute dialog also serves the GPS track, whose columns are fixed.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "gui/imports/ImportMapping.h"
#include "gui/imports/ImportStyleControls.h"
#include "platform/windows/Dialog.h"

struct GpxItemMap;

namespace vn {
class CListCtrl;
}

// The conversions of one GPX file (kinds 1-7: waypoints to points; route points, routes as lines, routes as
// polygons; the same three for tracks).
class CImportGpxMenuDlg : public vn::CDialog {
 public:
  enum : int { IDD = 350, IDC_FIRST_KIND = 1021, IDC_FIRST_NAME = 1121 };
  static constexpr int kKindCount = ImportsUi::kGpxKindCount;

  explicit CImportGpxMenuDlg(QWidget* parent = nullptr);
  ~CImportGpxMenuDlg() override;

  // Before DoModal: the map that OK fills, the file and how many records of each sort it holds.
  void Init(GpxItemMap* items, const char* path, int waypoints, int routes, int tracks);

  // Whether kind k (1-7) can be chosen for this file.
  bool KindEnabled(int kind) const;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  GpxItemMap* m_items = nullptr;  // not owned
  std::string m_path;
  int m_waypoints = 0;
  int m_routes = 0;
  int m_tracks = 0;
};

// The attribute mapping of a point or line conversion.
class CImportGpxDlg : public vn::CDialog, public importmap::ListIds, public PointLineStyleIds {
 public:
  enum : int { IDD = 348, IDC_COLUMNS = IDC_FIELDS, IDC_COLUMNS_LABEL = IDC_FIELDS_LABEL };
  static constexpr int kMapSize = 20;
  static constexpr int kItemCount = 9;
  using Rows = std::vector<std::vector<std::string>>;

  // The rows stay the caller's and must outlive the dialog.
  explicit CImportGpxDlg(const Rows& rows, QWidget* parent = nullptr);
  ~CImportGpxDlg() override;

  // A GPX conversion: the columns of the map's kind (as the handler named them), its default mapping and
  // style type; the map is kept for the title.
  void SetupGpxColumns(const GpxItemMap* items, const std::vector<std::string>& columns);
  // The GPS track: geometry kind 1 points, 2 a line.
  void SetupGpsColumns(int kind);

  // While the dialog runs, 1-based column numbers with 0 for none; after OK 0-based with -1 for none.
  std::array<int, kMapSize> m_map{};
  int m_styleType = 1;  // 1 points, 2 lines
  COLORREF m_colour = 255;
  int m_mark = 1;
  int m_lineStyle = 2;

  const std::vector<std::string>& Columns() const { return m_columns; }
  int CurrentRecord() const { return m_record; }
  // The first 13 entries of the mapping, as the layer conversions take it.
  std::array<int, 13> AttributeMap() const;

 protected:
  CImportGpxDlg(int templateId, const Rows& rows, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  virtual void CreateStyleControls(class QGridLayout* grid);
  virtual void InitStyleControls();
  virtual void TakeStyle();
  // The default mapping of the conversion, by column name.
  void SetDefaults(const std::vector<const char*>& itemColumns);

  void FillItemList();
  void FillRecordList();
  void OnSet();
  void OnClear();
  void Step(int delta);

  const Rows& m_rows;
  std::vector<std::string> m_columns;
  const GpxItemMap* m_items = nullptr;  // not owned; none in the GPS form
  int m_record = 0;
  vn::CListCtrl* m_itemList = nullptr;
  vn::CListCtrl* m_columnList = nullptr;
  PointLineStyleControls m_pointStyle{*this};
};

// The attribute mapping of a polygon conversion.
class CImportGpxPolDlg : public CImportGpxDlg, public PolygonStyleIds, public PolygonStyleValues {
 public:
  enum : int { IDD = 349 };

  explicit CImportGpxPolDlg(const Rows& rows, QWidget* parent = nullptr);
  ~CImportGpxPolDlg() override;

  void SetupGpxColumns(const GpxItemMap* items, const std::vector<std::string>& columns);

 protected:
  void CreateStyleControls(class QGridLayout* grid) override;
  void InitStyleControls() override;
  void TakeStyle() override;

 private:
  PolygonStyleControls m_polygonStyle{*this};
};
