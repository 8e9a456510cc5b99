/*
 * The window holds a full copy of the classification in m_full and one check box per entry, and
 * builds every legend it shows from that copy. A changed box runs ApplyFilter, which hands the
 * flags to the drawer, has the layer classify its features again and updates the class legend by
 * the mode. A change of mode alone updates the legend without reclassifying. While code sets many
 * boxes, m_filling silences the change handler, so a bulk change costs one recomputation at most.
 * The list's delegate paints each row from the Legend that the row's data points to.
 */
#include "attributes/rank/LegendChkDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "gui/windows/LegendBaseDlg.h"
#include "view/PuxDraw.h"
#include "view/marks/LegendSwatch.h"
#include "view/track/GeomKind.h"

namespace {

constexpr int kLegendCheckRowHeight = 20;
constexpr int kLegendCheckMaxEntries = 1000;

// The row's user data is read as the address of a Legend. An index without such data yields 0 and
// so a null pointer, which paint checks for.
const Legend* LegendOfIndex(const QModelIndex& index) {
  return reinterpret_cast<const Legend*>(index.data(Qt::UserRole).value<quintptr>());
}

}  // namespace

// ---- CheckListBox3 ----------------------------------------------------------------------------------------

CheckListBox3::CheckListBox3(QWidget* parent) : CheckListBoxBase(false, parent) {
  // The view does not take ownership of a delegate, so the list is made its parent and deletes it.
  setItemDelegate(new LegendCheckDelegate(this));
  // Allowed because the delegate gives each row the same height; the view then need not measure
  // every row.
  setUniformItemSizes(true);
}

CheckListBox3::~CheckListBox3() = default;

QSize LegendCheckDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(kLegendCheckRowHeight);
  return size;
}

void LegendCheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The base delegate finds the clickable box by the same style query, so the box painted here
  // lies where clicks are accepted.
  const QRect checkRect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
  painter->save();
  painter->fillRect(opt.rect, opt.palette.color(QPalette::Base));
  QStyleOptionViewItem check = opt;
  check.rect = checkRect;
  check.state = check.state & ~QStyle::State_HasFocus;
  check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
  // The part right of the box: the sample, then the text.
  const int left = checkRect.right() + 1;
  const Legend* item = LegendOfIndex(index);
  // Lines get a wider sample. With 4 pixels on either side of it, the text area of a 21 wide
  // sample begins at left + 29, that of a 32 wide one at left + 40. The sample is 17 high and
  // starts 2 below the row's top, so it fits the row of 20.
  const int sampleWidth = item && item->kind == LEGEND_LINE ? 32 : 21;
  if (item) {
    CBitmap sample;
    if (sample.CreateColor(sampleWidth, 17)) {
      CDC dc;
      dc.CreateCompatibleDC();
      dc.SelectObject(&sample);
      dc.FillSolidRect(RECT{0, 0, sampleWidth, 17}, RGB(opt.palette.color(QPalette::Base).red(), opt.palette.color(QPalette::Base).green(),
                                                           opt.palette.color(QPalette::Base).blue()));
      DrawLegendSwatch(&dc, *item, RECT{0, 0, sampleWidth, 17});
      dc.SelectObject(static_cast<CBitmap*>(nullptr));
      painter->drawImage(QPoint(left + 4, opt.rect.top() + 2), sample.Image());
    }
  }
  QRect textRect(left + sampleWidth + 8, opt.rect.top(), opt.rect.right() - (left + sampleWidth + 8),
                 opt.rect.height());
  textRect.adjust(2, 2, -2, -2);
  painter->setPen(opt.palette.color(QPalette::Text));
  const QString text = QFontMetrics(opt.font).elidedText(opt.text, Qt::ElideRight, textRect.width());
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  // The selection is laid over the finished row at about a quarter opacity (64 of 255), so the
  // sample's colours remain recognisable.
  if (opt.state & QStyle::State_Selected) {
    QColor tint = opt.palette.color(QPalette::Highlight);
    tint.setAlpha(64);
    painter->fillRect(opt.rect, tint);
  }
  painter->restore();
}

// ---- CLegendChkDlg -----------------------------------------------------------------------------------------

