#pragma once
// What the floating legends of a layer's classification and of its charts share: made once from the layer
// and the document's legend fonts at a design size, drawn into the content bitmap at that size, fitted into
// any output rectangle, and hidden, not closed, by their hide and close commands (they stay with the layer).
#include <string>
#include <vector>

#include "gui/windows/LegendBaseDlg.h"
#include "styling/FontRecord.h"

class CPuxDoc;
class PuxData;

class CLayerLegendDlg : public CLegendBaseDlg {
 public:
  ~CLayerLegendDlg() override;
  // Fits the legend into `target` after filling it white; the scale follows from the rectangle (`scale` is
  // not used).
  void Render(CDC* dc, const RECT& target, int dpi, double scale) final;

  int ClientWidth() const { return m_clientWidth; }
  int ClientHeight() const { return m_clientHeight; }

  virtual std::vector<MenuEntry> MenuEntries() const = 0;
  virtual void OnCommand(int id) = 0;

 protected:
  CLayerLegendDlg(int templateId, CPuxDoc* doc, PuxData& layer, const WindowCommandIds& windowIds, QWidget* parent);

  // The fonts at a scale: the title, the items and the small suffix font (two steps smaller than the items).
  struct Fonts {
    CFont title;
    CFont item;
    CFont small;
  };
  void MakeFonts(Fonts& fonts, double scale) const;
  static int RoundAway(double v);
  // The title in its colour, centred across the client width in a band `band` high 8 below the top; nothing
  // for an empty title.
  void DrawTitle(CDC* dc, Fonts& fonts, const std::string& title, int band, int ox, int oy, double s) const;
  // The content with its top-left corner at (ox, oy), distances times `scale`; on the screen when `dpi` is
  // 0, else for output at that resolution. The DC draws text transparently from its top-left corner in the
  // item font; what the content changes of that is put back afterwards.
  virtual void DrawContent(CDC* dc, Fonts& fonts, int ox, int oy, double scale, int dpi) const = 0;
  // Once the client size is measured: the window 50 lower at that size, which becomes its design size, and
  // its content drawn.
  void ShowAtClientSize();
  // The hide, normal-size, pin and close commands; false for any other.
  bool OnWindowCommand(int id);
  const WindowCommandIds& WindowIds() const { return m_windowIds; }

  void contextMenuEvent(QContextMenuEvent* event) override;

  CPuxDoc* m_pDoc;  // not owned, may be null
  PuxData& m_layer;
  FontRecord m_titleFont;
  FontRecord m_itemFont;
  int m_clientWidth = 0;
  int m_clientHeight = 0;

 private:
  void Draw(CDC* dc, int ox, int oy, double scale, int dpi) const;
  void DrawToContentBitmap();

  WindowCommandIds m_windowIds;
};
