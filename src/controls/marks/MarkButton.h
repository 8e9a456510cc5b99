#pragma once
// A push button that shows a point symbol with its code and lets the user pick another in the mark chooser.
// A new choice is announced with markChanged; owners read the code back when they apply their settings.
#include <QPushButton>

#include <string>

#include "platform/draw/Gdi.h"

class CDC;
class MarkLib;

class MarkButton : public QPushButton {
  Q_OBJECT
 public:
  // `lib` null: the application's library.
  explicit MarkButton(MarkLib* lib = nullptr, QWidget* parent = nullptr);

  int MarkCode() const { return m_markCode; }
  void SetMarkCode(int code);

  // Opens the chooser on the current code; OK stores the choice, repaints and emits markChanged.
  void OnClicked();

  // The code as the button writes it.
  static std::string CodeText(int code);
  // The face, icon, code and frame in the rectangle.
  void DrawItem(CDC* dc, const RECT& rect, bool pressed) const;

 signals:
  void markChanged(int code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QSize sizeHint() const override;

 private:
  int m_markCode = 1;
  MarkLib* m_lib = nullptr;
};