CLegendChkDlg::CLegendChkDlg(CPuxDoc* doc, PuxData& layer, const RankStyle& rank, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_layer(layer), m_full(std::make_unique<RankStyle>(rank)) {
  setWindowFlags(Qt::Tool);
  setWindowTitle(QString::fromUtf8("凡例"));
  const int limit = rank.method == RANK_CLASS_BREAKS ? kRankMaxClasses : kRankMaxValues;
  // Class breaks allow up to kRankMaxClasses entries, other methods up to kRankMaxValues; a
  // negative count gives an empty list.
  const int count = std::clamp(rank.count, 0, limit);
  const int kind = layer.GetGeomType() == GEOM_LINE ? LEGEND_LINE
                   : layer.GetGeomType() == GEOM_POLYGON ? LEGEND_AREA
                                                         : LEGEND_POINT;
  // FillList passes the addresses of these elements to the list, so the vector is complete before
  // that call and is not resized afterwards.
  m_items.reserve(count);
  for (int i = 0; i < count; ++i) {
    Legend item;
    // A text that fills its whole field may have no terminator; strnlen stops at the field's end.
    item.name = std::string(rank.legendTexts[i], strnlen(rank.legendTexts[i], kRankTextBytes));
    item.kind = kind;
    item.color = rank.colors[i];
    item.style = rank.styles[i];
    item.boundaryColor = rank.boundaryColors[i];
    item.boundaryStyle = rank.boundaryStyles[i];
    item.alpha = rank.alpha;
    m_items.push_back(std::move(item));
  }
  SetOpenedByUser(true);
  setMinimumSize(190, 160);
  // A modeless window: its controls are made and filled here, not by a modal run.
  CreateControls();
  // Must follow CreateControls, since it fills the list and the combo made there. Called from the
  // constructor, both virtual functions resolve to this class's versions, not to those of a
  // derived class.
  OnInitDialog();
}

CLegendChkDlg::~CLegendChkDlg() = default;

void CLegendChkDlg::CreateControls() {
  m_list = new CheckListBox3(this);
  RegisterControl(IDC_LIST, m_list);
  auto* allOn = new QPushButton(QString::fromUtf8("全てON"), this);
  auto* allOff = new QPushButton(QString::fromUtf8("全てOFF"), this);
  RegisterControl(IDC_ALL_ON, allOn);
  RegisterControl(IDC_ALL_OFF, allOff);
  auto* label = new QLabel(QString::fromUtf8("凡例表示"), this);
  RegisterControl(IDC_MODE_LABEL, label);
  m_mode = new QComboBox(this);
  RegisterControl(IDC_MODE, m_mode);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 6, 3, 4);
  layout->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(allOn);
  buttons->addWidget(allOff);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(label);
  modeRow->addWidget(m_mode);
  modeRow->addStretch(1);
  layout->addLayout(modeRow);
  connect(allOn, &QPushButton::clicked, this, [this] { OnAllOn(); });
  connect(allOff, &QPushButton::clicked, this, [this] { OnAllOff(); });
  // This signal also comes when code sets a box, which is why bulk changes raise m_filling first.
  connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!m_filling) OnCheckChange();
  });
  // The activated signal comes only from a choice by the user. Setting the index in code, as
  // OnInitDialog, SetMode and RestoreState do, does not run the handler, so SetMode calls it
  // itself.
  connect(m_mode, qOverload<int>(&QComboBox::activated), this, [this](int) { OnModeChange(); });
}

bool CLegendChkDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(std::string(m_full->title, strnlen(m_full->title, kRankTextBytes))));
  int widest = 0;
  const QFontMetrics metrics(font());
  for (const Legend& item : m_items) widest = std::max(widest, metrics.horizontalAdvance(vn::ToQString(item.name)));
  // A window of its own: its place is a screen position.
  QPoint at = QCursor::pos() - QPoint(50, 50);
  // The geometry of a child widget is relative to its parent, so the screen position is converted
  // for that case.
  if (!isWindow() && parentWidget()) at = parentWidget()->mapFromGlobal(at);
  // A widest text of 200 pixels gives a width of 240; anything up to 150 stays at the minimum of
  // 190.
  setGeometry(at.x(), at.y(), std::max(190, widest + 40), 400);
  // The order of the texts must match the MODE_ values, because Mode returns the combo's index as
  // the mode.
  for (const char* mode : {"すべて表示", "ONのみ表示", "OFFはグレー"}) m_mode->addItem(QString::fromUtf8(mode));
  m_mode->setCurrentIndex(MODE_ALL);
  FillList();
  return true;
}

// Every box starts on, which stands for no filter, and the raised m_filling keeps the filling from
// triggering a classification per row.
void CLegendChkDlg::FillList() {
  m_filling = true;
  m_list->clear();
  for (const Legend& item : m_items) {
    const int i = m_list->AddString(item.name, &item);
    m_list->SetCheck(i, true);
  }
  m_filling = false;
}

bool CLegendChkDlg::IsEntryOn(int i) const {
  return m_list->GetCheck(i);
}

