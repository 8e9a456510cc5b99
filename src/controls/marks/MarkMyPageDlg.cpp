/*
 * Runs the page editor on a private vector, m_page, which is filled from the library's own-page
 * category when the dialog opens and handed back only by OnOK. Adding and loading both pass
 * through AddMark, which turns down codes the library cannot find or has no picture for. After
 * m_page changes, FillPageList must rebuild the lower list from it; the upper list shows the set
 * whose radio button is checked. Items of both lists carry their mark code as Qt::UserRole data,
 * and the handlers read that code back, not the row number.
 */
#include "controls/marks/MarkMyPageDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "controls/marks/MarkCategoryDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"

namespace {

const char* PageFileFilter() { return "マイページファイル (*.txt)|*.txt||"_sj; }
// The longest first line of a page file that is read.
constexpr std::size_t kPageLineMax = 9999;

// Items run downwards and wrap into further columns. Extended selection lets OnAdd and OnRemove
// work on several marks at once.
QListWidget* MakeMarkPageList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setViewMode(QListView::ListMode);
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setIconSize(QSize(MarkLib::kIconSize, MarkLib::kIconSize));
  list->setMinimumSize(480, 200);
  return list;
}

// The first line of a file, without its line end; false when the file cannot be opened.
bool ReadPageFileLine(const std::string& path, std::string* line) {
  // Binary mode, so that CR and 0x1A reach the loop below as they stand in the file.
  FILE* f = vn::OpenFile(path.c_str(), "rb");
  if (!f) return false;
  line->clear();
  // The length is tested before the read, so no byte is taken beyond the limit. `c` is an int to
  // keep EOF apart from the byte 0xFF.
  for (int c; line->size() < kPageLineMax && (c = std::fgetc(f)) != EOF;) {
    // 0x1A, the old DOS end-of-file character, ends the line as a newline does.
    if (c == '\n' || c == 0x1A) break;
    line->push_back(static_cast<char>(c));
  }
  std::fclose(f);
  return true;
}

}  // namespace

CMarkMyPageDlg::CMarkMyPageDlg(MarkLib* lib, QWidget* parent)
    : vn::CDialog(IDD_MARK_MY_PAGE, parent), m_lib(lib ? lib : GetMarkLib()) {}

// Below 1000 the label is the number alone, with at least two digits, and the name is ignored: 7
// gives "07" and 250 gives "250". From 1000 on the name follows a space, and a null name counts as
// empty.
std::string CMarkMyPageDlg::MarkLabel(int code, const char* name) {
  char text[32];
  if (code < 100) {
    std::snprintf(text, sizeof text, "%02d", code);
  } else if (code >= 1000) {
    std::snprintf(text, sizeof text, "%d ", code);
    return text + std::string(name ? name : "");
  } else {
    std::snprintf(text, sizeof text, "%03d", code);
  }
  return text;
}

// Codes 5 and 12 give "MyPage=5,12" and the line end; an empty page still gives "MyPage=", without
// a comma.
std::string CMarkMyPageDlg::PageFileText(const std::vector<MarkEntry>& page) {
  std::string text = "MyPage=";
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(page[i].code);
  }
  text += "\r\n";
  return text;
}

void CMarkMyPageDlg::CreateControls() {
  setWindowTitle(vn::ToQString("マイページ編集"_sj));
  auto* top = new QHBoxLayout(this);

  auto* setBox = new QGroupBox(vn::ToQString("記号セット"_sj), this);
  auto* setLayout = new QVBoxLayout(setBox);
  // The group knows its buttons by set index, the dialog by control id: set 3 is control 1304.
  m_sets = MakeMarkSetButtons(this, IDC_MY_PAGE_SET_FIRST, kSetCount, setBox, setLayout);
  setLayout->addStretch();
  top->addWidget(setBox);

  auto* right = new QVBoxLayout;
  m_setList = MakeMarkPageList(this);
  RegisterControl(IDC_MY_PAGE_SET_LIST, m_setList);
  right->addWidget(m_setList);
  auto* buttons = new QGridLayout;
  const struct {
    int id;
    const char* text;
    void (CMarkMyPageDlg::*handler)();
  } kButtons[] = {{IDC_MY_PAGE_LOAD, "マイページの読込"_sj, &CMarkMyPageDlg::OnLoad},
                  {IDC_MY_PAGE_SAVE, "マイページの保存"_sj, &CMarkMyPageDlg::OnSave},
                  {IDC_MY_PAGE_ADD, "マイページへ追加"_sj, &CMarkMyPageDlg::OnAdd},
                  {IDC_MY_PAGE_REMOVE, "マイページから削除"_sj, &CMarkMyPageDlg::OnRemove}};
  int column = 0;
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    RegisterControl(b.id, button);
    buttons->addWidget(button, 0, column++);
    // The handler is copied into the lambda because `b` refers to a local array that is gone by
    // the time a button is clicked.
    connect(button, &QPushButton::clicked, this, [this, handler = b.handler] { (this->*handler)(); });
  }
  right->addLayout(buttons);
  right->addWidget(new QLabel(vn::ToQString("マイページ"_sj), this));
  m_pageList = MakeMarkPageList(this);
  RegisterControl(IDC_MY_PAGE_LIST, m_pageList);
  right->addWidget(m_pageList);
  right->addWidget(CreateOkCancelButtons());
  top->addLayout(right);

  // idClicked comes from clicks and not from setChecked, so OnInitDialog has to fill the set list
  // itself after checking a button.
  connect(m_sets, &QButtonGroup::idClicked, this, [this](int set) { OnSetClicked(set); });
}

