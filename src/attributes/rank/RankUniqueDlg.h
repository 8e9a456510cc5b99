#pragma once
// The unique-value classification dialogs: points and lines (CRankUniqueDlg) and polygons (CRankUniquePolDlg).
// They collect the distinct values of one item, or pairs of two, give each a colour, style and legend name,
// preview the classification on the map, read and write the settings file, and on OK store the record with
// classification display on and show the legend. Cancel after a preview puts back what the dialog found.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "attributes/rank/RankDlgBase.h"
#include "styling/Legend.h"

class RankUniqueListBox;

class CRankUniqueDlg : public CRankDlgBase {
  Q_OBJECT
 public:
  enum { IDD = 453 };
  enum : int {
    IDC_LIST = 1011,
    IDC_ITEM1 = 1071,
    IDC_ITEM2 = 1072,
    IDC_RESET_NAMES = 1073,
    IDC_ADD = 1074,
    IDC_DELETE = 1075,
    IDC_CHANGE = 1076,
    IDC_UP = 1077,
    IDC_DOWN = 1078,
    IDC_GRADATION_START = 1079,
    IDC_GRADATION_END = 1080,
    IDC_GRADATION = 1081,
    IDC_RANDOM = 1082,
    IDC_LOAD = 1083,
    IDC_SAVE = 1084,
    IDC_MARK = 1085,  // polygons: the boundary colour
    IDC_PREVIEW = 1086,
    IDC_FONTS = 1087,
    IDC_ITEM1_NAME = 1121,
    IDC_ITEM2_NAME = 1122,
    IDC_TITLE = 1123,
  };

  // The clock that seeds the random colours, in whole seconds (tests fix it). Returns the previous one.
  using SecondsClock = std::function<std::int64_t()>;
  static SecondsClock SetClock(SecondsClock clock);

  CRankUniqueDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent = nullptr);
  ~CRankUniqueDlg() override;

  // The rows: the header first while an item 1 is chosen, then one row per value.
  const std::vector<std::unique_ptr<Legend>>& Rows() const { return m_rows; }
  RankUniqueListBox* List() const;
  int Source() const { return m_source; }
  int Item1() const { return m_item1; }
  int Item2() const { return m_item2; }

  // Collects the controls and rows into `out`; false, with the message shown, when the item, the values or
  // every legend name is missing.
  bool CollectSettings(RankStyle& out) override;
  // Takes a unique-value record's item, style and rows; false, the dialog unchanged, when the layer has no
  // item of the record's numbers.
  bool ApplySettings(const RankStyle& rank);

 protected:
  CRankUniqueDlg(CPuxDoc* doc, PuxData& layer, bool polygon, int templateId, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnItem1();
  void OnItem2();
  void OnResetLegendNames();
  void OnAdd();
  void OnDelete();
  void OnChange();
  void OnUp();
  void OnDown();
  void OnGradation();
  void OnRandomColors();
  void OnLoadSettings();
  void OnPreview() { Preview(); }
  void OnTransparencyReleased();
  void OnUniqueListSelChange();
  void OnStyleControlChanged(int control, int value);

  // Collects the values of the items and, unless there are too many, makes them the rows; false (message
  // shown, nothing changed) with more than the rows can hold. `chosen` is the item just picked.
  bool RebuildRows(int source, int item1, int item2, int chosen);
  void LoadRows(const RankStyle& rank);
  void RefreshList(int select);
  void AddHeaderRow();
  void ClearRows();
  void FillNewRowStyle(Legend& row) const;
  void ResetLegendNames();
  void RandomColours(const std::vector<Legend*>& rows);
  // The value rows among the selected entries, top to bottom.
  std::vector<int> SelectedValueRows() const;
  bool IsHeader(int index) const;
  int SliderAlpha() const;
  bool RunItemDialog(Legend& row);

  std::vector<std::unique_ptr<Legend>> m_rows;
  int m_item1 = -1;
  int m_item2 = -1;
};

class CRankUniquePolDlg : public CRankUniqueDlg {
  Q_OBJECT
 public:
  enum { IDD = 454 };
  enum : int { IDC_BOUNDARY_COLOR = IDC_MARK, IDC_FILL = IDC_LINE_STYLE };
  CRankUniquePolDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent = nullptr);
};

// Runs the dialog that fits the layer (polygons their own); after OK the browse tool is selected and the
// main window activated again. True on OK.
bool OpenRankUniqueDialog(CPuxDoc& doc, PuxData& layer, QWidget* parent);
