#pragma once
// "属性情報の確認・変更" of one point or one line of a user layer: the UserID, the symbol of a point or the
// line type and arrow of a line, the display colour and the nine standard texts. Nothing is written to the
// layer while it is open; after OK the caller reads IsModified and calls StoreAttributes.
#include <memory>
#include <string>

#include "platform/draw/Gdi.h"
#include "attributes/forms/AttributeFormDlg.h"

class ComboLine;
class FormKeyFilter;

class CAttrFormDlg : public AttributeFormDlg {
 public:
  enum : int {
    IDD = 421,
    IDC_ARROW = 1021,
    IDC_COLOR = 1071,
    IDC_CALENDAR_REGISTERED = 1072,
    IDC_CALENDAR_UPDATED = 1073,
    IDC_BROWSE_IMAGE = 1074,
    IDC_BROWSE_LINK = 1075,
    IDC_MARK = 1077,
    IDC_USERID = 1121,
    IDC_TITLE = 1122,     // text 0; texts 1 to 8 follow in 1123 to 1130
    IDC_CONTENTS = 1126,  // text 4, several lines
    IDC_STYLE_LABEL = 1171,
    IDC_LINE_TYPE = 1281,
  };

  ~CAttrFormDlg() override;

  void StoreAttributes() override;
  bool IsModified() const override { return m_modified; }

  // A drawn map symbol takes its family's colour and fixes it; any other symbol frees the colour again.
  void ApplyMarkColour();

  // The results of OK.
  int ResultUserId() const { return m_resultUserId; }
  COLORREF ResultColour() const { return m_resultColour; }
  int ResultStyle() const { return m_resultStyle; }

 protected:
  CAttrFormDlg(Gen& layer, GENPNT* point, GENARC* line, GENATR& attr, QWidget* parent);

  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

  Gen& m_layer;
  GENPNT* m_point = nullptr;
  GENARC* m_line = nullptr;
  GENATR& m_attr;
  bool m_locked = false;
  std::string m_texts[10];  // UserID, then the nine attribute texts

 private:
  void TakeTexts();
  void ShowTexts();

  std::unique_ptr<ComboLine> m_lineImages;
  FormKeyFilter* m_keys = nullptr;  // owned by the dialog
  bool m_modified = false;
  int m_resultUserId = 0;
  COLORREF m_resultColour = 0;
  int m_resultStyle = 0;
};

class CPntFormDlg : public CAttrFormDlg {
 public:
  CPntFormDlg(Gen& layer, GENPNT& point, GENATR& attr, QWidget* parent = nullptr);
  ~CPntFormDlg() override;
};

class CArcFormDlg : public CAttrFormDlg {
 public:
  CArcFormDlg(Gen& layer, GENARC& line, GENATR& attr, QWidget* parent = nullptr);
  ~CArcFormDlg() override;
};
