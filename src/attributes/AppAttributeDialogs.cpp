/*
 * Opens the attribute dialogs and search windows for the layer a caller passes in. Methods that
 * need a Gen or GenEx cast the layer first and return without a dialog if it is of another kind;
 * the modal ones then hand the user's answer back. Search windows are created hidden and passed to
 * the caller as owner, the document-wide ones through a table of factories. The object also
 * installs the chooser that CRankClassDlg calls to pick an item, and removes it again when
 * destroyed.
 */
#include "attributes/AppAttributeDialogs.h"

#include "attributes/bulk/AttrSetDlg.h"
#include "attributes/chart/GraphDlg.h"
#include "attributes/dbf/DbfFieldCalcDlg.h"
#include "attributes/dbf/DbfFieldDlg.h"
#include "attributes/dbf/DbfJoinCsvDlg.h"
#include "attributes/dbf/TableCopyDlg.h"
#include "attributes/lists/AtrListPicker.h"
#include "attributes/lists/TablePicker.h"
#include "attributes/photos/ExifListDlg.h"
#include "attributes/rank/RankClassDlg.h"
#include "attributes/rank/RankToAtrDlg.h"
#include "attributes/rank/RankUniqueDlg.h"
#include "document/DocFolders.h"
#include "document/PuxDoc.h"
#include "gui/windows/TableSearchWindow.h"
#include "layer/PuxData.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"

#include "attributes/search/FindAttrDlg.h"
#include "attributes/search/FindAttrDlg2.h"
#include "attributes/search/FindAttrNumDlg.h"
#include "attributes/search/FindCsvDlg.h"
#include "attributes/search/FindCsvNumDlg.h"
#include "attributes/search/FindAttrTxtDlg.h"
#include "attributes/search/FindDateDlg.h"

namespace {

// Each instantiation has the same signature whatever the window class, which lets its address
// stand in the table below. Window must derive from ToolWindow and take a document pointer and a
// parent.
template <class Window>
std::unique_ptr<ToolWindow> MakeSearchWindow(const AppAttributeDialogs::SearchContext& context) {
  auto window = std::make_unique<Window>(&context.doc, context.parent);
  window->SetKeyForwarder(context.forwardKey);
  return window;
}

struct SearchWindowEntry {
  AttributeDialogs::Dialog dialog;
  AppAttributeDialogs::SearchFactory make;
};

// The search windows the program has.
constexpr SearchWindowEntry kSearchWindows[] = {
    {AttributeDialogs::SEARCH_STRING, &MakeSearchWindow<CFindAttrDlg>},
    {AttributeDialogs::SEARCH_STRING_ROAD, &MakeSearchWindow<CFindAttrDlg2>},
    {AttributeDialogs::SEARCH_TEXT, &MakeSearchWindow<CFindAttrTxtDlg>},
    {AttributeDialogs::SEARCH_NUMBER, &MakeSearchWindow<CFindAttrNumDlg>},
    {AttributeDialogs::SEARCH_DATE, &MakeSearchWindow<CFindDateDlg>},
};

}  // namespace

AppAttributeDialogs::AppAttributeDialogs(CPuxDoc& doc, QWidget* parent, KeyForwarder forwardKey)
    : m_doc(doc), m_parent(parent), m_forwardKey(std::move(forwardKey)) {
  // A chooser installed before the application (a test's) stays.
  CRankClassDlg::ItemChooser previous = CRankClassDlg::SetItemChooser(ChooseRankItem);
  // SetItemChooser returns the chooser it replaces, so an earlier one is discovered by swapping
  // and then put back. The flag is taken before previous is moved from, as its state is not
  // reliable afterwards.
  m_chooserInstalled = !previous;
  if (previous) CRankClassDlg::SetItemChooser(std::move(previous));
}

// Clears the chooser only if this object's own was left in place; one that was there before is not
// touched.
AppAttributeDialogs::~AppAttributeDialogs() {
  if (m_chooserInstalled) CRankClassDlg::SetItemChooser(nullptr);
}