bool CMarkMyPageDlg::OnInitDialog() {
  // A second try, for a dialog constructed while GetMarkLib still gave nothing.
  if (!m_lib) m_lib = GetMarkLib();
  m_markSet = -1;
  m_page.clear();
  int pageCount = 0;
  const MarkEntry* page = m_lib ? m_lib->GetCategoryTable(MarkLib::kMyPageCategory, &pageCount) : nullptr;
  int lastCode = 0;
  if (page && pageCount > 0) {
    // The last mark of the page decides which set opens and which of its items is preselected.
    lastCode = page[pageCount - 1].code;
    const int set = m_lib->FindMark(lastCode);
    // The editor offers the first 14 sets only.
    if (set >= 0 && set < kSetCount) m_markSet = set;
  }
  if (m_markSet >= 0) {
    m_sets->button(m_markSet)->setChecked(true);
  } else if (QAbstractButton* checked = m_sets->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for a moment. A button left checked would be picked up by FillSetList as the chosen set.
    m_sets->setExclusive(false);
    checked->setChecked(false);
    m_sets->setExclusive(true);
  }
  // Needed here because FillSetList returns before its own clear when no set is chosen.
  m_setList->clear();
  FillSetList();
  for (int row = 0; m_markSet >= 0 && row < m_setList->count(); ++row) {
    QListWidgetItem* item = m_setList->item(row);
    if (item->data(Qt::UserRole).toInt() != lastCode) continue;
    m_setList->setCurrentItem(item);
    item->setSelected(true);
    m_setList->scrollToItem(item);
    break;
  }
  // Copied without AddMark's checks, so an entry it would refuse still stays on the page when OK
  // writes the page back.
  for (int i = 0; i < pageCount; ++i) m_page.push_back(page[i]);
  FillPageList();
  return true;
}

bool CMarkMyPageDlg::AddMark(int code) {
  // Room is checked before the code is looked up. A code that is already on the page is accepted
  // again. Only m_page changes here, so the caller refreshes the list with FillPageList.
  if (!m_lib || static_cast<int>(m_page.size()) >= MarkLib::kMyPageMax) return false;
  // The name by the code: the library's index of a style mark or a special set's code counts in a table of
  // its own.
  if (m_lib->FindMark(code) < 0 || !m_lib->FindMarkDib(code)) return false;
  m_page.push_back(MarkEntry{code, m_lib->GetMarkName(code)});
  return true;
}

void CMarkMyPageDlg::FillSetList() {
  // The checked button decides, and m_markSet follows it; OnSetClicked relies on this and does not
  // store the set itself.
  const int checked = m_sets->checkedId();
  if (checked >= 0) m_markSet = checked;
  if (!m_lib || m_markSet < 0) return;
  const CImageList* images = m_lib->GetImageList(m_markSet);
  if (!images || !images->IsCreated()) return;
  int count = 0;
  const MarkEntry* table = m_lib->GetCategoryTable(m_markSet, &count);
  m_setList->clear();
  // The shorter of the two bounds the loop: 40 pictures and 38 table entries give 38 items, and a
  // missing table gives none.
  const int n = std::min(images->GetImageCount(), table ? count : 0);
  for (int i = 0; i < n; ++i) {
    auto* item = new QListWidgetItem(vn::ToQString(MarkLabel(table[i].code, table[i].name)));
    if (const CBitmap* picture = images->GetImage(i)) item->setIcon(MarkListIcon(*picture, MarkLib::kMaskColour));
    item->setData(Qt::UserRole, table[i].code);
    m_setList->addItem(item);
  }
}

