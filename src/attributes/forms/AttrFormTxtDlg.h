#pragma once
// "注記の確認・変更" of one annotation of a user layer: its text, real size, writing direction, font,
// colours, transparent background and placement. The text is attribute text 0.
#include <functional>
#include <string>

#include "platform/draw/Gdi.h"
#include "attributes/forms/AttributeFormDlg.h"

class FormKeyFilter;

class CAttrFormTxtDlg : public AttributeFormDlg {
 public:
  enum : int {
    IDD = 424,
    IDC_REAL_SIZE = 1021,
    IDC_VERTICAL = 1022,
    IDC_TRANSPARENT = 1023,
    IDC_FONT = 1071,
    IDC_TEXT_COLOR = 1072,
    IDC_BACK_COLOR = 1073,
    IDC_TEXT = 1121,
    IDC_HEIGHT = 1122,     // metres
    IDC_PLACEMENT = 1301,  // nine radio buttons, value = vertical x 3 + horizontal
  };

  CAttrFormTxtDlg(Gen& layer, GENTXT& text, GENATR& attr, QWidget* parent = nullptr);
  ~CAttrFormTxtDlg() override;

  void StoreAttributes() override;
  bool IsModified() const override { return m_modified; }

  // Replaces the font dialog (tests): gets the working face, height, weight and italic; true with the
  // choice for OK. Returns the previous hook.
  using FontHook = std::function<bool(std::string& face, int& height, int& weight, int& italic)>;
  static FontHook SetFontHook(FontHook hook);
  // The font dialog (or the hook) on a working font: the face (at most 31 bytes), LOGFONT height, weight
  // and italic 0 or 1 take the choice; false for Cancel, with nothing changed.
  static bool ChooseFont(QWidget* parent, char (&face)[32], int& height, int& weight, int& italic);
  // The grid places of the nine placement buttons (row, column), by value: bottom row first, right to left.
  static constexpr int kPlacementRow[9] = {2, 2, 2, 1, 1, 1, 0, 0, 0};
  static constexpr int kPlacementColumn[9] = {2, 1, 0, 2, 1, 0, 2, 1, 0};

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnFont();

  Gen& m_layer;
  GENTXT& m_record;
  GENATR& m_attr;
  FormKeyFilter* m_keys = nullptr;  // owned by the dialog
  bool m_modified = false;
  std::string m_text;
  // The working copy of the style.
  COLORREF m_textColour = 0;
  COLORREF m_backColour = 0;
  int m_backMode = 2;
  int m_vertical = 0;
  int m_realSize = 0;  // hundredths of a metre, 0 = font size
  char m_face[32] = {};
  int m_fontHeight = 0;
  int m_fontWeight = 0;
  int m_italic = 0;
  int m_hAlign = 0;
  int m_vAlign = 0;
};
