#pragma once
// Dialog 335: which attribute items and which table columns the GeoJSON export writes as properties. The
// table is the dBase table of a Shapefile-backed layer, else the joined CSV without its key column.
#include <vector>

#include "platform/windows/Dialog.h"

class CheckListBox2;
class Gen;

class CExportGeoJsonDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 335,
    IDC_TABLE = 1011,
    IDC_ITEM_FIRST = 1021,  // 1021-1036: attribute items 0-15
    IDC_ITEMS_ON = 1071,
    IDC_ITEMS_OFF = 1072,
    IDC_TABLE_ON = 1073,
    IDC_TABLE_OFF = 1074,
    IDC_TABLE_LABEL = 1171,
  };
  // Attribute items: 0 UserID, 1-9 the attribute texts, 10 colour, 11 fill / mark / line type, 12 border
  // colour or line distance, 13 border line, 14 area, 15 perimeter.
  static constexpr int kItems = 16;

  // The lists are read to check the boxes and, on OK, replaced by the checked items in ascending order and
  // the checked table fields (dBase field indices, or joined columns counted with the key as 0).
  CExportGeoJsonDlg(Gen* layer, std::vector<int>* attributes, std::vector<int>* tableFields,
                    QWidget* parent = nullptr);
  ~CExportGeoJsonDlg() override;

  // The number of attribute items the layer's geometry offers.
  static int OfferedItems(int geomType);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  Gen* m_layer;                    // not owned
  std::vector<int>* m_attributes;  // not owned
  std::vector<int>* m_tableFields; // not owned
  bool m_dbf = false;
  CheckListBox2* m_table = nullptr;
};