void CMarkMyPageDlg::FillPageList() {
  m_pageList->clear();
  for (const MarkEntry& e : m_page) {
    auto* item = new QListWidgetItem(vn::ToQString(MarkLabel(e.code, e.name)));
    // The page mixes marks of different sets, so the picture is looked up by code; a mark without
    // one is listed by its label alone.
    if (const CBitmap* picture = m_lib ? m_lib->FindMarkDib(e.code) : nullptr) {
      item->setIcon(MarkListIcon(*picture, MarkLib::kMaskColour));
    }
    item->setData(Qt::UserRole, e.code);
    m_pageList->addItem(item);
  }
}

void CMarkMyPageDlg::OnSetClicked(int set) {
  // m_markSet still holds the previous set here. A click on the button already checked returns, so
  // the list keeps its selection.
  if (set == m_markSet) return;
  FillSetList();
}

void CMarkMyPageDlg::OnAdd() {
  std::vector<int> codes;
  // Walking the rows appends the marks in list order, whatever order they were selected in.
  for (int row = 0; row < m_setList->count(); ++row) {
    if (m_setList->item(row)->isSelected()) codes.push_back(m_setList->item(row)->data(Qt::UserRole).toInt());
  }
  if (codes.empty()) {
    vn::AfxMessageBox("マイページへ追加する記号を選択して下さい。"_sj);
    return;
  }
  // All or nothing: a page that would pass its limit takes none of them.
  if (m_page.size() + codes.size() > static_cast<std::size_t>(MarkLib::kMyPageMax)) {
    vn::AfxMessageBox(std::string("マイページに登録できる記号は "_sj) + std::to_string(MarkLib::kMyPageMax) +
                     " 個までです。"_sj);
    return;
  }
  // AddMark may still refuse a single code; the others are added all the same.
  for (int code : codes) AddMark(code);
  FillPageList();
}

void CMarkMyPageDlg::OnRemove() {
  std::vector<int> codes;
  for (int row = 0; row < m_pageList->count(); ++row) {
    if (m_pageList->item(row)->isSelected()) codes.push_back(m_pageList->item(row)->data(Qt::UserRole).toInt());
  }
  if (codes.empty()) {
    vn::AfxMessageBox("マイページから削除する記号を選択して下さい。"_sj);
    return;
  }
  // One entry goes per selected row. The break keeps further entries of the same code and leaves
  // the loop before the erased iterator would be used again.
  for (int code : codes) {
    for (auto it = m_page.begin(); it != m_page.end(); ++it) {
      if (it->code != code) continue;
      m_page.erase(it);
      break;
    }
  }
  FillPageList();
}

void CMarkMyPageDlg::OnLoad() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = "マイページファイルの選択"_sj;
  request.filter = PageFileFilter();
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  const std::string& path = result.paths.front();
  std::string line;
  if (!ReadPageFileLine(path, &line)) {
    ShowFileError(FR_CANNOT_OPEN, path.c_str());
    return;
  }
  std::vector<MarkEntry> entries;
  // Parsed into a separate vector first, so a line that is not accepted leaves the edited page as
  // it was.
  if (!m_lib || !m_lib->ParseMyPageLine(line.c_str(), &entries)) return;
  m_page.clear();
  // Only the codes are used: AddMark takes the names from the library and drops entries once the
  // page is full.
  for (const MarkEntry& e : entries) AddMark(e.code);
  FillPageList();
}

void CMarkMyPageDlg::OnSave() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.title = "マイページファイルの保存"_sj;
  request.filter = PageFileFilter();
  request.defaultExt = "txt";
  request.overwritePrompt = true;
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  const std::string& path = result.paths.front();
  // The edited copy is saved, including changes not yet confirmed with OK.
  const std::string text = PageFileText(m_page);
  vn::AtomicFileWriter writer(path.c_str());
  // File() is tested before the write, and a short write counts as failed, in which case Commit is
  // not reached.
  const bool written = writer.File() && std::fwrite(text.data(), 1, text.size(), writer.File()) == text.size();
  // A write or close that failed leaves the old file and is reported as one that could not be created.
  if (!written || !writer.Commit()) ShowFileError(FR_CANNOT_OPEN, path.c_str());
}

void CMarkMyPageDlg::OnOK() {
  // The library gets the page before the base class finishes the dialog. An empty page is passed
  // on with a count of 0.
  if (m_lib) m_lib->SetMyPage(m_page.data(), static_cast<int>(m_page.size()));
  CDialog::OnOK();
}
