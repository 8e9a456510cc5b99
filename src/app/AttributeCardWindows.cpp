// The per-layer card windows of the application.
#include "app/AttributeCardWindows.h"

#include <QWidget>

#include "attributes/cards/AtrCardDlg.h"
#include "attributes/cards/CardWindowLine.h"
#include "attributes/cards/CsvCardDlg.h"
#include "document/PuxDoc.h"
#include "document/workfile/WorkFileKeys.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"

namespace {

constexpr int kAttributeCardCommand = 33072;
constexpr int kJoinedCardCommand = 32864;
// This id and the joined one open the same table card.
constexpr int kDbfCardCommand = 32872;

// Accepts null. Groups and layers that are not a Gen have no card, and the Ensure methods pass
// that null on.
Gen* CardLayerOf(PuxData* layer) {
  if (!layer || layer->IsGroup()) return nullptr;
  return dynamic_cast<Gen*>(layer);
}

// The record is read before the window appears, so a reopened card does not first show old data.
// Raising and activating matter when the card is already open behind another window. A null card
// passes through.
template <class Card>
Card* PresentCard(Card* card) {
  if (!card) return nullptr;
  card->ShowRecord();
  card->show();
  card->raise();
  card->activateWindow();
  return card;
}

}  // namespace

// The handlers capture this object, so it must outlive their use by the router. The share callback
// is called without a test and must be set; the checked callback may be empty.
AttributeCardWindows::AttributeCardWindows(CPuxView& view, vn::CommandRouter& router, Share share,
                                           CheckedElsewhere checked)
    : m_view(view), m_share(std::move(share)), m_checked(std::move(checked)) {
  router.OnCommand(vn::CmdTarget::View, kAttributeCardCommand, [this](int) { ShowAttributeCard(); });
  for (int id : {kJoinedCardCommand, kDbfCardCommand}) {
    router.OnCommand(vn::CmdTarget::View, id, [this](int) { ShowTableCard(); });
  }
}

// Defined where both card classes are complete, as the owning pointers need in order to delete
// them.
AttributeCardWindows::~AttributeCardWindows() = default;

// Only looks up and never creates, so null means that the layer has no card yet.
CAtrCardDlg* AttributeCardWindows::AttributeCard(const PuxData* layer) const {
  auto it = m_atrCards.find(layer);
  return it == m_atrCards.end() ? nullptr : it->second.get();
}

CCsvCardDlg* AttributeCardWindows::TableCard(const PuxData* layer) const {
  auto it = m_csvCards.find(layer);
  return it == m_csvCards.end() ? nullptr : it->second.get();
}

// Cards are windows of their own, so the main window's corner is turned into screen coordinates
// first; the card goes 50 pixels below it.
void AttributeCardWindows::PlaceNew(QWidget& card) const {
  const QWidget* main = m_view.window();
  const QPoint origin = main ? main->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  card.move(origin.x(), origin.y() + 50);
}

// Returns the layer's card, creating it hidden on first use; later calls return the same window.
// The layer is tested before the map is touched, so unsuitable layers leave no empty slot.
CAtrCardDlg* AttributeCardWindows::EnsureAttributeCard(PuxData& data) {
  Gen* layer = CardLayerOf(&data);
  if (!layer) return nullptr;
  auto& slot = m_atrCards[layer];
  if (slot) return slot.get();
  slot = std::make_unique<CAtrCardDlg>(&m_view.GetDocument(), layer, m_view.window());
  CAtrCardDlg* card = slot.get();
  card->SetCentring([this](const MapRect& r) { return m_view.CentreOnRect(r); });
  // The layer is captured by reference and the card also holds its pointer, so Drop has to run
  // before the layer is destroyed.
  card->SetCheckShare([this, &data](int id, bool on) { m_share(data, id, on); });
  card->SetKeyForward([this](const QKeyEvent& key) { return ForwardToolModifierKeys(&m_view, key); });
  // Creating comes before placing and ticking, because the check boxes have to exist by then.
  card->Create();
  PlaceNew(*card);
  // A new card takes over the ticks already set in the layer's other windows, except for boxes it
  // has disabled.
  for (int id : {int{CAtrCardDlg::IDC_INFO}, int{CAtrCardDlg::IDC_CENTRE}}) {
    if (card->IsDlgItemEnabled(id) && m_checked && m_checked(data, id)) card->CheckDlgButton(id, true);
  }
  return card;
}

CCsvCardDlg* AttributeCardWindows::EnsureTableCard(PuxData& data) {
  Gen* layer = CardLayerOf(&data);
  // The record count is tested before the lookup, so once the joined table is empty even an
  // existing card is not returned.
  if (!layer || layer->GetJoinedRecordCount() <= 0) return nullptr;
  auto& slot = m_csvCards[layer];
  if (slot) return slot.get();
  slot = std::make_unique<CCsvCardDlg>(&m_view.GetDocument(), layer, m_view.window());
  CCsvCardDlg* card = slot.get();
  card->SetCentring([this](const MapRect& r) { return m_view.CentreOnRect(r); });
  card->SetCheckShare([this, &data](int id, bool on) { m_share(data, id, on); });
  card->SetKeyForward([this](const QKeyEvent& key) { return ForwardToolModifierKeys(&m_view, key); });
  card->Create();
  PlaceNew(*card);
  // The tick may come from another window or from this layer's attribute card; looking that card
  // up does not create it.
  const bool centre = (m_checked && m_checked(data, CCsvCardDlg::IDC_CENTRE)) ||
                      (AttributeCard(layer) && AttributeCard(layer)->IsDlgButtonChecked(CAtrCardDlg::IDC_CENTRE));
  if (centre) card->CheckDlgButton(CCsvCardDlg::IDC_CENTRE, true);
  return card;
}

