// The document's map decorations: the north-arrow and scale-bar commands and the decorations' work-file
// lines.
#include <algorithm>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/decorations/AzimuthDlg.h"
#include "document/decorations/LegendDlg.h"
#include "document/decorations/LinkMenuDlg.h"
#include "document/decorations/ScaleBarDlg.h"
#include "document/decorations/TitleDlg.h"
#include "document/workfile/WorkFileKeys.h"
#include "document/workfile/WorkFileText.h"
#include "platform/MessageBox.h"
#include "platform/windows/CommandRouter.h"

namespace {

constexpr int kNorthArrowCommand = 32991;
constexpr int kScaleBarCommand = 32996;
// The fields a decoration's reader looks at; link menus are read whole.
constexpr int kDecorationFields = 40;

std::vector<std::string> DecorationFields(const WorkFileValue& v, int limit) {
  std::vector<std::string> fields;
  const int n = limit > 0 ? std::min(v.Count(), limit) : v.Count();
  for (int i = 0; i < n; ++i) fields.push_back(v.Text(i));
  return fields;
}

template <class Window>
Window* DecorationAs(const DialogPtr& window) {
  return dynamic_cast<Window*>(window.get());
}

}  // namespace

void CPuxDoc::RegisterDecorationCommands(vn::CommandRouter& router) {
  router.OnCommand(vn::CmdTarget::Document, kNorthArrowCommand, [this](int) { OnCreateNorthArrow(); });
  router.OnCommand(vn::CmdTarget::Document, kScaleBarCommand, [this](int) { OnCreateScaleBar(); });
}

