/*
 * Builds decoration windows for the document in two ways. Create makes a window, opens its editor
 * on it and hands it over only after OK; otherwise the window is destroyed and the caller gets
 * null. Make returns a window without opening an editor, and Edit opens the editor on an existing
 * window for the two kinds that Create leaves out. The document is held by reference and must
 * outlive the creator.
 */
#include "gui/decorations/DecorationWindowCreator.h"

#include "document/DocFolders.h"
#include "document/PuxDoc.h"
#include "gui/decorations/AzimuthDlg.h"
#include "gui/decorations/LegendCreateDlg.h"
#include "gui/decorations/LegendDlg.h"
#include "gui/decorations/LinkMenuDlg.h"
#include "gui/decorations/ScaleBarDlg.h"
#include "gui/decorations/TitleDlg.h"
#include "platform/MessageBox.h"

namespace {

// A new window sits 50 pixels below the top of the view.
constexpr int kNewWindowTop = 50;

// The controls are rebuilt before the editor opens, so it starts on a menu that is already laid
// out. The editor is declared after the menu it refers to and is therefore destroyed first.
template <class Menu>
DecorationPtr CreateMenu(CPuxDoc& doc, QWidget* editorParent) {
  auto menu = std::make_unique<Menu>(&doc);
  menu->SetHasWindow(true);
  menu->RebuildControls(kNewWindowTop);
  CLinkmenuCreateDlg editor(*menu, editorParent);
  if (editor.DoModal() != vn::IDOK) return nullptr;
  return menu;
}

}  // namespace

bool DecorationWindowCreator::Offers(DecorationKind kind) const {
  switch (kind) {
    case DecorationKind::Title:
    case DecorationKind::Legend:
    case DecorationKind::LinkMenu:
    case DecorationKind::LinkButtonMenu:
    case DecorationKind::NorthArrow:
    case DecorationKind::ScaleBar: return true;
  }
  return false;
}

DecorationPtr DecorationWindowCreator::Make(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Title: return std::make_unique<CTitleDlg>(&m_doc, m_doc.Font(FONT_TITLE));
    case DecorationKind::Legend: return std::make_unique<CLegendDlg>(&m_doc);
    case DecorationKind::LinkMenu: return std::make_unique<CLinkMenuDlg>(&m_doc);
    case DecorationKind::LinkButtonMenu: return std::make_unique<CLinkBtnMenuDlg>(&m_doc);
    case DecorationKind::NorthArrow: return std::make_unique<CAzimuthDlg>();
    case DecorationKind::ScaleBar: return std::make_unique<CScaleBarDlg>();
  }
  return nullptr;
}

// Both the class and the kind have to match: a north arrow passed with another kind gets no
// editor. False stands for that as well as for a cancelled editor.
bool DecorationWindowCreator::Edit(DecorationKind kind, DecorationWindow& window, QWidget* parent) {
  if (auto* arrow = dynamic_cast<CAzimuthDlg*>(&window); arrow && kind == DecorationKind::NorthArrow) {
    CAzimuthCreateDlg editor(*arrow, parent);
    return editor.DoModal() == vn::IDOK;
  }
  if (auto* bar = dynamic_cast<CScaleBarDlg*>(&window); bar && kind == DecorationKind::ScaleBar) {
    CScaleBarCreateDlg editor(*bar, parent);
    return editor.DoModal() == vn::IDOK;
  }
  return false;
}

DecorationPtr DecorationWindowCreator::Create(DecorationKind kind) {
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
    // Offers is true for these two as well, but they are built by Make and edited through Edit, so
    // Create answers null.
    case DecorationKind::NorthArrow:
    case DecorationKind::ScaleBar: break;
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
  return nullptr;
}

ScopedDecorationCreator::ScopedDecorationCreator(CPuxDoc& doc) : m_doc(doc), m_creator(doc, nullptr) {
  m_doc.SetDecorationCreator(&m_creator);
}

// Leaves the document with no creator, even if it had another before. This runs while m_creator
// still exists, so the document does not keep a pointer to a dead object.
ScopedDecorationCreator::~ScopedDecorationCreator() { m_doc.SetDecorationCreator(nullptr); }
