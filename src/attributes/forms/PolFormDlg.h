#pragma once
// "属性情報の確認・変更" of one polygon of a user layer: the UserID, fill pattern and colour, border line and
// colour, and the nine standard texts.
#include <memory>
#include <string>

#include "platform/draw/Gdi.h"
#include "attributes/forms/AttributeFormDlg.h"

class ComboBrush;
class ComboLinePol;
class FormKeyFilter;

class CPolFormDlg : public AttributeFormDlg {
 public:
  enum : int {
    IDD = 423,
    IDC_FILL_COLOR = 1071,
    IDC_BORDER_COLOR = 1076,
    IDC_USERID = 1121,
    IDC_FILL_PATTERN = 1281,
    IDC_BORDER_LINE = 1282,
  };

  CPolFormDlg(Gen& layer, GENPOL& polygon, GENATR& attr, QWidget* parent = nullptr);
  ~CPolFormDlg() override;

  void StoreAttributes() override;
  bool IsModified() const override { return m_modified; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  Gen& m_layer;
  GENPOL& m_polygon;
  GENATR& m_attr;
  std::string m_texts[10];  // UserID, then the nine attribute texts
  std::unique_ptr<ComboBrush> m_fillImages;
  std::unique_ptr<ComboLinePol> m_borderImages;
  FormKeyFilter* m_keys = nullptr;  // owned by the dialog
  bool m_modified = false;
  int m_resultUserId = 0;
  COLORREF m_resultFillColour = 0;
  int m_resultFillPattern = 0;
  COLORREF m_resultBorderColour = 0;
  int m_resultBorderLine = 0;
};
