#pragma once
// The free legend's editor ("凡例"): title, fonts and colours and the item list, each change applied to the
// legend window at once, and legend files loaded and saved; the item editor ("凡例項目"); the owner-drawn
// item list.
#include <QListWidget>

#include "platform/windows/Dialog.h"
#include "styling/Legend.h"

class CLegendDlg;

// Rows of 21 pixels: the item's sample and its name.
class LegendListBox : public QListWidget {
 public:
  explicit LegendListBox(QWidget* parent);
  // One row per item, `select` selected (-1 none).
  void Fill(const std::vector<Legend>& items, int select);
};

class CLegendCreateDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 482 };
  enum : int {
    IDC_LIST = 1011,
    IDC_ADD = 1071,
    IDC_DELETE = 1072,
    IDC_CHANGE = 1073,
    IDC_UP = 1074,
    IDC_DOWN = 1075,
    IDC_ITEM_FONT = 1076,
    IDC_ITEM_COLOR = 1077,
    IDC_BACK_COLOR = 1078,
    IDC_TITLE_FONT = 1079,
    IDC_TITLE_COLOR = 1080,
    IDC_LOAD = 1082,
    IDC_SAVE = 1083,
    IDC_TITLE = 1121,
  };
  static constexpr int kMaxItems = 64;

  CLegendCreateDlg(CLegendDlg& legend, QWidget* parent = nullptr);

  void LoadFromLegend();
  void FillList(int select);
  void OnAdd();
  void OnLoad();
  void OnSave();
  // Loads a legend file into the window; nothing for a line that is not a legend or is refused.
  void LoadFile(const char* path);
  // Saves the window as a legend file; false, with the file error shown, on failure.
  bool SaveFile(const char* path);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int Selected() const;
  void OnColorsChanged();
  void OnFont(bool title);

  CLegendDlg& m_legend;
  Legend m_template;
  LegendListBox* m_list = nullptr;
  bool m_loading = false;
};

class CLegendItemDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 483 };
  enum : int {
    IDC_COLOR = 1071,
    IDC_BOUNDARY_COLOR = 1072,
    IDC_MARK = 1073,
    IDC_NAME = 1121,
    IDC_STYLE_LABEL = 1171,
    IDC_BOUNDARY_LABEL = 1172,
    IDC_STYLE = 1281,
    IDC_BOUNDARY = 1282,
    IDC_POINT = 1301,
    IDC_LINE = 1302,
    IDC_AREA = 1303,
  };
  // The item changes only on OK.
  CLegendItemDlg(Legend& item, QWidget* parent = nullptr);
  // The last values of each kind back to their start (tests).
  static void ResetLastValues();

  void UpdateControls();
  void OnKind(int kind);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  Legend& m_item;
  int m_kind = -1;
  COLORREF m_color = 0;
  int m_style = 1;
  COLORREF m_boundaryColor = 0;
  int m_boundaryStyle = 1;
};
