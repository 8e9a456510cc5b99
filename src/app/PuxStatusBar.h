#pragma once
// The status bar: the message pane (tool hints, idle text "レディ") and four panes the view fills while
// the program is idle: scale bar, scale, cursor coordinates, elevation. A click on the scale pane opens the
// scale list there.
#include <QStatusBar>

#include <array>
#include <functional>

#include "platform/draw/Gdi.h"

class QLabel;

class CPuxStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  static constexpr int kPaneCount = 5;

  explicit CPuxStatusBar(QWidget* parent = nullptr);

  // Sets a pane's text (CP932) and repaints it at once.
  void SetPaneText(int index, const std::string& text);
  std::string GetPaneText(int index) const;
  // The pane's widget (the view draws the scale bar into pane 1).
  QLabel* Pane(int index) const;
  int PaneId(int index) const;
  // The pane's rectangle in screen coordinates.
  RECT PaneScreenRect(int index) const;
  // The mouse cursor lies inside the scale pane.
  bool IsCursorOverScalePane() const;
  // Runs the update handlers of panes 1 to 4.
  void UpdatePanes();

  // Called with the scale pane's screen rectangle when it is clicked.
  void SetScalePaneClicked(std::function<void(const RECT&)> handler) { m_scaleClicked = std::move(handler); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLabel*, kPaneCount> m_panes{};
  std::array<int, kPaneCount> m_ids{};
  std::function<void(const RECT&)> m_scaleClicked;
};
