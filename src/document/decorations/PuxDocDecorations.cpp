// The document's map decorations: the north-arrow and scale-bar commands and the decorations' work-file
// lines.
#include <algorithm>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/windows/DecorationWindows.h"
#include "document/workfile/WorkFileKeys.h"
#include "document/workfile/WorkFileText.h"
#include "platform/CommandRouter.h"
#include "styling/LegendLine.h"

namespace {

constexpr int kNorthArrowCommand = 32991;
constexpr int kScaleBarCommand = 32996;
// The fields a decoration's reader looks at; link menus are read whole.
constexpr int kDecorationFields = 40;

// A limit of 0 or less copies every field. With a limit of 40, a line of 45 fields yields the
// first 40 and a line of 7 yields all 7.
std::vector<std::string> DecorationFields(const WorkFileValue& v, int limit) {
  std::vector<std::string> fields;
  const int n = limit > 0 ? std::min(v.Count(), limit) : v.Count();
  for (int i = 0; i < n; ++i) fields.push_back(v.Text(i));
  return fields;
}

// Front to back, each entry null while its window goes.
void DeleteDecorations(std::vector<DecorationPtr>& windows) {
  // The vector keeps its length while the windows are destroyed, so code that runs meanwhile and
  // walks the list meets null entries rather than a changing vector. IsPointOverDecoration and
  // FormatDecorationLines both test for such entries.
  for (DecorationPtr& w : windows) w.reset();
  windows.clear();
}

// The command of the north arrow or the scale bar: made once; a window the command makes (or makes again
// after the user closed it) stays only after OK.
void EditSingleDecoration(DecorationCreator* creator, DecorationKind kind, DecorationPtr& slot, QWidget* parent) {
  if (!creator || !creator->Offers(kind)) return;
  // The slot is filled once and keeps its object from then on, even after a cancelled edit.
  // Whether the user has a window is told by HasWindow, not by the slot.
  if (!slot) slot = creator->Make(kind);
  if (!slot) return;
  DecorationWindow& window = *slot;
  // Read before the flag changes below, because it decides at the end whether a cancelled edit
  // takes the window away again.
  const bool made = !window.HasWindow();
  if (made) {
    window.SetHasWindow(true);
    window.LayOutNew();
  }
  const bool ok = creator->Edit(kind, window, parent);
  // For a window that existed before the command the editor's answer changes nothing here: it
  // stays as it was, shown or hidden.
  if (!made) return;
  // After a cancel the object stays in its slot, hidden and flagged as having no window. It then
  // adds no work-file line, and the next command lays it out as new.
  window.SetShown(ok);
  if (!ok) window.SetHasWindow(false);
}

// The main window, the parent of the decorations' editors.
QWidget* MainWindowOf(const CPuxDoc& doc) {
  // Without view hooks the editors get a null parent.
  return doc.GetViewHooks() ? doc.GetViewHooks()->GetMainWindow() : nullptr;
}

}  // namespace

// The members reach the document through Self(), and their bodies are compiled for CPuxDoc by the
// instantiations at the end.
template <class Doc>
void DocDecorations<Doc>::RegisterDecorationCommands(vn::CommandRouter& router) {
  router.OnCommand(vn::CmdTarget::Document, kNorthArrowCommand, [this](int) { OnCreateNorthArrow(); });
  router.OnCommand(vn::CmdTarget::Document, kScaleBarCommand, [this](int) { OnCreateScaleBar(); });
}

template <class Doc>
void DocDecorations<Doc>::OnCreateNorthArrow() {
  EditSingleDecoration(Self().m_pDecorationCreator, DecorationKind::NorthArrow, Self().m_windows.azimuth,
                       MainWindowOf(Self()));
}

template <class Doc>
void DocDecorations<Doc>::OnCreateScaleBar() {
  EditSingleDecoration(Self().m_pDecorationCreator, DecorationKind::ScaleBar, Self().m_windows.scaleBar,
                       MainWindowOf(Self()));
}

