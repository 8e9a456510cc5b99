#pragma once
// "DMデータファイル（デジタルマッピング）": the one display record every loaded DM file draws with. The main
// dialog switches the 19 class groups and sets the scale range; each group's "詳細" opens its detail dialog,
// which sets visibility, colour and line style or symbol per class and the annotation text styles. Every
// change is stored in the document at once; there is no OK or Cancel and closing undoes nothing.
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class QKeyEvent;
struct DmDispSettings;

// What the DM dialogs share: the document's record, its store, and Enter closing like Esc.
class CDispDmBaseDlg : public vn::CDialog {
  Q_OBJECT
 protected:
  CDispDmBaseDlg(int templateId, CPuxDoc* doc, QWidget* parent);

  // A copy of the document's record.
  DmDispSettings Current() const;
  void Store(const DmDispSettings& settings);
  void keyPressEvent(QKeyEvent* event) override;

  CPuxDoc* m_pDoc;
};

class CDispDmDlg : public CDispDmBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 701 };
  enum : int {
    IDC_GROUP_FIRST = 1021,   // 19 group checks, 1021-1039
    IDC_SCALE_LIMIT = 1040,
    IDC_DETAIL_FIRST = 1071,  // 19 "詳細" buttons, 1071-1089
    IDC_ALL_ON = 1090,
    IDC_ALL_OFF = 1091,
    IDC_MIN = 1231,
    IDC_MAX = 1232,
  };
  static constexpr int kGroups = 19;

  explicit CDispDmDlg(CPuxDoc* doc, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnSwitch();
  void OnAll(bool on);
};

// One entry of a detail dialog: the style-list entry it edits and its controls (0: none).
struct DmDetailRow {
  int entry = 0;
  const char* text = nullptr;  // the check's label, UTF-8; null for a row without a check
  int check = 0;
  int colour = 0;
  int style = 0;
  int mark = 0;
  int font = 0;       // a "文字設定" button
  int fontSlot = -1;  // the record's text style that button edits
};

// The detail dialogs share one pattern, told by a layout: the group, its rows, the line styles offered (10,
// 25 or 35; 0 for none), the check that takes annotation size and direction from the records, and the note
// on symbols.
struct DmDetailLayout {
  int group = 0;
  int lineStyles = 0;
  std::vector<DmDetailRow> rows;
  int recordCheck = 0;
  int recordIndex = -1;
  bool symbolNote = false;
};

class CDispDmDetailDlg : public CDispDmBaseDlg {
  Q_OBJECT
 public:
  enum : int { IDC_CHECK_FIRST = 1021, IDC_COLOR_FIRST = 1071, IDC_MARK_FIRST = 1091, IDC_STYLE_FIRST = 1281 };

  const DmDetailLayout& GetLayout() const { return m_layout; }

 protected:
  CDispDmDetailDlg(int templateId, CPuxDoc* doc, int group, QWidget* parent);

  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void StoreControls();
  void OnFont(int slot);

  DmDetailLayout m_layout;
};

// "34 建物の付属物", "41 公共施設", "52 水部に関する構造物等": the line part of the group's record.
class CDispDmArcDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 702 };
  CDispDmArcDlg(CPuxDoc* doc, int group, QWidget* parent = nullptr);
};

// "35 建物記号": the symbols' colour.
class CDispDmPntDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 703 };
  explicit CDispDmPntDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

// The groups of lines and symbols ("24 鉄道施設", "42", "62", "63", "72"): both parts of the record.
class CDispDmBothDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 704 };
  CDispDmBothDlg(CPuxDoc* doc, int group, QWidget* parent = nullptr);
};

class CDispDmAdmDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 705 };
  explicit CDispDmAdmDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CDispDmRdedgDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 706 };
  explicit CDispDmRdedgDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CDispDmRdcomptDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 707 };
  explicit CDispDmRdcomptDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CDispDmRailDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 708 };
  explicit CDispDmRailDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CDispDmBldlDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 709 };
  explicit CDispDmBldlDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CDispDmWlDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 710 };
  explicit CDispDmWlDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

class CDispDmSlopeDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 711 };
  explicit CDispDmSlopeDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

// "71 等高線": nine line entries, the two annotation entries and their text styles.
class CDispDmCntrDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 712 };
  enum : int { IDC_FONT_INDEX = 1080, IDC_FONT_OTHER = 1081, IDC_RECORD = 1032 };
  explicit CDispDmCntrDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

// "73 基準点": twelve symbol entries with their marks, the two annotation entries and their text styles.
class CDispDmGcpDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 713 };
  enum : int { IDC_FONT_HEIGHT = 1083, IDC_FONT_OTHER = 1084, IDC_RECORD = 1035 };
  explicit CDispDmGcpDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

// "81 注記": twelve annotation classes with their text styles and the indicator point's colour.
class CDispDmTxtDlg : public CDispDmDetailDlg {
  Q_OBJECT
 public:
  enum { IDD = 714 };
  enum : int { IDC_FONT_FIRST = 1071, IDC_POINT_COLOR = 1083, IDC_RECORD = 1034 };
  explicit CDispDmTxtDlg(CPuxDoc* doc, QWidget* parent = nullptr);
};

// Runs the detail dialog of a group (0-18) modally.
void RunDmDetailDialog(CPuxDoc* doc, int group, QWidget* parent);