void CLegendChkDlg::SetEntryOn(int i, bool on) {
  m_list->SetCheck(i, on);  // the list's change runs OnCheckChange
}

int CLegendChkDlg::Mode() const {
  // A combo without a selection reports -1, which counts as MODE_ALL.
  return std::max(0, m_mode->currentIndex());
}

void CLegendChkDlg::SetMode(int mode) {
  m_mode->setCurrentIndex(std::clamp(mode, 0, 2));
  OnModeChange();
}

// One byte per entry, in the order of the entries in m_full, so that index i means the same class
// in both.
std::vector<std::uint8_t> CLegendChkDlg::Checks() const {
  std::vector<std::uint8_t> on(m_items.size(), 1);
  for (std::size_t i = 0; i < on.size(); ++i) on[i] = m_list->GetCheck(static_cast<int>(i)) ? 1 : 0;
  return on;
}

void CLegendChkDlg::Recomputed(bool changed) {
  // Views are redrawn only when the classes of the features really changed, and only if the
  // document has view hooks.
  if (!changed || !m_pDoc || !m_pDoc->GetViewHooks()) return;
  m_pDoc->GetViewHooks()->InvalidateLayerExtent(&m_layer);
  m_pDoc->GetViewHooks()->UpdateAllViews();
}

void CLegendChkDlg::ApplyFilter(bool recompute) {
  PuxDraw* draw = m_layer.GetDrawer();
  if (!draw || !draw->GetRankSettings()) return;
  std::vector<std::uint8_t> on = Checks();
  // All entries on: no filter at all.
  if (std::all_of(on.begin(), on.end(), [](std::uint8_t c) { return c != 0; })) on.clear();
  // The flags must be in the drawer before UpdateClassification, which works with the filter
  // stored there. With the second of three entries off they are {1, 0, 1}; with all on the vector
  // is empty.
  draw->SetRankFilter(std::move(on));
  const bool changed = recompute && m_layer.UpdateClassification();
  UpdateLegendByMode();
  if (recompute) Recomputed(changed);
}

void CLegendChkDlg::BringUp() {
  raise();
  activateWindow();
}