void CPuxDoc::OnCreateNorthArrow() {
  if (!m_windows.azimuth) m_windows.azimuth.reset(new CAzimuthDlg());
  auto* arrow = DecorationAs<CAzimuthDlg>(m_windows.azimuth);
  if (!arrow) return;
  const bool made = !arrow->HasWindow();
  if (made) {
    arrow->SetHasWindow(true);
    arrow->SetStyle(arrow->Style());
    arrow->move(0, 0);
    arrow->UpdateLayout(true);
  }
  CAzimuthCreateDlg editor(*arrow, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
  const bool ok = editor.DoModal() == vn::IDOK;
  if (!made) return;
  if (ok) {
    arrow->show();
  } else {
    arrow->hide();
    arrow->SetHasWindow(false);
  }
}

void CPuxDoc::OnCreateScaleBar() {
  if (!m_windows.scaleBar) m_windows.scaleBar.reset(new CScaleBarDlg());
  auto* bar = DecorationAs<CScaleBarDlg>(m_windows.scaleBar);
  if (!bar) return;
  const bool made = !bar->HasWindow();
  if (made) {
    bar->SetHasWindow(true);
    bar->PlaceInView();
  }
  CScaleBarCreateDlg editor(*bar, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
  const bool ok = editor.DoModal() == vn::IDOK;
  if (!made) return;
  if (ok) {
    bar->show();
  } else {
    bar->hide();
    bar->SetHasWindow(false);
  }
}

void CPuxDoc::UpdateScaleBarWindow() {
  auto* bar = DecorationAs<CScaleBarDlg>(m_windows.scaleBar);
  if (bar && bar->HasWindow() && bar->isVisible()) bar->UpdateLayout();
}

// ---- Work file ---------------------------------------------------------------------------------------------------

std::string CPuxDoc::FormatDecorationLines(int key, const std::string& workPath) const {
  const char* name = GetWorkFileKeyName(key);
  std::string out;
  switch (key) {
    case WK_AZIMUTH:
      if (auto* arrow = DecorationAs<CAzimuthDlg>(m_windows.azimuth); arrow && arrow->HasWindow()) out = arrow->WriteWorkLine(name);
      break;
    case WK_SCALE_WND:
      if (auto* bar = DecorationAs<CScaleBarDlg>(m_windows.scaleBar); bar && bar->HasWindow()) out = bar->WriteWorkLine(name);
      break;
    case WK_TITLE:
      for (const DialogPtr& window : m_windows.titles) {
        if (auto* title = DecorationAs<CTitleDlg>(window); title && title->HasWindow()) out += title->WriteWorkLine(name);
      }
      break;
    case WK_LEGEND2:
      // A legend without items is not written.
      for (const DialogPtr& window : m_windows.legends) {
        auto* legend = DecorationAs<CLegendDlg>(window);
        if (legend && legend->HasWindow() && !legend->Items().empty()) out += legend->WriteLine(name);
      }
      break;
    case WK_LINK_MENU:
    case WK_LINK_BTN_MENU:
      for (const DialogPtr& window : key == WK_LINK_MENU ? m_windows.linkMenus : m_windows.linkButtons) {
        auto* menu = DecorationAs<LinkMenuWindow>(window);
        if (menu && menu->HasWindow() && !menu->Items().empty()) out += menu->WriteWorkLine(name, workPath);
      }
      break;
    default:
      break;
  }
  return out;
}

void CPuxDoc::ReadDecorationLine(int key, const WorkFileValue& v, const std::string& folder) {
  switch (key) {
    case WK_AZIMUTH: {
      const std::vector<std::string> fields = DecorationFields(v, kDecorationFields);
      if (fields.size() <= 7) return;
      if (!m_windows.azimuth) m_windows.azimuth.reset(new CAzimuthDlg());
      auto* arrow = DecorationAs<CAzimuthDlg>(m_windows.azimuth);
      if (!arrow) return;
      arrow->SetHasWindow(true);
      arrow->ReadWorkLine(fields);
      arrow->FollowMap();
      return;
    }
    case WK_SCALE_WND: {
      const std::vector<std::string> fields = DecorationFields(v, kDecorationFields);
      if (fields.size() < 7) return;
      if (!m_windows.scaleBar) m_windows.scaleBar.reset(new CScaleBarDlg());
      auto* bar = DecorationAs<CScaleBarDlg>(m_windows.scaleBar);
      if (!bar) return;
      bar->SetHasWindow(true);
      bar->PlaceInView();
      bar->ReadWorkLine(fields);
      bar->FollowMap();
      return;
    }
    case WK_LEGEND:
    case WK_LEGEND1:
    case WK_LEGEND2: {
      const std::vector<std::string> fields = DecorationFields(v, key == WK_LEGEND ? kLegend1MaxFields : kLegend2MaxFields);
      auto legend = std::make_unique<CLegendDlg>(this);
      LegendLineData line;
      const int taken = key == WK_LEGEND2   ? ReadLegend2Fields(fields, line)
                        : key == WK_LEGEND1 ? ReadLegend1Fields(fields, line)
                                            : ReadLegendFields(fields, line);
      if (taken == 0) return;  // the window made for the line goes with it
      legend->ApplyLine(line);
      legend->SetHasWindow(true);
      legend->PlaceFromLine(line);
      legend->FollowMap();
      m_windows.legends.emplace_back(legend.release());
      return;
    }
    case WK_TITLE: {
      const std::vector<std::string> fields = DecorationFields(v, kDecorationFields);
      if (fields.size() < 12) return;
      auto title = std::make_unique<CTitleDlg>(this, CTitleDlg::StyleOfWorkLine(fields));
      title->SetHasWindow(true);
      title->ReadWorkLine(fields);
      title->FollowMap();
      m_windows.titles.emplace_back(title.release());
      return;
    }
    case WK_LINK_MENU:
    case WK_LINK_BTN_MENU: {
      std::unique_ptr<LinkMenuWindow> menu;
      if (key == WK_LINK_MENU) {
        menu = std::make_unique<CLinkMenuDlg>(this);
      } else {
        menu = std::make_unique<CLinkBtnMenuDlg>(this);
      }
      if (!menu->ReadWorkLine(DecorationFields(v, 0), folder)) return;
      menu->SetHasWindow(true);
      (key == WK_LINK_MENU ? m_windows.linkMenus : m_windows.linkButtons).emplace_back(menu.release());
      return;
    }
    default:
      return;
  }
}
