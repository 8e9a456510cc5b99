// The cards' shared frame: stepping, position, keys, placement.
#include "attributes/cards/CardDlg.h"

#include <cstdio>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/Geometry.h"

// Moves a card's current row through the rows of its layer and offers key presses to the map tool.
// Step asks StepCardPosition for the next unlocked row, replaces the layer's selection with it and
// calls ShowRecord, which sets m_nCurrent from that selection. Derived cards supply the row count,
// the lock test and the selecting. Create must have run before the controls are used, so Step and
// PlaceAndShow call it first.
int StepCardPosition(int from, int count, int step, const std::function<bool(int)>& locked) {
  if (count <= 0) return -1;
  int at = from;
  for (int k = 0; k < count; ++k) {
    if (at < 0 || at >= count) {
      at = step > 0 ? 0 : count - 1;
    } else {
      // Going back adds count - 1 so that the value never turns negative: from row 0 of 5, (0 + 4)
      // % 5 = 4.
      at = (at + (step > 0 ? 1 : count - 1)) % count;
    }
    // If every row is locked the loop runs out after count steps and a locked row is returned.
    if (!locked || !locked(at)) break;
  }
  return at;
}

CCardDlg::CCardDlg(int idd, CPuxDoc* doc, Gen* layer, QWidget* parent)
    : vn::CDialog(idd, parent), m_pDoc(doc), m_pLayer(layer) {
  setModal(false);
}

void CCardDlg::Create() {
  if (m_created) return;
  // Set before the calls below, because OnInitDialog may call ShowRecord, which calls Create
  // again. Both are virtual, so they cannot run from this class's constructor.
  m_created = true;
  CreateControls();
  OnInitDialog();
}

void CCardDlg::AddStepControls() {
  auto* position = new QLineEdit(this);
  position->setReadOnly(true);
  position->setAlignment(Qt::AlignCenter);
  ForwardKeys(position);
  RegisterControl(IDC_POSITION, position);
  const struct {
    int id;
    const char* text;
    int step;
  } buttons[] = {{IDC_PREV, "前へ"_sj, -1}, {IDC_NEXT, "次へ"_sj, 1}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    // Keeps Enter from pressing a step button by default.
    button->setAutoDefault(false);
    ForwardKeys(button);
    RegisterControl(b.id, button);
    connect(button, &QPushButton::clicked, this, [this, step = b.step] { Step(step); });
  }
  auto* box = new QCheckBox(vn::ToQString("選択データを画面中央に表示"_sj), this);
  ForwardKeys(box);
  RegisterControl(IDC_CENTRE, box);
  // clicked comes from the user and not from setChecked, so a box set by code does not share its
  // state again.
  connect(box, &QCheckBox::clicked, this, [this] {
    const bool on = IsDlgButtonChecked(IDC_CENTRE);
    if (m_checkShare) m_checkShare(IDC_CENTRE, on);
    if (on) CentreOnSelection();
  });
}

void CCardDlg::ForwardKeys(QWidget* widget) { widget->installEventFilter(this); }

// With no current row, -1 + 1 shows as "0/12" for 12 rows.
void CCardDlg::ShowPosition(int count) {
  char position[40];
  std::snprintf(position, sizeof position, "%d/%d", m_nCurrent + 1, count);
  SetDlgItemText(IDC_POSITION, position);
}

void CCardDlg::PlaceStepControls(int w, int top) {
  if (QWidget* c = GetDlgItem(IDC_POSITION)) c->setGeometry(w - 173, top, 85, 19);
  if (QWidget* c = GetDlgItem(IDC_PREV)) c->setGeometry(w - 84, top, 40, 20);
  if (QWidget* c = GetDlgItem(IDC_NEXT)) c->setGeometry(w - 42, top, 40, 20);
}

void CCardDlg::Step(int step) {
  Create();
  const int count = StepRowCount();
  if (count == 0) return;
  const int target = StepCardPosition(m_nCurrent, count, step, [this](int row) { return IsStepRowLocked(row); });
  // SelectStepRow expects an empty selection, so this comes first.
  m_pLayer->DeselectAll();
  SelectStepRow(target);
  MapRect extent;
  // If the view did not move, for whatever reason, the selection still has to be redrawn, which
  // the other branch does.
  if (IsDlgButtonChecked(IDC_CENTRE) && m_centring && m_pLayer->GetSelectionExtent(extent) && m_centring(extent)) {
    m_pLayer->RefreshAttributeWindows(this);
  } else {
    m_pLayer->RedrawSelection(this);
  }
  ShowRecord();
  activateWindow();
}

void CCardDlg::CentreOnSelection() {
  MapRect extent;
  if (m_centring && m_pLayer->GetSelectionExtent(extent) && m_centring(extent)) m_pLayer->RefreshAttributeWindows(this);
}

void CCardDlg::PlaceAndShow(const RECT* screen, bool visible) {
  Create();
  if (screen) setGeometry(screen->left, screen->top, screen->right - screen->left, screen->bottom - screen->top);
  if (visible) {
    // Set only around show(), so a restored card does not take the focus while later calls
    // activate as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
  } else {
    hide();
  }
}

bool CCardDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The type is tested first, as the cast holds only for key events. Returning true consumes the
  // key, and the watched widget never gets it.
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !KeepsKeys() && m_keyForward &&
      m_keyForward(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return vn::CDialog::eventFilter(watched, event);
}

// Hiding keeps the controls and m_created, so the card can be shown again without rebuilding.
void CCardDlg::reject() { hide(); }