template <class Doc>
void DocDecorations<Doc>::UpdateScaleBarWindow() {
  DecorationWindow* bar = Self().m_windows.scaleBar.get();
  // A bar that was never made, was closed or is hidden does not follow the scale.
  if (bar && bar->HasWindow() && bar->IsVisible()) bar->FollowScale();
}

template <class Doc>
void DocDecorations<Doc>::CloseAllTitleWindows() { DeleteDecorations(Self().m_windows.titles); }

template <class Doc>
void DocDecorations<Doc>::CloseAllLegendWindows() { DeleteDecorations(Self().m_windows.legends); }

template <class Doc>
void DocDecorations<Doc>::CloseAllLinkMenus() {
  DeleteDecorations(Self().m_windows.linkMenus);
  DeleteDecorations(Self().m_windows.linkButtons);
}

template <class Doc>
bool DocWindowQueries<Doc>::IsScaleBarShown() const {
  const DocWindows& w = Self().m_windows;
  return w.scaleBar && w.scaleBar->IsVisible();
}

// The returned pointer tells the caller which window was hidden, so that it can be shown again;
// null means that no bar was visible and there is nothing to restore. The slot keeps the
// ownership.
template <class Doc>
DecorationWindow* DocDecorations<Doc>::HideScaleBarWindow() {
  if (!Self().IsScaleBarShown()) return nullptr;
  DecorationWindow* bar = Self().m_windows.scaleBar.get();
  bar->SetShown(false);
  return bar;
}

template <class Doc>
bool DocWindowQueries<Doc>::IsPointOverDecoration(const POINT& screenPoint) const {
  const DocWindows& w = Self().m_windows;
  // The two single windows are asked first, then the lists, and the first hit ends the search. The
  // point is in screen coordinates.
  for (const DecorationWindow* window : {w.azimuth.get(), w.scaleBar.get()}) {
    if (window && window->ContainsScreenPoint(screenPoint.x, screenPoint.y)) return true;
  }
  for (const std::vector<DecorationPtr>* list : {&w.titles, &w.legends, &w.linkMenus, &w.linkButtons}) {
    for (const DecorationPtr& window : *list) {
      if (window && window->ContainsScreenPoint(screenPoint.x, screenPoint.y)) return true;
    }
  }
  return false;
}

// ---- Work file ---------------------------------------------------------------------------------------------------

template <class Doc>
std::string DocDecorations<Doc>::FormatDecorationLines(int key, const std::string& workPath) const {
  // The name goes into every line of this call, so both link menu kinds share one case and still
  // write different keys.
  const char* name = GetWorkFileKeyName(key);
  // A missing or closed window gives an empty text, which adds nothing when appended. Of three
  // titles with one closed, only two are written.
  auto lineOf = [&](const DecorationPtr& window) {
    return window && window->HasWindow() ? window->FormatWorkLine(name, workPath) : std::string();
  };
  const DocWindows& w = Self().m_windows;
  std::string out;
  switch (key) {
    case WK_AZIMUTH: out = lineOf(w.azimuth); break;
    case WK_SCALE_WND: out = lineOf(w.scaleBar); break;
    case WK_TITLE:
      for (const DecorationPtr& window : w.titles) out += lineOf(window);
      break;
    // The other two legend keys are read by ReadDecorationLine but fall to the default here, so a
    // legend that came in under one of them is written under WK_LEGEND2.
    case WK_LEGEND2:
      for (const DecorationPtr& window : w.legends) out += lineOf(window);
      break;
    case WK_LINK_MENU:
    case WK_LINK_BTN_MENU:
      for (const DecorationPtr& window : key == WK_LINK_MENU ? w.linkMenus : w.linkButtons) {
        out += lineOf(window);
      }
      break;
    default:
      break;
  }
  return out;
}

