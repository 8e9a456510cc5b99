#pragma once
// The floating legend of a layer's charts: the legend title, then one chart symbol with its scale (squares,
// or a single field) or the charted fields with colour swatches followed by a scale symbol. It shows the
// settings it was made with; confirmed settings make a new window.
#include <functional>
#include <string>
#include <vector>

#include "attributes/rank/LayerLegendDlg.h"
#include "styling/GraphStyle.h"

class CPuxDoc;
class PuxData;
class QResizeEvent;

class CGraphNameDlg : public CLayerLegendDlg {
  Q_OBJECT
 public:
  enum { IDD = 480 };
  enum : int {
    ID_SETTINGS = 32974,
    ID_HIDE = 32975,
    ID_NORMAL_SIZE = 32976,
    ID_PIN = 32977,
    ID_CLOSE = 32978,
  };
  using SettingsOpener = std::function<void(PuxData& layer)>;

  CGraphNameDlg(CPuxDoc* doc, PuxData& layer, const GraphStyle& chart, QWidget* parent = nullptr);
  ~CGraphNameDlg() override;

  void SetSettingsOpener(SettingsOpener opener) { m_openSettings = std::move(opener); }

  // ---- Layout, as the window was made ------------------------------------------------------------------
  bool IsSingleLayout() const;
  bool HasScaleSymbol() const;
  double Ratio() const { return m_ratio; }
  int TitleBand() const { return m_titleBand; }
  // The design geometry of the scale symbol about centre line `a`: the big and the middle symbol boxes and
  // the two leader lines (x from, x to, y).
  struct ScaleGeometry {
    RECT big;
    RECT middle;
    int leaderFrom;
    int leader1End;
    int leader1Y;
    int leader2End;
    int leader2Y;
  };
  ScaleGeometry ScaleSymbolAt(int a) const;
  // Top of the first list row, or of the single layout's symbol.
  int ContentTop() const;

  std::vector<MenuEntry> MenuEntries() const override;
  void OnCommand(int id) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::string FieldName(int item) const;
  std::string ScaleText(const char* value, std::size_t size) const;
  void Measure();
  void DrawContent(CDC* dc, Fonts& fonts, int ox, int oy, double s, int dpi) const override;
  // The two layouts at scale s with the origin (ox, oy) and a pen of `pen` pixels.
  void RenderSingle(CDC* dc, Fonts& fonts, int ox, int oy, double s, int pen) const;
  void RenderList(CDC* dc, Fonts& fonts, int ox, int oy, double s, int pen) const;
  void DrawSizeLegend(CDC* dc, Fonts& fonts, int a, int alpha, COLORREF fill, int ox, int oy, double s, int pen) const;

  GraphStyle m_chart;
  std::string m_title;
  int m_titleBand = 0;  // title height + 8, 0 without a title
  double m_ratio = 0.0;
  SettingsOpener m_openSettings;
};
