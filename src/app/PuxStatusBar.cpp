/*
 * Builds the panes from a resource table and keeps them current. The constructor makes one label
 * per table entry and stores its command id under the same index; UpdatePanes then sends each id
 * from pane 1 on through the command router and applies the text and check state that come back.
 * Pane 0 stays out of that round and changes through SetPaneText. A left press on the scale pane
 * reaches the stored handler through an event filter.
 */
#include "app/PuxStatusBar.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include "platform/windows/CommandRouter.h"
#include "platform/QtText.h"
#include "resources/BarTables.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

namespace {
constexpr int kScalePane = 2;
constexpr int kPanePadding = 8;
}  // namespace

// The table must fill at least panes 0 to 2, since the filter at the end is installed on the scale
// pane without a null check. Entries beyond kPaneCount are ignored.
CPuxStatusBar::CPuxStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  std::size_t count = 0;
  const res::StatusPane* panes = res::StatusPanes(count);
  const QFontMetrics metrics(font());
  for (std::size_t i = 0; i < count && i < kPaneCount; ++i) {
    const res::StatusPane& pane = panes[i];
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("pane%1").arg(i));
    m_panes[i] = label;
    m_ids[i] = pane.id;
    if (!pane.borderless) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (pane.fixedWidth > 0) {
      label->setFixedWidth(pane.fixedWidth);
    } else if (pane.sizingText) {
      // A fixed width in the table wins over the sizing text. A sample text 92 pixels wide gives a
      // label of 100.
      label->setFixedWidth(metrics.horizontalAdvance(QString::fromUtf8(pane.sizingText)) + kPanePadding);
    }
    if (i == 0) {
      label->setText(QString::fromUtf8(res::FindString(res::AFX_IDS_IDLEMESSAGE)));
      addWidget(label, 1);
    } else {
      addPermanentWidget(label);
    }
  }
  // QLabel has no signal for a plain click, so the bar watches the label's events itself.
  m_panes[kScalePane]->installEventFilter(this);
}

void CPuxStatusBar::SetPaneText(int index, const std::string& text) {
  QLabel* pane = Pane(index);
  if (!pane) return;
  pane->setText(vn::ToQString(text));
  pane->repaint();
}

std::string CPuxStatusBar::GetPaneText(int index) const {
  QLabel* pane = Pane(index);
  return pane ? vn::FromQString(pane->text()) : std::string();
}

// Null for an index out of range and also for a slot the table left unfilled, so callers test the
// result.
QLabel* CPuxStatusBar::Pane(int index) const {
  return index >= 0 && index < kPaneCount ? m_panes[static_cast<std::size_t>(index)] : nullptr;
}

int CPuxStatusBar::PaneId(int index) const {
  return index >= 0 && index < kPaneCount ? m_ids[static_cast<std::size_t>(index)] : 0;
}

// Right and bottom lie one past the last pixel: a pane at x 700 that is 120 wide gives right 820.
RECT CPuxStatusBar::PaneScreenRect(int index) const {
  RECT r;
  if (QLabel* pane = Pane(index)) {
    const QPoint origin = pane->mapToGlobal(QPoint(0, 0));
    r.left = origin.x();
    r.top = origin.y();
    r.right = origin.x() + pane->width();
    r.bottom = origin.y() + pane->height();
  }
  return r;
}

bool CPuxStatusBar::IsCursorOverScalePane() const {
  QLabel* pane = Pane(kScalePane);
  return pane && pane->isVisible() && pane->rect().contains(pane->mapFromGlobal(QCursor::pos()));
}

void CPuxStatusBar::UpdatePanes() {
  for (int i = 1; i < kPaneCount; ++i) {
    vn::CCmdUI ui(PaneId(i));
    vn::Commands().Update(ui);
    QLabel* pane = Pane(i);
    // A pane nobody fills shows nothing, as a disabled pane does.
    if (!ui.IsEnabled()) {
      if (!pane->text().isEmpty()) pane->clear();
      continue;
    }
    if (ui.HasText()) {
      const QString text = vn::ToQString(ui.GetText());
      // An empty text leaves a picture the view drew into the pane.
      if (pane->text() != text && !(text.isEmpty() && !pane->pixmap().isNull())) pane->setText(text);
    }
    // A checked pane shows raised.
    if (ui.HasCheck() && pane->frameShape() != QFrame::NoFrame) {
      const QFrame::Shadow shadow = ui.GetCheck() != 0 ? QFrame::Raised : QFrame::Sunken;
      if (pane->frameShadow() != shadow) pane->setFrameShadow(shadow);
    }
  }
}

// A handled press is consumed. Other buttons, or a press while no handler is set, take the normal
// path.
bool CPuxStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Pane(kScalePane) && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && m_scaleClicked) {
      m_scaleClicked(PaneScreenRect(kScalePane));
      return true;
    }
  }
  return QStatusBar::eventFilter(watched, event);
}