template <class Doc>
bool DocDecorations<Doc>::ReadDecorationLine(int key, const WorkFileValue& v, const std::string& folder) {
  // The line's kind, where its window goes, the fields its reader looks at (0 all) and the fewest it takes.
  DecorationKind kind = DecorationKind::Legend;
  // Each handled key sets exactly one of single and listed. The code after the switch relies on
  // this: when single is null it uses listed without a test.
  DecorationPtr* single = nullptr;
  std::vector<DecorationPtr>* listed = nullptr;
  int limit = kDecorationFields;
  // Legends and link menus leave this at 0, so their lines pass the length check at any length and
  // the window alone judges them.
  std::size_t fewest = 0;
  DocWindows& w = Self().m_windows;
  switch (key) {
    case WK_AZIMUTH: kind = DecorationKind::NorthArrow, single = &w.azimuth, fewest = 8; break;
    case WK_SCALE_WND: kind = DecorationKind::ScaleBar, single = &w.scaleBar, fewest = 7; break;
    case WK_TITLE: kind = DecorationKind::Title, listed = &w.titles, fewest = 12; break;
    case WK_LEGEND:
    case WK_LEGEND1:
    case WK_LEGEND2:
      listed = &w.legends;
      // Only WK_LEGEND has a limit of its own; WK_LEGEND1 shares the one of WK_LEGEND2.
      limit = key == WK_LEGEND ? kLegend1MaxFields : kLegend2MaxFields;
      break;
    case WK_LINK_MENU: kind = DecorationKind::LinkMenu, listed = &w.linkMenus, limit = 0; break;
    case WK_LINK_BTN_MENU: kind = DecorationKind::LinkButtonMenu, listed = &w.linkButtons, limit = 0; break;
    default: return true;
  }
  DecorationCreator* creator = Self().m_pDecorationCreator;
  // False is returned only here, when there is no creator or it does not offer the kind. An
  // unknown key, a short line and a refused line all return true.
  if (!creator || !creator->Offers(kind)) return false;
  const std::vector<std::string> fields = DecorationFields(v, limit);
  // A short line is dropped before any window is made for it: a north arrow line with 7 fields
  // stops here, one with 8 goes on.
  if (fields.size() < fewest) return true;
  if (single) {
    // Made once; a line the window refuses leaves it as it was.
    if (!*single) *single = creator->Make(kind);
    if (*single) (*single)->TakeWorkLine(key, fields, folder);
  } else {
    // A new window for each line; it goes again when the line is refused.
    DecorationPtr window = creator->Make(kind);
    // The key goes along because three legend keys lead to the same kind, and the window can tell
    // their lines apart by it.
    if (window && window->TakeWorkLine(key, fields, folder)) listed->push_back(std::move(window));
  }
  return true;
}

// The template bodies stand in this source file, so other files can link only to the members
// instantiated here. A new member of either template needs its own line in this list.
template bool DocWindowQueries<CPuxDoc>::IsScaleBarShown() const;
template bool DocWindowQueries<CPuxDoc>::IsPointOverDecoration(const POINT& screenPoint) const;

template void DocDecorations<CPuxDoc>::RegisterDecorationCommands(vn::CommandRouter& router);
template void DocDecorations<CPuxDoc>::OnCreateNorthArrow();
template void DocDecorations<CPuxDoc>::OnCreateScaleBar();
template void DocDecorations<CPuxDoc>::UpdateScaleBarWindow();
template void DocDecorations<CPuxDoc>::CloseAllTitleWindows();
template void DocDecorations<CPuxDoc>::CloseAllLegendWindows();
template void DocDecorations<CPuxDoc>::CloseAllLinkMenus();
template DecorationWindow* DocDecorations<CPuxDoc>::HideScaleBarWindow();
template std::string DocDecorations<CPuxDoc>::FormatDecorationLines(int key, const std::string& workPath) const;
template bool DocDecorations<CPuxDoc>::ReadDecorationLine(int key, const WorkFileValue& v, const std::string& folder);
