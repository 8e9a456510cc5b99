#pragma once
// The chart dialog ("グラフ表示") of one user layer: which numeric fields are charted (at most 16) with their
// colours, the kind, size, bar width, transparency and outline colour, and the chart legend's texts. It
// edits copies of the drawer's records; the preview button and the slider updates store them into the
// drawer, Cancel puts back what the dialog found, OK switches the charts on and remakes the chart legend.
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"
#include "styling/FontRecord.h"
#include "styling/GraphStyle.h"
#include "styling/PieChart.h"
#include "styling/VectorDispInfo.h"

class CPuxDoc;
class PuxData;
class PuxDraw;

// The preview child window: paints its chart over the sample text.
class CGraphWnd : public QWidget {
 public:
  explicit CGraphWnd(QWidget* parent);
  PieChart& Chart() { return m_chart; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PieChart m_chart;
};

// The chosen items: a colour swatch and the field name per row of 21 pixels; item data the field index.
class GraphListBox : public QListWidget {
 public:
  GraphListBox(const PuxData& layer, const PuxDraw& draw, QWidget* parent);
};

class CGraphDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 511 };
  enum : int {
    IDC_SIZE = 1005,
    IDC_ALPHA = 1006,
    IDC_ITEMS = 1011,
    IDC_FIELDS = 1012,
    IDC_FIXED = 1021,
    IDC_LINE_COLOR = 1071,
    IDC_ADD = 1072,
    IDC_DELETE = 1073,
    IDC_CHANGE_COLOR = 1074,
    IDC_PREVIEW = 1075,
    IDC_FONTS = 1076,
    IDC_WIDTH = 1121,
    IDC_TITLE = 1122,
    IDC_MAXIMUM = 1123,
    IDC_MIDDLE = 1124,
    IDC_UNIT = 1125,
    IDC_FRAME = 1171,
    IDC_WIDTH_LABEL = 1172,
    IDC_MAXIMUM_LABEL = 1173,
    IDC_MIDDLE_LABEL = 1174,
    IDC_UNIT_LABEL = 1175,
    IDC_KIND = 1231,
    IDC_SOURCE_ATTRIBUTES = 1301,
    IDC_SOURCE_TABLE = 1302,
  };
  // Width and height of the preview window in pixels.
  static constexpr int kPreviewWidth = 150;
  static constexpr int kPreviewHeight = 145;

  // The seed of the colours after the fourth, asked once per add command; the time when none is installed.
  using SeedSource = std::function<unsigned()>;
  static SeedSource SetSeedSource(SeedSource source);

  CGraphDlg(CPuxDoc* doc, PuxData& layer, QWidget* parent = nullptr);
  ~CGraphDlg() override;

  // -1 when the input is refused (message shown); else the collected settings are stored and 1 tells
  // that the drawer's chart settings changed, 0 that they were already equal.
  int ValidateAndStore();
  void CollectSettings(GraphStyle& out) const;
  // After every change of items, kind or source.
  void Refresh();

  // ---- State, for the legend window and tests -----------------------------------------------------------
  int ItemCount() const { return static_cast<int>(m_fields.size()); }
  const std::vector<int>& ItemFields() const { return m_fields; }
  const std::vector<COLORREF>& ItemColors() const { return m_colors; }
  int BarWidth() const { return m_width; }
  bool IsFixedSize() const { return m_fixed != 0; }
  PieChart& PreviewChart() { return m_preview->Chart(); }
  int UpdateCount() const { return m_updates; }
  // Selects rows of the field list (or the item list) as the user would.
  void SelectFieldRows(const std::vector<int>& rows);
  void SelectItemRows(const std::vector<int>& rows);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void FillFieldList();
  void LayoutPreview();
  void FitListExtent(QListWidget* list);
  void UpdateKindControls();
  void ShowScaleControls(bool show);
  void OnAdd();
  void OnDelete();
  void OnChangeColor();
  void OnKindChanged();
  void OnFixedClicked();
  void OnWidthEdited();
  void OnSourceChanged(int source);
  void OnSliderReleased();
  void OnPreview();
  void OnFonts();
  void UpdateButtons();
  std::string FieldRowText(int row) const;
  bool IsShapefileBacked() const;
  void StoreAndRebuild(const GraphStyle& g);
  void ShowCharts();

  CPuxDoc* m_pDoc;  // may be null
  PuxData& m_layer;
  PuxDraw* m_pDraw;
  VectorDispInfo m_entryDisp;
  GraphStyle m_entryGraph;
  FontRecord m_titleFont;
  FontRecord m_itemFont;

  int m_source = 0;
  int m_kind = GRAPH_PIE;
  int m_fixed = 0;
  int m_size = 40;
  int m_width = 15;
  int m_alpha = 255;
  std::vector<int> m_fields;
  std::vector<COLORREF> m_colors;
  int m_added = 0;
  int m_updates = 0;

  CGraphWnd* m_preview = nullptr;  // owned by the dialog's widgets
  QListWidget* m_fieldList = nullptr;
  GraphListBox* m_itemList = nullptr;
};

// The chart dialog of the layer, run modally; after OK the browse tool is selected.
void OpenGraphDialog(CPuxDoc& doc, PuxData& layer, QWidget* parent);
