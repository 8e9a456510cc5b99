#pragma once
// The option dialogs of the edit-layer export. CExportKmlDlg (dialog 332) sets the KML and KMZ options of a
// layer without a dBase table, CExportKmlDlg2 (dialog 333) those of a Shapefile-backed layer, whose names
// and description table may come from its dBase fields. CExportGpxDlg (dialog 334) chooses the GPX output and which
// attribute text feeds each GPX element, and fills the writer's item map and feature rows.
#include <string>
#include <vector>

#include "exchange/GpxWriter.h"
#include "platform/windows/Dialog.h"

class CheckListBox2;
class Dbase;
class Gen;
class QTreeWidget;
struct KmlExportOptions;

class CExportKmlDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 332,
    IDC_SHOW_FIRST = 1021,  // 1021-1027 shown, 1028-1034 bold
    IDC_BOLD_FIRST = 1028,
    IDC_MAP_LINK = 1035,
    IDC_LABEL_COLOR = 1071,
    IDC_LABEL_SCALE = 1121,
    IDC_ICON_SCALE = 1122,
    IDC_LABEL_FIRST = 1171,
    IDC_NAME_ITEM = 1231,
    IDC_IMAGE_MAX = 1232,
  };

  // OK stores into `options` (not owned); the label values only for a point layer.
  CExportKmlDlg(KmlExportOptions* options, bool pointLayer, QWidget* parent = nullptr);
  ~CExportKmlDlg() override;

 protected:
  CExportKmlDlg(int templateId, KmlExportOptions* options, bool pointLayer, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  // The controls both dialogs share into the options.
  void StoreOptions();

  KmlExportOptions* m_options;
  bool m_point;

 private:
  void ClampScale(int id);
};

class CExportKmlDlg2 : public CExportKmlDlg {
 public:
  enum : int {
    IDD = 333,
    IDC_FIELDS = 1011,
    IDC_FIELDS_ON = 1072,
    IDC_FIELDS_OFF = 1073,
    IDC_TABLE_WIDTH = 1123,
    IDC_FROM_TABLE = 1301,
    IDC_FROM_ATTRIBUTES = 1302,
  };

  // `table` is the layer's dBase table (not owned); OK also stores the name source, the fields of the
  // description table and its width.
  CExportKmlDlg2(KmlExportOptions* options, bool pointLayer, const Dbase* table, QWidget* parent = nullptr);
  ~CExportKmlDlg2() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // Combo 1231 with the dBase field names (source 0) or the seven item names, keeping `selected` when it
  // is within the list.
  void FillNames(int source, int selected);

  const Dbase* m_table;  // not owned
  CheckListBox2* m_fields = nullptr;
};

class CExportGpxDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 334,
    IDC_LIST_ORDER = 1021,
    IDC_ROWS = 1011,
    IDC_ATTRIBUTES = 1012,
    IDC_SET = 1071,
    IDC_CLEAR = 1072,
    IDC_PREV = 1073,
    IDC_NEXT = 1074,
    IDC_RECORD = 1121,
    IDC_WAYPOINTS = 1301,
    IDC_ROUTE = 1302,
    IDC_TRACK = 1303,
  };

  // `items` is filled on OK (not owned); `layer` is a point or line layer.
  CExportGpxDlg(GpxItemMap* items, Gen* layer, QWidget* parent = nullptr);
  ~CExportGpxDlg() override;

  // The rows of the shown attribute list, in its order; offered through the list-order check box, which
  // stays disabled without them.
  void SetListRows(std::vector<int> rows) {
    m_listRows = std::move(rows);
    m_hasList = true;
  }
  // The feature rows to export (valid after OK).
  const std::vector<int>& Rows() const { return *m_rows; }

  // For callers and tests: the element rows shown and their mapping (-1 none, else the attribute text).
  int OutputKind() const { return m_items ? m_items->kind : 0; }
  const std::vector<int>& RowItems() const { return m_rowItems; }
  const std::vector<int>& RowMapping() const { return m_rowMap; }
  int CurrentRecord() const { return m_record; }
  void SelectRow(int row);
  void SelectAttribute(int index);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ChooseOutput(int output);
  void FillRows();
  void FillRecord();
  void MapSelected(bool clear);
  void Step(int delta);

  GpxItemMap* m_items;  // not owned
  Gen* m_layer;         // not owned
  bool m_lines = false;
  QTreeWidget* m_rowList = nullptr;
  QTreeWidget* m_attrList = nullptr;
  std::vector<int> m_rowItems;  // GpxItem of each row
  std::vector<int> m_rowMap;    // attribute text of each row, -1 none
  std::vector<int> m_allRows;
  std::vector<int> m_listRows;
  bool m_hasList = false;
  const std::vector<int>* m_rows = &m_allRows;
  int m_record = 0;
};
