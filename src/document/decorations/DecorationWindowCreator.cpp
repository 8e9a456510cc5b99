/*
 * Makes a decoration window of the requested kind, runs its editor on it as a modal dialog and
 * hands the window to the caller only after OK. On any other answer the caller gets null and the
 * unfinished window is destroyed with its unique_ptr. Each window is marked as existing before its
 * editor opens, so the editor works on a window that is already set up. Offers tells which kinds
 * Create can make, and the two must be kept in step.
 */
#include "document/decorations/DecorationWindowCreator.h"

#include "document/DocFolders.h"
#include "document/PuxDoc.h"
#include "document/decorations/LegendCreateDlg.h"
#include "document/decorations/LegendDlg.h"
#include "document/decorations/LinkMenuDlg.h"
#include "document/decorations/TitleDlg.h"
#include "platform/MessageBox.h"

namespace {

// A new window sits 50 pixels below the top of the view.
constexpr int kNewWindowTop = 50;

// The editor keeps working on the menu it was given, so the menu is created first and its controls
// are built before the dialog runs.
template <class Menu>
std::unique_ptr<vn::CDialog> CreateMenu(CPuxDoc& doc, QWidget* editorParent) {
  auto menu = std::make_unique<Menu>(&doc);
  menu->SetHasWindow(true);
  menu->RebuildControls(kNewWindowTop);
  CLinkmenuCreateDlg editor(*menu, editorParent);
  if (editor.DoModal() != vn::IDOK) return nullptr;
  return menu;
}

}  // namespace

bool DecorationWindowCreator::Offers(DecorationKind kind) const {
  return kind == DecorationKind::Title || kind == DecorationKind::Legend || kind == DecorationKind::LinkMenu ||
         kind == DecorationKind::LinkButtonMenu;
}

std::unique_ptr<vn::CDialog> DecorationWindowCreator::Create(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Title: {
      // Every new title starts with the document's title style.
      auto title = std::make_unique<CTitleDlg>(&m_doc, m_doc.Font(FONT_TITLE));
      title->SetHasWindow(true);
      title->move(0, kNewWindowTop);
      CTitleCreateDlg editor(*title, &m_doc, m_editorParent);
      if (editor.DoModal() != vn::IDOK) return nullptr;
      return title;
    }
    case DecorationKind::LinkMenu: return CreateMenu<CLinkMenuDlg>(m_doc, m_editorParent);
    case DecorationKind::LinkButtonMenu: return CreateMenu<CLinkBtnMenuDlg>(m_doc, m_editorParent);
    case DecorationKind::Legend: {
      // Made hidden; the editor decides whether it stays.
      auto legend = std::make_unique<CLegendDlg>(&m_doc);
      legend->hide();
      legend->SetHasWindow(true);
      CLegendCreateDlg editor(*legend, m_editorParent);
      if (editor.DoModal() != vn::IDOK) return nullptr;
      return legend;
    }
  }
  // A kind without a case ends in null just as a cancelled editor does; only Offers tells the two
  // apart.
  return nullptr;
}
