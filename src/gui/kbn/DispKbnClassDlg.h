#pragma once
// The style dialogs of the fundamental geodata feature classes, one per "詳細" row of "基盤地図": for each
// subclass of the class whether it is drawn, its colour and its line style, fill pattern or point mark. One
// class does the work, driven by a table of the classes; the named classes only pick their row. Every change
// is stored in the document at once; there is no OK or Cancel.
#include <span>

#include "platform/windows/Dialog.h"

class CPuxDoc;
struct KbnDispSettings;

// What the third control of a row edits.
enum class KbnStyleControl {
  Line10,  // the first 10 line styles
  Line25,  // the first 25
  Line35,  // all 35
  Fill,    // the 17 fill patterns, stored as their index
  Mark,    // a point mark code
};

// One style dialog: the "基盤地図" row that opens it, its template and caption, the style list and the
// entries its rows edit, and the check box texts. `texts` empty: a single entry with no check box.
struct KbnClassDialog {
  int row;  // 1-23
  int dialogId;
  const char* caption;  // UTF-8
  int list;             // KbnStyleList
  int first;            // first entry in that list
  int rows;             // entries edited (1 for a single entry)
  std::span<const char* const> texts;  // UTF-8, one per row the template has; rows past `rows` are hidden
  KbnStyleControl control;
};

// The 23 rows' dialogs, in row order.
std::span<const KbnClassDialog> KbnClassDialogs();

class CDispKbnClassDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_CHECK_FIRST = 1021,
    IDC_COLOR_FIRST = 1071,
    IDC_MARK_FIRST = 1081,
    IDC_STYLE_FIRST = 1281,
  };

  // `row`: the "基盤地図" row (1-23) whose class the dialog edits in the set of `kind` (27-29).
  CDispKbnClassDlg(CPuxDoc* doc, int kind, int row, QWidget* parent = nullptr);

  const KbnClassDialog& ClassDialog() const { return m_class; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  KbnDispSettings Current() const;
  void Store();

  CPuxDoc* m_pDoc;
  int m_kind;
  const KbnClassDialog& m_class;
};

// "行政区画" (mode 0, the areas) and "行政区画界線" (mode 1, the boundaries) share one dialog.
class CDispKbnAdmDlg : public CDispKbnClassDlg {
 public:
  CDispKbnAdmDlg(CPuxDoc* doc, int kind, int mode, QWidget* parent = nullptr)
      : CDispKbnClassDlg(doc, kind, mode == 0 ? 1 : 2, parent) {}
};

// The other classes by their row.
template <int Row>
class CDispKbnRowDlg : public CDispKbnClassDlg {
 public:
  CDispKbnRowDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr) : CDispKbnClassDlg(doc, kind, Row, parent) {}
};
using CDispKbnAdmptDlg = CDispKbnRowDlg<3>;
using CDispKbnCommDlg = CDispKbnRowDlg<4>;
using CDispKbnCommptDlg = CDispKbnRowDlg<5>;
using CDispKbnSbbdryDlg = CDispKbnRowDlg<6>;
using CDispKbnSbaptDlg = CDispKbnRowDlg<7>;
using CDispKbnCstlDlg = CDispKbnRowDlg<8>;
using CDispKbnWlDlg = CDispKbnRowDlg<9>;
using CDispKbnWStrlDlg = CDispKbnRowDlg<10>;
using CDispKbnWStraDlg = CDispKbnRowDlg<11>;
using CDispKbnWaDlg = CDispKbnRowDlg<12>;
using CDispKbnRailDlg = CDispKbnRowDlg<13>;
using CDispKbnRdedgDlg = CDispKbnRowDlg<14>;
using CDispKbnRdcomptDlg = CDispKbnRowDlg<15>;
using CDispKbnRdaslDlg = CDispKbnRowDlg<16>;
using CDispKbnRdareaDlg = CDispKbnRowDlg<17>;
using CDispKbnBldlDlg = CDispKbnRowDlg<18>;
using CDispKbnBldaDlg = CDispKbnRowDlg<19>;
using CDispKbnCnr1Dlg = CDispKbnRowDlg<20>;
using CDispKbnCnr2Dlg = CDispKbnRowDlg<21>;
using CDispKbnElptDlg = CDispKbnRowDlg<22>;
using CDispKbnGcpDlg = CDispKbnRowDlg<23>;
