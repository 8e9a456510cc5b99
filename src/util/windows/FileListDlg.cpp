/*
 * Shows a list of names and hands back the positions of those to open, not the names themselves.
 * CreateControls builds the widgets, OnInitDialog fills the list from m_names, and the two open
 * handlers write m_result before they end the dialog with IDOK. List row i is m_names[i], so a row
 * number serves as an index into the caller's vector.
 */
#include "util/windows/FileListDlg.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

CFileListDlg::CFileListDlg(const std::string& caption, const std::vector<std::string>& names, QWidget* parent)
    : vn::CDialog(IDD, parent), m_caption(caption), m_names(names) {}

CFileListDlg::~CFileListDlg() = default;

void CFileListDlg::CreateControls() {
  setWindowTitle(vn::ToQString("ファイルを開く"_sj));
  setMinimumSize(200, 100);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* list = new QListWidget(this);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RegisterControl(IDC_LIST, list);
  layout->addWidget(list, 1);
  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(8, 8, 0, 0);
  auto* open = new QPushButton(vn::ToQString("開く"_sj), this);
  auto* openAll = new QPushButton(vn::ToQString("全て開く"_sj), this);
  open->setFixedSize(75, 25);
  openAll->setFixedSize(75, 25);
  RegisterControl(IDC_OPEN, open);
  RegisterControl(IDC_OPEN_ALL, openAll);
  buttons->addWidget(open);
  buttons->addWidget(openAll);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(open, &QPushButton::clicked, this, [this] { OnOpen(); });
  connect(openAll, &QPushButton::clicked, this, [this] { OnOpenAll(); });
  // A selection change enables the button and nothing disables it again, so OnOpen can still run
  // with an empty selection and tests for that.
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { EnableDlgItem(IDC_OPEN, true); });
}

bool CFileListDlg::OnInitDialog() {
  resize(350, 400);
  // An empty caption keeps the title that CreateControls has set.
  if (!m_caption.empty()) setWindowTitle(vn::ToQString(m_caption));
  EnableDlgItem(IDC_OPEN, false);
  auto* list = Item<QListWidget>(IDC_LIST);
  list->clear();
  for (const std::string& name : m_names) list->addItem(vn::ToQString(name));
  m_result.clear();
  return true;
}

void CFileListDlg::OnOpen() {
  auto* list = Item<QListWidget>(IDC_LIST);
  std::vector<int> picked;
  // Going through the rows from the top gives ascending indexes whatever the order of the clicks:
  // row 3 picked before row 1 gives {1, 3}.
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) picked.push_back(i);
  }
  if (picked.empty()) return;
  m_result = std::move(picked);
  EndDialog(vn::IDOK);
}

void CFileListDlg::OnOpenAll() {
  m_result.clear();
  for (int i = 0; i < static_cast<int>(m_names.size()); ++i) m_result.push_back(i);
  EndDialog(vn::IDOK);
}

void CFileListDlg::OnCancel() {
  m_result.clear();
  vn::CDialog::OnCancel();
}
