#pragma once
// A label that behaves like a web link: blue text, red and underlined while the mouse is over it, a hand
// cursor, an optional tooltip; a click opens the link in the browser. Only http and https addresses open.
#include <QLabel>

#include <functional>
#include <string>
#include <utility>

class CHrefStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CHrefStatic(QWidget* parent = nullptr);
  ~CHrefStatic() override;

  // Shows the text (CP932) as the label's tooltip from now on.
  void SetToolTip(const std::string& text);

  // What a click opens (CP932). Empty at the first click: the label's own text, kept from then on.
  std::string m_link;

  // The colours of the text, normal and while the mouse is over it.
  void SetColors(QRgb normal, QRgb hover);
  // Opens the links of this label instead of the browser (the link menus open files too).
  using Opener = std::function<void(const std::string& link)>;
  void SetOpener(Opener opener) { m_opener = std::move(opener); }

  bool IsHovering() const { return m_hovering; }
  bool IsToolTipOn() const { return m_toolTipOn; }
  static constexpr QRgb kNormalColor = 0x0000E0;
  static constexpr QRgb kHoverColor = 0xE00000;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void SetHovering(bool hovering);
  void OnClicked();

  Opener m_opener;
  QRgb m_normalColor = kNormalColor;
  QRgb m_hoverColor = kHoverColor;
  bool m_toolTipOn = false;
  bool m_hovering = false;
  bool m_pressed = false;
};
