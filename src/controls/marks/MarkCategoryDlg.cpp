/*
 * Lets the user pick a point mark from sets chosen by radio buttons. A button's id in the group is
 * its set number, so the checked id leads straight to the library's image list and table for that
 * set. FillMarkList turns these into rows that carry the mark code as item data, and TakeSelection
 * reads the code back from there. The code to start from must be set before the dialog runs,
 * because OnInitDialog uses it to choose the set and the row; after OK the same member holds the
 * choice.
 */
#include "controls/marks/MarkCategoryDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "controls/marks/MarkMyPageDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "view/marks/MarkLib.h"

namespace {

// The position in the table is the set number, so the order must match the library's categories. A
// number outside the range gives an empty caption.
const char* MarkSetCaption(int set) {
  static const char* const kCaptions[MarkLib::kCategoryCount] = {
      "VeldeNoka",         "公共"_sj,        "交通"_sj,         "観光・スポーツ"_sj, "商業"_sj, "動物"_sj,
      "植物"_sj,           "その他"_sj,      "地域安全"_sj,     "バリアフリー"_sj,   "防災"_sj, "ウォーキング"_sj,
      "基本図（建物）"_sj, "基本図（その他）"_sj, "施設"_sj,   "車道等"_sj,         "歩道"_sj, "マイページ"_sj};
  return set >= 0 && set < MarkLib::kCategoryCount ? kCaptions[set] : "";
}

}  // namespace

QIcon MarkListIcon(const CBitmap& picture, COLORREF mask) {
  // The loop below reads each pixel as one 32-bit QRgb, which needs this format.
  QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
  // COLORREF and QRgb hold red and blue in opposite places, so the mask is rebuilt from its
  // components.
  const QRgb masked = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Compares colour without alpha; zero makes the pixel fully transparent.
      if ((line[x] & 0xFFFFFF) == (masked & 0xFFFFFF)) line[x] = 0;
    }
  }
  return QIcon(QPixmap::fromImage(image));
}

// Makes the buttons for sets 0 to count - 1 and registers them under consecutive control ids from
// firstId, which must be free for all of them. Later sets can still be added to the returned
// group, which `dlg` owns.
QButtonGroup* MakeMarkSetButtons(vn::CDialog* dlg, int firstId, int count, QGroupBox* box, QLayout* layout) {
  auto* group = new QButtonGroup(dlg);
  group->setExclusive(true);
  for (int set = 0; set < count; ++set) {
    auto* radio = new QRadioButton(vn::ToQString(MarkSetCaption(set)), box);
    group->addButton(radio, set);
    dlg->RegisterControl(firstId + set, radio);
    layout->addWidget(radio);
  }
  return group;
}

CMarkCategoryDlg::CMarkCategoryDlg(MarkLib* lib, QWidget* parent)
    : vn::CDialog(IDD_MARK_CATEGORY, parent), m_lib(lib ? lib : GetMarkLib()) {}

// Codes from 1000 to 10999 are followed by their name, the others stand alone: 5 gives "05", 1200
// with the name "X" gives "1200 X", and 11000 gives "11000". A null name adds nothing after the
// space.
std::string CMarkCategoryDlg::MarkLabel(int code, const char* name) {
  char text[32];
  if (code < 100) {
    std::snprintf(text, sizeof text, "%02d", code);
  } else if (code < 1000) {
    std::snprintf(text, sizeof text, "%03d", code);
  } else if (code > 10999) {
    std::snprintf(text, sizeof text, "%04d", code);
  } else {
    std::snprintf(text, sizeof text, "%d ", code);
    return text + std::string(name ? name : "");
  }
  return text;
}

