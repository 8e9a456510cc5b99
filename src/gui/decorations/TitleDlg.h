#pragma once
// A map title on the map: lines of text in one font and colour on a background colour, optionally framed
// in black. Resizing keeps the design's proportions; on paper the text follows the rectangle. The editor
// changes the window live.
#include <string>
#include <vector>

#include "gui/decorations/DecorationBehaviour.h"
#include "document/windows/DecorationWindows.h"
#include "gui/windows/LegendBaseDlg.h"
#include "styling/FontRecord.h"

class CPuxDoc;
class QContextMenuEvent;
class QKeyEvent;
class QResizeEvent;

// The lines of a title: cut at every LF and CR LF (a lone CR stays in its line); the rest after the last
// cut is a line only when it is not empty.
std::vector<std::string> SplitTitleLines(const std::string& text);

class CTitleDlg : public CLegendBaseDlg, public WidgetDecoration, public ListedDecoration {
  Q_OBJECT
 public:
  enum { IDD = 480 };
  enum : int {
    ID_CHANGE = 32951,
    ID_LOCK = 32952,
    ID_HIDE = 32953,
    ID_NORMAL_SIZE = 32954,
    ID_PIN = 32955,
    ID_CLOSE = 32956,
  };

  CTitleDlg(CPuxDoc* doc, const FontRecord& style, QWidget* parent = nullptr);
  ~CTitleDlg() override;

  const std::string& Text() const { return m_text; }
  void SetText(const std::string& text) { m_text = text; }
  const FontRecord& TitleStyle() const { return m_style; }
  void SetTitleStyle(const FontRecord& style) { m_style = style; }
  bool HasFrame() const { return m_frame != 0; }
  void SetFrame(bool on) { m_frame = on ? 1 : 0; }

  // Sizes the window to the text (kept left edge, moved down by dy) and draws the design bitmap; nothing
  // for an empty text.
  void UpdateLayout(int dy);
  // The title fitted into `target` at `dpi`, framed with a pen of dpi / 109; the scale is not used.
  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;
  void PrintWithBackground(CDC* dc, const RECT& target, int dpi);
  void ResizeKeepingAspect(int width, int height);

  // The whole "Title" line with its line end.
  std::string WriteWorkLine(const char* key) const;
  // Applies a line's fields (12 or more) after the style was taken from them; lays out and shows.
  void ReadWorkLine(const std::vector<std::string>& fields);
  // The style of a "Title" line: the default with fields 1-7.
  static FontRecord StyleOfWorkLine(const std::vector<std::string>& fields);
  // The style of the line, then the line (12 fields or more).
  bool TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string& folder) override;
  std::string FormatWorkLine(const char* key, const std::string& workPath) const override;

  // "タイトル変更": the editor on this window; Cancel gives everything back, the document's title style too.
  void ChangeTitle();
  std::vector<MenuEntry> MenuEntries() const;
  void OnCommand(int id);
  std::string GetTitleText() const override { return m_text; }
  void OnDecorationCommand(int id) override { OnCommand(id); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CPuxDoc* m_pDoc;  // not owned
  std::string m_text;
  FontRecord m_style;
  int m_frame = 1;
  bool m_inResize = false;
};

// The editor (dialog 486 "タイトル"): text, font, colours and frame, each applied to the window at once.
class CTitleCreateDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 486 };
  enum : int {
    IDC_TEXT = 1121,
    IDC_FONT = 1071,
    IDC_COLOR = 1072,
    IDC_BACK_COLOR = 1073,
    IDC_FRAME = 1021,
  };
  CTitleCreateDlg(CTitleDlg& title, CPuxDoc* doc, QWidget* parent = nullptr);

  void OnTextChanged();
  void OnFont();
  void OnColorsChanged();
  void OnFrameChanged();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // The window takes the style when it differs: laid out again, and the style becomes the document's.
  void ApplyStyle(const FontRecord& style);

  CTitleDlg& m_title;
  CPuxDoc* m_pDoc;
  bool m_initialising = false;
};