// Groups and layers that are not a Gen go to the plain list. Otherwise source and item are written
// only at the very end, so cancelling either dialog leaves the caller's values as they were.
bool AppAttributeDialogs::ChooseRankItem(PuxData& layer, int& source, int& item, QWidget* parent) {
  auto* gen = dynamic_cast<Gen*>(&layer);
  if (!gen || layer.IsGroup()) return CRankClassDlg::ChooseItemFromPlainList(layer, source, item, parent);
  // With an attached table the user first says which table the item comes from.
  const bool dbf = dynamic_cast<GenEx*>(gen) != nullptr;
  // Stays 0, the layer's own attributes, when no records are joined, and the question is skipped.
  // Any other choice opens the DBF list for a GenEx and the CSV list for other layers.
  int from = 0;
  if (layer.GetJoinedRecordCount() > 0) {
    CCsvSrcDlg ask(source, dbf, parent);
    if (ask.DoModal() != vn::IDOK) return false;
    from = ask.Choice();
  }
  int chosen = -1;
  int answer = vn::IDCANCEL;
  if (from == 0) {
    CAtrListDlg2 picker(gen, &chosen, parent);
    answer = picker.DoModal();
  } else if (dbf) {
    CDbfListDlg2 picker(gen, &chosen, parent);
    answer = picker.DoModal();
  } else {
    CCsvListDlg2 picker(gen, &chosen, parent);
    answer = picker.DoModal();
  }
  // The index starts at -1, so OK without a selected item counts as a cancel.
  if (answer != vn::IDOK || chosen < 0) return false;
  source = from;
  item = chosen;
  return true;
}

// Returns null for a dialog without a row in the table; Offers and CreateSearchWindow both rely on
// that.
AppAttributeDialogs::SearchFactory AppAttributeDialogs::SearchFactoryFor(Dialog search) {
  for (const SearchWindowEntry& entry : kSearchWindows) {
    if (entry.dialog == search) return entry.make;
  }
  return nullptr;
}

// The dialog's answer is dropped, here and in RunPhotoEdit, so the caller does not learn whether
// the user confirmed or cancelled.
void AppAttributeDialogs::RunPhotoList(PuxData& layer, int mode) {
  auto* gen = dynamic_cast<Gen*>(&layer);
  if (!gen) return;
  CExifListDlg dialog(m_doc, *gen, mode, m_parent);
  dialog.DoModal();
}

void AppAttributeDialogs::RunPhotoEdit(PuxData& layer) {
  auto* gen = dynamic_cast<Gen*>(&layer);
  if (!gen) return;
  CExifListDlg2 dialog(m_doc, *gen, m_parent);
  dialog.DoModal();
}

// The modal dialogs and the two table searches are listed by hand, while the other search windows
// are looked up in kSearchWindows. A new row there is offered at once; a new modal dialog needs
// its own case.
bool AppAttributeDialogs::Offers(Dialog dialog) const {
  switch (dialog) {
    case BULK_CHANGE:
    case JOINED_BULK_CHANGE:
    case JOINED_TO_ATTRIBUTES:
    case DBF_FIELD_CALC:
    case DBF_FIELD_DEFINITION:
    case DBF_JOIN_CSV:
    case ATTRIBUTES_TO_DBF:
    case SEARCH_TABLE_STRING:
    case SEARCH_TABLE_NUMBER:
    case RANK_CLASS:
    case RANK_UNIQUE:
    case RANK_TO_ATTRIBUTES:
    case PHOTO_LIST:
    case PHOTO_EDIT:
    case CHART: return true;
    default: return SearchFactoryFor(dialog) != nullptr;
  }
}

// The two table searches have no factory and give null here; they depend on a layer and come from
// CreateTableSearchWindow.
std::unique_ptr<ToolWindow> AppAttributeDialogs::CreateSearchWindow(Dialog search) {
  SearchFactory make = SearchFactoryFor(search);
  if (!make) return nullptr;
  std::unique_ptr<ToolWindow> window = make(SearchContext{m_doc, m_parent, m_forwardKey});
  // Made hidden; the document shows it.
  if (window) window->SetShown(false);
  return window;
}

std::unique_ptr<GenTableSearch> AppAttributeDialogs::CreateTableSearchWindow(PuxData& layer, Dialog search) {
  // The two windows are different template types, so a generic lambda does the common set-up and
  // converts either one to the shared base.
  const auto made = [&](auto window) -> std::unique_ptr<GenTableSearch> {
    window->SetKeyForwarder(m_forwardKey);
    window->hide();
    return window;
  };
  if (search == SEARCH_TABLE_STRING) return made(std::make_unique<TableSearchWindow<CFindCsvDlg>>(&layer, m_parent));
  if (search == SEARCH_TABLE_NUMBER) {
    return made(std::make_unique<TableSearchWindow<CFindCsvNumDlg>>(&layer, m_parent));
  }
  return nullptr;
}

