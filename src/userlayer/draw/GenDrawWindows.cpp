// The attribute windows of a user layer: the lists, cards and coordinate list the application holds for the
// layer, reached through the installed hooks, and the two table searches the drawer keeps itself.
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"

namespace {

using AttrWindow = PuxDraw::AttrWindow;

// The windows hidden, moved and hit together, in the order the layer shows them.
constexpr AttrWindow kGenAllWindows[] = {AttrWindow::AtrList, AttrWindow::AtrCard,   AttrWindow::FindList,
                                         AttrWindow::CsvList, AttrWindow::CsvCard,   AttrWindow::CoordList};

}  // namespace

// The drawer keeps no state of its own for these windows. With no layer or no hook installed the
// window counts as not visible.
bool GenDraw::IsWindowVisible(AttrWindow kind) const {
  const ListWindowHooks& hooks = GetListWindowHooks();
  return m_pLayer && hooks.visible && hooks.visible(*m_pLayer, kind);
}

// False when there is no layer, no show hook, or the hook itself reports failure.
bool GenDraw::ShowWindow(AttrWindow kind, bool activate) {
  const ListWindowHooks& hooks = GetListWindowHooks();
  return m_pLayer && hooks.show && hooks.show(*m_pLayer, kind, activate);
}

bool GenDraw::ShowAtrListDlg(bool activate) { return ShowWindow(AttrWindow::AtrList, activate); }
bool GenDraw::ShowCsvListDlg(bool activate) { return ShowWindow(AttrWindow::CsvList, activate); }
bool GenDraw::ShowAtrCardDlg(bool activate) { return ShowWindow(AttrWindow::AtrCard, activate); }
bool GenDraw::ShowCsvCardDlg(bool activate) { return ShowWindow(AttrWindow::CsvCard, activate); }
bool GenDraw::ShowCoordListDlg(bool activate) { return ShowWindow(AttrWindow::CoordList, activate); }
bool GenDraw::ShowFindListDlg() { return ShowWindow(AttrWindow::FindList, true); }

// Makes sure some attribute window is open for the selection without piling up new ones. With
// nothing selected neither early return applies, so a list is opened.
void GenDraw::ShowSelectionAttributes() {
  if (!m_gen) return;
  const int n = m_gen->CountSelected();
  // One feature is served by whatever window is open, a card or the coordinate list included.
  if (n == 1 && AnyWindowVisible()) return;
  // Several features need a list: an open card alone does not stop one from being opened here.
  if (n >= 2 && (IsAtrListVisible() || IsCsvListVisible())) return;
  // Joined records take precedence: as soon as there is one, the CSV list is shown instead of the
  // attribute list.
  if (m_gen->GetJoinedRecordCount() > 0) {
    ShowCsvListDlg(true);
  } else {
    ShowAtrListDlg(true);
  }
}

// The find list and the table searches are left out, so with only those open
// ShowSelectionAttributes still opens a list.
bool GenDraw::AnyWindowVisible() const {
  return IsAtrListVisible() || IsCsvListVisible() || IsAtrCardVisible() || IsCsvCardVisible() ||
         IsCoordListVisible();
}

void GenDraw::HideWindows() {
  const ListWindowHooks& hooks = GetListWindowHooks();
  if (m_pLayer && hooks.hide) {
    for (AttrWindow kind : kGenAllWindows) {
      // Only windows reported visible are hidden, so without a visible hook none of the hooked
      // windows is touched.
      if (IsWindowVisible(kind)) hooks.hide(*m_pLayer, kind);
    }
  }
  // The searches belong to the drawer and are handled even when there is no layer or hook.
  for (auto& search : m_tableSearch) {
    if (search && search->IsVisible()) search->Hide();
  }
}

void GenDraw::MoveWindowsBy(int dx, int dy) {
  const ListWindowHooks& hooks = GetListWindowHooks();
  if (m_pLayer && hooks.move) {
    // Hidden windows are moved too, without asking whether they show.
    for (AttrWindow kind : kGenAllWindows) hooks.move(*m_pLayer, kind, dx, dy);
  }
  for (auto& search : m_tableSearch) {
    if (search) search->MoveBy(dx, dy);
  }
  // The legends are children of the map view: they go with the frame by themselves.
}

bool GenDraw::HitWindows(const POINT& screenPoint) const {
  const ListWindowHooks& hooks = GetListWindowHooks();
  if (m_pLayer && hooks.hits) {
    for (AttrWindow kind : kGenAllWindows) {
      // The coordinate list is passed over, so a point over it alone is no hit here.
      if (kind != AttrWindow::CoordList && hooks.hits(*m_pLayer, kind, screenPoint)) return true;
    }
  }
  for (const auto& search : m_tableSearch) {
    if (search && search->HitsVisible(screenPoint)) return true;
  }
  return HitLegendWindows(screenPoint);
}

// Also empties the search slots. The slots themselves stay, which is why the loops over them test
// for null.
void GenDraw::DestroyCsvWindows() {
  const ListWindowHooks& hooks = GetListWindowHooks();
  if (m_pLayer && hooks.destroy) {
    hooks.destroy(*m_pLayer, AttrWindow::CsvList);
    hooks.destroy(*m_pLayer, AttrWindow::CsvCard);
  }
  for (auto& window : m_tableSearch) window.reset();
}

// The four kinds named here and the two in DestroyCsvWindows together make up kGenAllWindows; a
// kind added there needs a place in one of these as well.
void GenDraw::DestroyLayerWindows() {
  PuxDraw::DestroyLayerWindows();
  const ListWindowHooks& hooks = GetListWindowHooks();
  if (m_pLayer && hooks.destroy) {
    for (AttrWindow kind : {AttrWindow::AtrList, AttrWindow::AtrCard, AttrWindow::FindList, AttrWindow::CoordList}) {
      hooks.destroy(*m_pLayer, kind);
    }
  }
  DestroyCsvWindows();
}
