#pragma once
// The controls of the dialogs that map an imported Shapefile's table onto the attribute texts and styles of
// the new user layer: the items beside the table's columns, one record at a time, and the styles of the
// features whose style no column gives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/imports/ImportMapping.h"
#include "gui/imports/ImportStyleControls.h"
#include "platform/MessageBox.h"
#include "platform/windows/Dialog.h"
#include "userlayer/io/ImportDbfDlg.h"

class QBoxLayout;

namespace vn {
class CListCtrl;
}

// The two lists, the set and clear buttons and the record stepper both dialogs share.
class DbfMappingLists : public importmap::ListIds {
 public:
  // itemsChanged runs whenever an item's column changes, and once when the lists are filled.
  DbfMappingLists(vn::CDialog& dialog, const Gen* layer, std::vector<std::string> items,
                  std::function<void()> itemsChanged);

  void Create(QBoxLayout* top);
  void Init();
  // The 1-based column of an item while the dialog runs, 0 for none.
  int Number(int item) const { return m_numbers[static_cast<std::size_t>(item)]; }
  // The columns as the user layer takes them: 0-based after the key column, -1 for none.
  void TakeInto(DbfColumnMap& map) const;
  int CurrentRecord() const { return m_record; }
  // The column names and the rows.
  int RecordCount() const;

 private:
  void FillItems();
  void FillRecord();
  void Step(int delta);
  void OnSet();
  void OnClear();
  void SelectNextItem(int item);

  vn::CDialog& m_dialog;
  const Gen* m_layer;
  std::vector<std::string> m_items;
  std::vector<int> m_numbers;
  std::function<void()> m_itemsChanged;
  int m_record = 0;
  vn::CListCtrl* m_itemList = nullptr;
  vn::CListCtrl* m_fieldList = nullptr;
};

// Points and lines.
class CImportDbfMapDlg : public vn::CDialog, public CImportDbfDlg, public PointLineStyleIds {
 public:
  // The item indexes of the two styles.
  enum : int { kColourItem = 9, kStyleItem = 10 };

  CImportDbfMapDlg(Gen* layer, bool pointLayer, QWidget* parent = nullptr);
  ~CImportDbfMapDlg() override;

  bool Run() override { return DoModal() == vn::IDOK; }
  const DbfMappingLists& Lists() const { return *m_lists; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnItemsChanged();

  bool m_point;
  std::unique_ptr<DbfMappingLists> m_lists;
  PointLineStyleControls m_pointStyle{*this};
};

// Polygons.
class CImportDbfPolMapDlg : public vn::CDialog, public CImportDbfPolDlg, public PolygonStyleIds {
 public:
  enum : int { kColourItem = 9, kFillItem = 10, kBorderColourItem = 11, kBorderLineItem = 12 };

  explicit CImportDbfPolMapDlg(Gen* layer, QWidget* parent = nullptr);
  ~CImportDbfPolMapDlg() override;

  bool Run() override { return DoModal() == vn::IDOK; }
  const DbfMappingLists& Lists() const { return *m_lists; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnItemsChanged();

  std::unique_ptr<DbfMappingLists> m_lists;
  PolygonStyleControls m_polygonStyle{*this};
};

// Makes these the dialogs the user layer runs after a Shapefile import.
void InstallImportDbfDialogs();