bool AppAttributeDialogs::RunBulkChange(PuxData& layer, BulkForm form) {
  auto* gen = dynamic_cast<Gen*>(&layer);
  if (!gen) return false;
  switch (form) {
    case BulkForm::Polygon: return CAttrSetPolDlg(*gen, m_parent).DoModal() == vn::IDOK;
    case BulkForm::Annotation: return CAttrSetTxtDlg(*gen, m_parent).DoModal() == vn::IDOK;
    // Any form other than Polygon and Annotation gets the general dialog.
    default: return CAttrSetDlg(*gen, m_parent).DoModal() == vn::IDOK;
  }
}

bool AppAttributeDialogs::RunJoinedBulkChange(PuxData& layer) {
  auto* gen = dynamic_cast<Gen*>(&layer);
  return gen && CCsvSetDlg(*gen, m_parent).DoModal() == vn::IDOK;
}

bool AppAttributeDialogs::RunJoinedToAttributes(PuxData& layer) {
  // GenEx is tested first because a layer can be both a Gen and a GenEx; in the reverse order such
  // a layer would get the CSV dialog.
  if (auto* ex = dynamic_cast<GenEx*>(&layer)) return CDbfToAtrDlg(*ex, m_parent).DoModal() == vn::IDOK;
  auto* gen = dynamic_cast<Gen*>(&layer);
  return gen && CCsvToAtrDlg(*gen, m_parent).DoModal() == vn::IDOK;
}

bool AppAttributeDialogs::RunDbfFieldCalc(PuxData& layer, bool stringMode) {
  auto* ex = dynamic_cast<GenEx*>(&layer);
  if (!ex) return false;
  if (stringMode) return CDbfFieldCalcStrDlg(*ex, m_parent).DoModal() == vn::IDOK;
  return CDbfFieldCalcDlg(*ex, m_parent).DoModal() == vn::IDOK;
}

// The caller's vector is replaced only after OK and keeps its contents otherwise.
bool AppAttributeDialogs::RunDbfFieldDefinition(PuxData& layer, std::vector<int>& sources) {
  auto* ex = dynamic_cast<GenEx*>(&layer);
  if (!ex) return false;
  CDbfFieldDlg dialog(ex->Table(), m_parent);
  if (dialog.DoModal() != vn::IDOK) return false;
  sources = dialog.Sources();
  return true;
}

bool AppAttributeDialogs::RunDbfJoinCsv(PuxData& layer) {
  auto* ex = dynamic_cast<GenEx*>(&layer);
  if (!ex) return false;
  std::string folder = m_doc.GetDataFolder(DF_CSV);
  CDbfJoinCsvDlg dialog(*ex, folder, m_parent);
  const bool joined = dialog.DoModal() == vn::IDOK;
  // Compared after either answer, so a folder changed during the dialog is stored even if the join
  // was cancelled. An unchanged folder causes no write to the document.
  if (folder != m_doc.GetDataFolder(DF_CSV)) m_doc.SetDataFolder(DF_CSV, folder);
  return joined;
}

bool AppAttributeDialogs::RunDbfReleaseCsv(const std::vector<std::string>& paths, std::vector<int>& chosen) {
  CDbfRelCsvDlg dialog(paths, m_parent);
  if (dialog.DoModal() != vn::IDOK) return false;
  chosen = dialog.Chosen();
  return true;
}

bool AppAttributeDialogs::RunAttributesToDbf(PuxData& layer) {
  auto* ex = dynamic_cast<GenEx*>(&layer);
  return ex && CAtrToDbfDlg(*ex, m_parent).DoModal() == vn::IDOK;
}

void AppAttributeDialogs::OpenRankDialog(PuxData& layer, bool unique) {
  // Road-layout and named-field layers keep their own styles: the commands are greyed for them.
  if (layer.GetAttrLayout() != 0) return;
  if (unique) OpenRankUniqueDialog(m_doc, layer, m_parent);
  else OpenRankClassDialog(m_doc, layer, m_parent);
}

void AppAttributeDialogs::OpenChartDialog(PuxData& layer) { OpenGraphDialog(m_doc, layer, m_parent); }

// The flags of the last OK are kept and passed to the next dialog. After an OK with flags 3, a
// cancel returns 0 but leaves 3 stored for the following call. An OK with no flags set also
// returns 0.
int AppAttributeDialogs::RunRankToAttributes(PuxData& layer) {
  CRankToAtrDlg dialog(layer, m_rankToAttributes, m_parent);
  if (dialog.DoModal() != vn::IDOK) return 0;
  m_rankToAttributes = dialog.GetFlags();
  return m_rankToAttributes;
}
