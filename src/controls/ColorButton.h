#pragma once
// A push button that shows a colour as a swatch, translucent over white when it has an alpha below 255, and
// lets the user pick another colour in a colour dialog. Owners read and write the colour and alpha.
#include <QPushButton>

#include <functional>

#include "platform/draw/Gdi.h"

class ColorButton : public QPushButton {
  Q_OBJECT
 public:
  explicit ColorButton(QWidget* parent = nullptr);

  COLORREF GetColor() const { return m_colour; }
  void SetColor(COLORREF colour);
  int GetAlpha() const { return m_alpha; }
  // 0 (transparent) to 255 (opaque); only the swatch shows it.
  void SetAlpha(int alpha);

  // The colour the swatch shows: the colour over white at the alpha.
  static COLORREF SwatchColor(COLORREF colour, int alpha);

  // The colour dialog (or the installed hook) on `colour`; true with the choice stored there for OK.
  static bool ChooseColor(COLORREF& colour, QWidget* parent);
  // Opens the colour dialog on the current colour; OK stores the choice, repaints and emits colorChanged.
  void OnClicked();

  // Replaces the colour dialog (tests): gets the current colour and whether Qt's own dialog was asked for,
  // returns true with the chosen colour for OK. Returns the previous hook.
  using DialogHook = std::function<bool(COLORREF& colour, bool qtDialog)>;
  static DialogHook SetDialogHook(DialogHook hook);

 signals:
  void colorChanged(COLORREF colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  COLORREF m_colour;
  int m_alpha = 255;
};