void CLegendChkDlg::SetWindowRect(const RECT& r) { setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void CLegendChkDlg::MoveBy(int dx, int dy) { MoveOverlayWindowBy(this, dx, dy); }

// The old window's pin state and position are read before ShowClassLegendOf replaces it, and the
// old pointer is not used after that. A pinned legend returns to its map rectangle. An unpinned
// one gets back only its top-left corner, since its size depends on the entries listed. Without an
// old window the rectangle is empty and the new legend stays where it opened.
void CLegendChkDlg::ShowLegendOf(RankStyle& shown) {
  PuxDraw* draw = m_layer.GetDrawer();
  if (!draw) return;
  bool pinned = false;
  MapRect pinnedRect;
  RECT windowRect{};
  if (CLegendBaseDlg* old = LegendDialogOf(draw->GetClassLegendWindow())) {
    pinned = old->IsPinned();
    pinnedRect = old->GetPinnedMapRect();
    windowRect = old->GetWindowRect();
  }
  draw->ShowClassLegendOf(shown);
  CLegendBaseDlg* window = LegendDialogOf(draw->GetClassLegendWindow());
  if (!window) return;
  if (pinned) {
    window->SetMapRect(1, pinnedRect);
    window->SetPinned(true);
    window->MoveToPinnedRect();
  } else if (windowRect.right > windowRect.left && windowRect.bottom > windowRect.top) {
    window->move(windowRect.left, windowRect.top);
  }
}

// MODE_ALL has no branch, because the full legend does not depend on the boxes; OnModeChange shows
// it when that mode is chosen.
void CLegendChkDlg::UpdateLegendByMode() {
  PuxDraw* draw = m_layer.GetDrawer();
  if (!draw || !draw->GetRankSettings()) return;
  const int mode = Mode();
  if (mode == MODE_ON_ONLY) {
    auto shown = std::make_unique<RankStyle>();
    FilterRankEntries(*m_full, Checks(), *shown);
    ShowLegendOf(*shown);
  } else if (mode == MODE_GREY_OFF) {
    auto shown = std::make_unique<RankStyle>(*m_full);
    const std::vector<std::uint8_t> on = Checks();
    // Flags {1, 0, 1} become grey marks {0, 1, 0}; the copy is changed, m_full is not.
    for (std::size_t i = 0; i < on.size(); ++i) shown->grey[i] = on[i] ? 0 : 1;
    ShowLegendOf(*shown);
  }
}

void CLegendChkDlg::OnAllOn() {
  m_filling = true;
  for (int i = 0; i < m_list->count(); ++i) m_list->SetCheck(i, true);
  m_filling = false;
  PuxDraw* draw = m_layer.GetDrawer();
  if (!draw || !draw->GetRankSettings()) return;
  draw->SetRankFilter({});
  const bool changed = m_layer.UpdateClassification();
  // With every entry on, each mode comes down to the full legend, so it is shown directly without
  // asking for the mode.
  auto shown = std::make_unique<RankStyle>(*m_full);
  ShowLegendOf(*shown);
  Recomputed(changed);
}

void CLegendChkDlg::OnAllOff() {
  // Without the guard each row would run ApplyFilter and classify the layer again.
  m_filling = true;
  for (int i = 0; i < m_list->count(); ++i) m_list->SetCheck(i, false);
  m_filling = false;
  ApplyFilter(true);
}

void CLegendChkDlg::OnCheckChange() { ApplyFilter(true); }

void CLegendChkDlg::OnModeChange() {
  // Neither branch reclassifies, as the boxes are the same as before; the full legend needs no
  // flags at all.
  if (Mode() == MODE_ALL) {
    auto shown = std::make_unique<RankStyle>(*m_full);
    ShowLegendOf(*shown);
    return;
  }
  ApplyFilter(false);
}

std::string CLegendChkDlg::WriteState(const char* key, const QWidget* main) const {
  // As the other windows of the work file: the client area against the main window's.
  const QPoint at = mapToGlobal(QPoint(0, 0));
  const QPoint origin = main ? main->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  const QRect r(at - origin, size());
  std::string line = key ? key : "";
  char head[160];
  // A window 190 by 400 at (100, 80), three entries, mode 1 and the second box off give
  // "=1,100,80,290,480,3,1,0,0,0" followed by ",1,0,1". Right and bottom are computed from the
  // size because QRect::right() and bottom() are one less. Ten numbers of at most 11 characters
  // with their separators take 120 characters, so the buffer suffices.
  std::snprintf(head, sizeof head, "=%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", isHidden() ? 0 : 1, r.left(), r.top(),
                r.left() + r.width(), r.top() + r.height(), EntryCount(), Mode(), 0, 0, 0);
  line += head;
  for (int i = 0; i < EntryCount(); ++i) line += IsEntryOn(i) ? ",1" : ",0";
  line += "\r\n";
  return line;
}

void CLegendChkDlg::RestoreState(const std::vector<std::string>& fields) {
  if (fields.size() < 10) return;
  const long count = std::strtol(fields[5].c_str(), nullptr, 10);
  // The checks start at field 10, so three entries need at least 13 fields. On a mismatch nothing
  // has been changed yet.
  if (count < 0 || count > kLegendCheckMaxEntries || count != EntryCount() ||
      fields.size() < static_cast<std::size_t>(count) + 10) {
    return;
  }
  m_mode->setCurrentIndex(std::clamp(std::atoi(fields[6].c_str()), 0, 2));
  m_filling = true;
  for (int i = 0; i < count; ++i) m_list->SetCheck(i, std::atoi(fields[10 + i].c_str()) != 0);
  m_filling = false;
  // From here on as in ApplyFilter, with two differences: the views are not told to redraw, and
  // the legend is updated only if a class legend window already exists, so restoring does not open
  // one.
  PuxDraw* draw = m_layer.GetDrawer();
  if (!draw || !draw->GetRankSettings()) return;
  std::vector<std::uint8_t> on = Checks();
  if (std::all_of(on.begin(), on.end(), [](std::uint8_t c) { return c != 0; })) on.clear();
  draw->SetRankFilter(std::move(on));
  m_layer.UpdateClassification();
  if (draw->GetClassLegendWindow()) UpdateLegendByMode();
}

void CLegendChkDlg::closeEvent(QCloseEvent* event) {
  SetOpenedByUser(false);
  // Closing only hides the window, and ignoring the event keeps Qt from closing it, so the boxes
  // and the mode survive until it is shown again.
  hide();
  event->ignore();
}

void CLegendChkDlg::keyPressEvent(QKeyEvent* event) {
  // A key the forwarder takes does not reach the dialog; without a forwarder the dialog handles
  // every key.
  if (m_forwardKey && m_forwardKey(*event)) return;
  vn::CDialog::keyPressEvent(event);
}

void CLegendChkDlg::keyReleaseEvent(QKeyEvent* event) {
  if (m_forwardKey && m_forwardKey(*event)) return;
  vn::CDialog::keyReleaseEvent(event);
}

