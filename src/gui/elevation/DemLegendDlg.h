#pragma once
// The floating legend of an elevation tint: a title, an optional second line and one swatch per class with
// the class boundaries beside the swatch edges, highest first. Each elevation set that draws a tint owns one.
#include <string>
#include <vector>

#include "gui/windows/LegendBaseDlg.h"
#include "styling/DemIntervalTintStyle.h"
#include "styling/DemTintStyle.h"
#include "styling/FontRecord.h"

class CPuxDoc;
class GsiDem;
class QContextMenuEvent;

class CDemLegendDlg : public CLegendBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 480 };
  enum : int {
    ID_TINT_SETTINGS = 32979,
    ID_HIDE = 32980,
    ID_NORMAL_SIZE = 32981,
    ID_PIN = 32982,
    ID_CLOSE = 32983,
  };
  static constexpr int kSwatchWidth = 34;

  explicit CDemLegendDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CDemLegendDlg() override;

  // Elevation data type (1-13 meshes, 40-43 tiles), source mode (0 class tint, 1 interval tint), both
  // records (the one of the mode is copied), title and subtitle. Called before the first Relayout.
  void SetTintSource(int type, int mode, const DemTintStyle* tint, const DemIntervalTintStyle* interval,
                     const std::string& title, const std::string& subtitle);
  // A new class tint: laid out again where the window is, and repainted.
  void UpdateTint(const DemTintStyle& tint);
  // Measures with the document's legend fonts, sizes the window (its top moved down by `offset` when the
  // size changes and it is not pinned) and paints the content bitmap.
  void Relayout(int offset);
  void PaintContent(CDC* dc, int width);
  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;

  // Where Render puts things for a target and resolution: the margin, the scale, the origin and the first
  // swatch.
  struct RenderPlace {
    int margin = 0;
    double scale = 0.0;
    POINT origin{};
    RECT firstSwatch{};
  };
  RenderPlace PlaceRender(const RECT& target, int dpi) const;

  int LayerKind() const { return m_kind; }
  int SourceMode() const { return m_mode; }
  int ClassCount() const { return m_count; }
  int SwatchTop() const { return m_swatchTop; }
  int RowHeight() const { return m_rowHeight; }
  int TitleLineHeight() const { return m_titleLine; }
  int ContentWidth() const { return m_contentWidth; }
  int ContentHeight() const { return m_contentHeight; }
  // Value text k (0 to count) as the legend shows it.
  std::string ValueText(int k) const;

  std::vector<MenuEntry> MenuEntries() const;
  void OnCommand(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawRows(CDC* dc, int left, int top, double scale, int rowHeight, int dpi);

  CPuxDoc* m_pDoc;  // not owned
  int m_kind = 0;
  int m_mode = 0;
  int m_count = 0;
  int m_alpha = 255;
  DemTintStyle m_tint;
  DemIntervalTintStyle m_interval;
  std::string m_title;
  std::string m_subtitle;
  FontRecord m_titleFont;
  FontRecord m_valueFont;
  int m_titleLine = 0;
  int m_swatchTop = 0;
  int m_rowHeight = 17;
  int m_contentWidth = 0;
  int m_contentHeight = 0;
};

// The title and subtitle of an elevation data type's legend.
void DemLegendTitles(int type, std::string& title, std::string& subtitle);
// Makes every elevation mesh set's and elevation-tile set's legend from this class from now on.
void InstallDemLegendFactory(CPuxDoc* doc);
