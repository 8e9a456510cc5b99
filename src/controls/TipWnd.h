#pragma once
// Small popups that show a map tool's live text beside the mouse cursor: `CTipWnd` one line (snap state,
// measured distance or area), `CTipWnd2` several lines (the terrain profile at the cursor). They never
// take the focus and hide themselves when the mouse moves onto them. Positions are screen coordinates.
#include <QPointer>
#include <QWidget>

#include <string>

#include "platform/draw/Gdi.h"

class TipPopup;

class CTipWnd2;

class CTipWnd {
 public:
  // 12: the bold "ＭＳ Ｐゴシック" of height -12 (most tools); any other value: the bold one of height -16
  // (the measuring tools pass 16). No window yet.
  explicit CTipWnd(int fontSize);
  virtual ~CTipWnd();
  CTipWnd(const CTipWnd&) = delete;
  CTipWnd& operator=(const CTipWnd&) = delete;

  // Makes the hidden popup, owned by `owner` (the map view) or by nobody; true on success.
  virtual bool Create(QWidget* owner);
  // Shows one line 4 pixels right of and above the cursor, kept inside the bound's top and right edges.
  // Nothing without a window or with an empty text.
  void ShowText(const POINT& cursor, const RECT& bound, const char* text);
  // Hides the tip's popup when it has one.
  static void Hide(CTipWnd* tip);
  static void Hide(CTipWnd2* tip);

  const std::string& GetText() const { return m_text; }
  const LOGFONT& GetFont() const { return m_font; }
  // The popup, for tests and owners; null before Create.
  QWidget* Window() const;

 private:
  std::string m_text;
  LOGFONT m_font;
  // Made with the owner as Qt parent: gone with the owner, deleted with this object otherwise.
  QPointer<QWidget> m_popup;
  TipPopup* Popup() const;
};

class CTipWnd2 {
 public:
  CTipWnd2();
  virtual ~CTipWnd2();
  CTipWnd2(const CTipWnd2&) = delete;
  CTipWnd2& operator=(const CTipWnd2&) = delete;

  // Makes the hidden popup with the "ＭＳ ゴシック" of height -12; true on success.
  virtual bool Create(QWidget* owner);
  // Shows the lines (separated by line feeds, at most 6 measured) with the popup's upper-left corner 16
  // pixels right of the cursor; with a bound, kept inside its top and right edges.
  void ShowText(const POINT& cursor, const RECT* bound, const std::string& text);

  const std::string& GetText() const { return m_text; }
  const LOGFONT& GetFont() const { return m_font; }
  QWidget* Window() const;

 private:
  friend class CTipWnd;
  std::string m_text;
  LOGFONT m_font;
  // Made with the owner as Qt parent: gone with the owner, deleted with this object otherwise.
  QPointer<QWidget> m_popup;
  TipPopup* Popup() const;
};
