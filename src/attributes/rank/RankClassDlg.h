#pragma once
// The class-break classification dialogs: points and lines (CRankClassDlg) and polygons (CRankClassPolDlg).
// They edit a heap copy of the drawer's classification record, preview it on the map, read and write the
// classification settings file, and on OK store it with classification display on and show the legend.
// Cancel after a preview puts the record and display settings back as they were on entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "attributes/rank/RankDlgBase.h"
#include "attributes/rank/RankItemChoice.h"
#include "styling/VectorDispInfo.h"

class PuxDraw;

class CRankClassDlg : public CRankDlgBase {
  Q_OBJECT
 public:
  enum { IDD = 451 };
  enum : int {
    IDC_COLOR_FIRST = 1071,  // 1071-1090
    IDC_ITEM = 1091,
    IDC_MARK = 1092,  // polygons: the boundary colour
    IDC_GRADATION = 1093,
    IDC_DEFAULT_COLORS = 1094,
    IDC_LOAD = 1095,
    IDC_SAVE = 1096,
    IDC_PREVIEW = 1097,
    IDC_FONTS = 1098,
    IDC_BREAK_FIRST = 1121,  // 1121-1141
    IDC_ITEM_NAME = 1142,
    IDC_UNIT = 1143,
    IDC_TITLE = 1144,
    IDC_COUNT = 1231,
    IDC_DECIMALS = 1232,
  };

  // Picks the item to classify by: starts from the current source and item (-1 none), returns false for
  // Cancel or sets both.
  using ItemChooser = RankItemChooser;
  // Replaces the item choice (tests, or the program's column pickers); returns the previous chooser.
  static ItemChooser SetItemChooser(ItemChooser chooser);
  // The choice from one plain list of the attribute items and the joined table's columns.
  static bool ChooseItemFromPlainList(PuxData& layer, int& source, int& item, QWidget* parent);

  // The layer's drawer must already hold a classification record.
  CRankClassDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent = nullptr);
  ~CRankClassDlg() override;

  // The record being edited.
  const RankStyle& WorkingRecord() const { return *m_rank; }

  // Collects the controls into `out`; false, with the message shown, when an item is missing or the
  // breaks are out of order.
  bool CollectSettings(RankStyle& out) override;

 protected:
  CRankClassDlg(CPuxDoc* doc, PuxData& layer, bool polygon, int templateId, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnChooseItem();
  void OnCountChanged();
  void OnDecimalsChanged();
  void OnGradation();
  void OnDefaultColors();
  void OnSliderMoved(int position);
  void OnSliderReleased();
  void OnLoad();

  int CountFromCombo() const;
  int DecimalsFromCombo() const;
  void ShowRows(int count);
  void RecomputeBreaks();
  void PrintBreaks(const double* breaks, int count, int decimals);
  void RampColors(COLORREF first, COLORREF last, int count);

  PuxDraw* m_pDraw;
  int m_item = -1;
  int m_count = 10;
  bool m_filling = false;
};

class CRankClassPolDlg : public CRankClassDlg {
  Q_OBJECT
 public:
  enum { IDD = 452 };
  enum : int { IDC_BOUNDARY_COLOR = IDC_MARK, IDC_FILL = IDC_LINE_STYLE };
  CRankClassPolDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent = nullptr);
};

// Runs the dialog that fits the layer (polygons their own); after OK the browse tool is selected and the
// main window activated again. True on OK.
bool OpenRankClassDialog(CPuxDoc& doc, PuxData& layer, QWidget* parent);