// Works on the document's edit layer and returns null without one, or when that layer cannot have
// a card.
CAtrCardDlg* AttributeCardWindows::ShowAttributeCard() {
  PuxData* edit = m_view.GetDocument().GetEditLayer();
  return PresentCard(edit ? EnsureAttributeCard(*edit) : nullptr);
}

CCsvCardDlg* AttributeCardWindows::ShowTableCard() {
  PuxData* edit = m_view.GetDocument().GetEditLayer();
  return PresentCard(edit ? EnsureTableCard(*edit) : nullptr);
}

// The window passed as the exception is left alone, so a card that caused the change need not
// reread itself. Hidden cards are skipped; PresentCard rereads the record when it brings them
// back.
void AttributeCardWindows::Refresh(PuxData& layer, const QObject* except) {
  if (CAtrCardDlg* card = AttributeCard(&layer); card && card != except && card->isVisible()) card->ShowRecord();
  if (CCsvCardDlg* card = TableCard(&layer); card && card != except && card->isVisible()) card->ShowRecord();
}

// Destroys both windows of the layer, and with them the pointers and references they hold to it.
void AttributeCardWindows::Drop(PuxData& layer) {
  m_atrCards.erase(&layer);
  m_csvCards.erase(&layer);
}

void AttributeCardWindows::DropTableCard(PuxData& layer) { m_csvCards.erase(&layer); }

// The field list is reloaded even in a hidden card, which would otherwise come back with the old
// columns; the record is read again only if the card is visible.
void AttributeCardWindows::FieldsChanged(PuxData& layer) {
  CCsvCardDlg* card = TableCard(&layer);
  if (!card) return;
  card->ReloadFields();
  if (card->isVisible()) card->ShowRecord();
}

// Passes a tick on to the cards that already exist. The attribute card is touched only if the box
// is enabled and differs; the table card follows the centring tick alone.
void AttributeCardWindows::ShareCheck(PuxData& layer, int id, bool on) {
  if (CAtrCardDlg* card = AttributeCard(&layer); card && card->IsDlgItemEnabled(id) && card->IsDlgButtonChecked(id) != on) {
    card->CheckDlgButton(id, on);
  }
  if (CCsvCardDlg* card = TableCard(&layer); card && id == CCsvCardDlg::IDC_CENTRE) card->CheckDlgButton(id, on);
}

bool AttributeCardWindows::IsChecked(PuxData& layer, int id) const {
  // The control is looked up first because the id may belong to a box this card does not have.
  if (const CAtrCardDlg* card = AttributeCard(&layer); card && card->GetDlgItem(id) && card->IsDlgButtonChecked(id)) {
    return true;
  }
  const CCsvCardDlg* card = TableCard(&layer);
  return card && id == CCsvCardDlg::IDC_CENTRE && card->IsDlgButtonChecked(id);
}

bool AttributeCardWindows::ReadsLine(int key) const { return key == WK_ATR_CARD_WND || key == WK_CSV_CARD_WND; }

// Restores a card from the fields of a saved line, creating it if needed. A line that does not
// parse, or a layer that cannot have the card, is ignored without a message.
void AttributeCardWindows::ApplyLine(PuxData& layer, int key, const std::vector<std::string>& fields,
                                     const RECT* screen) {
  if (key == WK_ATR_CARD_WND) {
    AtrCardLine line;
    if (!ParseAtrCardLine(fields, line)) return;
    CAtrCardDlg* card = EnsureAttributeCard(layer);
    if (!card) return;
    card->ApplyWindowLine(line, screen);
    // Ticked boxes tick the layer's other windows too.
    if (line.info) m_share(layer, CAtrCardDlg::IDC_INFO, true);
    if (line.centre) m_share(layer, CAtrCardDlg::IDC_CENTRE, true);
    return;
  }
  if (key != WK_CSV_CARD_WND) return;
  CsvCardLine line;
  if (!ParseCsvCardLine(fields, line)) return;
  CCsvCardDlg* card = EnsureTableCard(layer);
  if (!card) return;
  // Only a set tick is passed on; a clear one in the line does not untick the other windows.
  if (line.centre) m_share(layer, CCsvCardDlg::IDC_CENTRE, true);
  card->ApplyWindowLine(line, screen);
}

const QWidget* AttributeCardWindows::LineWindow(const PuxData& layer, int key) const {
  if (key == WK_ATR_CARD_WND) return AttributeCard(&layer);
  if (key == WK_CSV_CARD_WND) return TableCard(&layer);
  return nullptr;
}

// Gives an empty string for an unknown key or a layer without that card. The window rectangle is
// supplied by the caller, not read from the card here.
std::string AttributeCardWindows::LineValue(const PuxData& layer, int key, const RECT& rect) const {
  if (key == WK_ATR_CARD_WND) {
    const CAtrCardDlg* card = AttributeCard(&layer);
    return card ? card->WriteWindowState(rect) : std::string();
  }
  if (key == WK_CSV_CARD_WND) {
    const CCsvCardDlg* card = TableCard(&layer);
    return card ? card->WriteWindowState(rect) : std::string();
  }
  return std::string();
}
