#pragma once
// The north arrow on the map: one of four built-in symbols, sized in percent of its screen picture and
// coloured by replacing the palette of the grey picture with a ramp from the symbol colour to the
// background colour. Paper gets the larger print picture. Resizing keeps the design's proportions.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/decorations/DecorationBehaviour.h"
#include "gui/windows/LegendBaseDlg.h"
#include "picture/Dib.h"

class QContextMenuEvent;
class QKeyEvent;
class QResizeEvent;

struct NorthArrowStyle {
  int style = 0;  // 0 to 3
  int sizePercent = 50;
  COLORREF symbolColor = 0x000000;
  COLORREF backColor = 0xFFFFFF;
};

// Replaces the picture's palette with the ramp from the symbol colour (entry 0) to the background colour
// (the last entry).
void ApplyNorthArrowColors(CDib& dib, const NorthArrowStyle& style);
// The screen (false) or print (true) picture of a style decoded into `dib`; false for a style outside 0-3.
bool LoadNorthArrowPicture(int style, bool print, CDib& dib);

class CAzimuthDlg : public CLegendBaseDlg, public WidgetDecoration {
  Q_OBJECT
 public:
  enum { IDD = 480 };
  enum : int { ID_CHANGE = 32992, ID_PIN = 32993, ID_CLOSE = 32994 };
  static constexpr int kBorder = 8;

  explicit CAzimuthDlg(QWidget* parent = nullptr);
  ~CAzimuthDlg() override;

  const NorthArrowStyle& Style() const { return m_style; }
  // Takes the style and recolours its screen picture.
  void SetStyle(const NorthArrowStyle& style);
  // Sizes the window to the picture at its size and draws the design bitmap; the first layout moves the
  // window 3 pixels right and 52 down.
  void UpdateLayout(bool first);
  // The print picture fitted into `target` with a border that scales with it; dpi and scale are not used.
  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;
  // A resize to w x h as the user drags it: kept in the design's proportions.
  void ResizeKeepingAspect(int width, int height);

  // The whole "Azimuth" line with its line end.
  std::string WriteWorkLine(const char* key) const;
  // Fields of the line as the document split it (more than 7). A style outside 0-3 is taken as 0, a size of
  // 0 or less as 50.
  void ReadWorkLine(const std::vector<std::string>& fields);
  bool TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string& folder) override;
  std::string FormatWorkLine(const char* key, const std::string& workPath) const override;
  // The style's picture, at the view's top-left corner.
  void LayOutNew() override;

  void OnCommand(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  NorthArrowStyle m_style;
  std::array<CDib, 4> m_pictures;
  bool m_inResize = false;
};

// The editor (dialog 487 "方位記号"): size, symbol and colours on its own copy, shown in a preview; OK
// gives them to the window.
class CAzimuthCreateDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 487 };
  enum : int {
    IDC_PREVIEW = 1171,
    IDC_SIZE = 1005,
    IDC_STYLE0 = 1301,
    IDC_SYMBOL_COLOR = 1071,
    IDC_BACK_COLOR = 1072,
  };
  CAzimuthCreateDlg(CAzimuthDlg& arrow, QWidget* parent = nullptr);
  ~CAzimuthCreateDlg() override;

  const NorthArrowStyle& Copy() const { return m_copy; }
  // The preview into a DC of w x h: the button face, the box of the arrow centred in it.
  void DrawPreview(CDC* dc, int width, int height);
  void OnSizeChanged(int percent);
  void OnStyleChosen(int style);
  void OnColorsChanged();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CAzimuthDlg& m_arrow;
  NorthArrowStyle m_copy;
  std::array<CDib, 4> m_pictures;
};