void CMarkCategoryDlg::CreateControls() {
  setWindowTitle(vn::ToQString("記号の選択"_sj));
  auto* top = new QHBoxLayout(this);

  auto* setBox = new QGroupBox(vn::ToQString("記号セット"_sj), this);
  auto* setLayout = new QVBoxLayout(setBox);
  auto* plain = new QVBoxLayout;
  setLayout->addLayout(plain);
  m_sets = MakeMarkSetButtons(this, IDC_MARK_SET_FIRST, 14, setBox, plain);
  // The park plan sets stand in a group of their own.
  auto* parkBox = new QGroupBox(vn::ToQString("国立公園計画図"_sj), setBox);
  auto* parkLayout = new QVBoxLayout(parkBox);
  parkLayout->addWidget(new QLabel(vn::ToQString("（縮尺1:25000）"_sj), parkBox));
  // Continues the numbering after the 14 buttons above: sets 14 to 16 go into the park box, set 17
  // back into the outer layout.
  for (int set = 14; set < MarkLib::kCategoryCount; ++set) {
    QLayout* into = set < 17 ? static_cast<QLayout*>(parkLayout) : static_cast<QLayout*>(setLayout);
    // The box joins the layout just before the button of set 17, which places it above that
    // button.
    if (set == 17) setLayout->addWidget(parkBox);
    auto* radio = new QRadioButton(vn::ToQString(MarkSetCaption(set)), set < 17 ? static_cast<QWidget*>(parkBox) : setBox);
    m_sets->addButton(radio, set);
    RegisterControl(IDC_MARK_SET_FIRST + set, radio);
    into->addWidget(radio);
  }
  auto* edit = new QPushButton(vn::ToQString("マイページ編集"_sj), setBox);
  RegisterControl(IDC_MARK_EDIT_PAGE, edit);
  setLayout->addWidget(edit);
  setLayout->addStretch();
  top->addWidget(setBox);

  auto* right = new QVBoxLayout;
  m_list = new QListWidget(this);
  m_list->setViewMode(QListView::ListMode);
  m_list->setFlow(QListView::TopToBottom);
  m_list->setWrapping(true);
  m_list->setResizeMode(QListView::Adjust);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setIconSize(QSize(MarkLib::kIconSize, MarkLib::kIconSize));
  m_list->setMinimumSize(520, 380);
  RegisterControl(IDC_MARK_LIST, m_list);
  right->addWidget(m_list);
  right->addWidget(CreateOkCancelButtons());
  top->addLayout(right);

  connect(m_sets, &QButtonGroup::idClicked, this, [this](int set) { OnSetClicked(set); });
  connect(edit, &QPushButton::clicked, this, [this] { OnEditPage(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    // A double click accepts directly, without passing through OnOK and its message.
    if (TakeSelection()) EndDialog(vn::IDOK);
  });
}

bool CMarkCategoryDlg::OnInitDialog() {
  if (!m_lib) m_lib = GetMarkLib();
  m_markSet = 0;
  if (m_lib) {
    // My Page is searched first, so a code on that page opens there even when another set holds it
    // as well. A code found nowhere leaves set 0.
    if (m_lib->FindMyPageIndex(m_markCode) >= 0) {
      m_markSet = MarkLib::kMyPageCategory;
    } else {
      const int set = m_lib->FindMark(m_markCode);
      if (set >= 0) m_markSet = set;
    }
  }
  // Must come before FillMarkList, which takes the set from the checked button. Checking by code
  // doesn't emit idClicked, so the list has to be filled explicitly.
  if (QAbstractButton* radio = m_sets->button(m_markSet)) radio->setChecked(true);
  m_list->clear();
  FillMarkList();
  // The item of the code itself: the library's index of a style mark or a special set's code counts in a
  // table of its own, not in the list shown.
  for (int row = 0; row < m_list->count(); ++row) {
    QListWidgetItem* item = m_list->item(row);
    if (item->data(Qt::UserRole).toInt() != m_markCode) continue;
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
    break;
  }
  return true;
}

// Takes the set from the checked button and stores it in m_markSet, so callers check the button
// first and don't pass a set. Rebuilding the rows also drops the selection.
void CMarkCategoryDlg::FillMarkList() {
  const int checked = m_sets->checkedId();
  if (checked >= 0) m_markSet = checked;
  if (!m_lib) return;
  const CImageList* images = m_lib->GetImageList(m_markSet);
  if (!images || !images->IsCreated()) return;
  int count = 0;
  const MarkEntry* table = m_lib->GetCategoryTable(m_markSet, &count);
  m_list->clear();
  // Stops at the shorter of the two sources: 40 images with 38 table entries give 38 rows, and
  // without a table there are none.
  const int n = std::min(images->GetImageCount(), table ? count : 0);
  for (int i = 0; i < n; ++i) {
    auto* item = new QListWidgetItem(vn::ToQString(MarkLabel(table[i].code, table[i].name)));
    if (const CBitmap* picture = images->GetImage(i)) item->setIcon(MarkListIcon(*picture, MarkLib::kMaskColour));
    item->setData(Qt::UserRole, table[i].code);
    m_list->addItem(item);
  }
}

void CMarkCategoryDlg::OnSetClicked(int set) {
  // m_markSet still holds the set shown before the click, so clicking the same set again keeps the
  // rows and the selection.
  if (set == m_markSet) return;
  FillMarkList();
}

// Without a selection m_markCode keeps its value and the caller decides what follows.
bool CMarkCategoryDlg::TakeSelection() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  if (selected.isEmpty()) return false;
  m_markCode = selected.front()->data(Qt::UserRole).toInt();
  return true;
}

void CMarkCategoryDlg::OnOK() {
  // With nothing selected the message appears and the dialog stays open, because the base OnOK
  // isn't reached.
  if (!TakeSelection()) {
    vn::AfxMessageBox("記号を選択して下さい。"_sj);
    return;
  }
  CDialog::OnOK();
}

void CMarkCategoryDlg::OnEditPage() {
  CMarkMyPageDlg page(m_lib, this);
  // Refills whichever set is checked, so edits to My Page show at once if that is the one on view.
  if (page.DoModal() == vn::IDOK) FillMarkList();
}
