/*
 * Runs the legend editor and the smaller editor for one legend item. The legend editor works on
 * the live legend: title, fonts, colours and list changes go to it at once, and the list is then
 * refilled from it. The item editor works on its own members and writes to the caller's item only
 * on OK, so a cancelled item leaves no trace. The values last confirmed for each kind of item are
 * kept in a file-level array that outlives the dialogs.
 */
#include "gui/decorations/LegendCreateDlg.h"

#include <QComboBox>
#include <QImage>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "gui/decorations/DecorationBehaviour.h"
#include "gui/decorations/LegendDlg.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/FileDialog.h"
#include "styling/LegendLine.h"
#include "util/Messages.h"
#include "view/marks/LegendSwatch.h"
#include "view/marks/MarkLib.h"

namespace {

// Kept in UTF-8 and passed through InternSjis when a file dialog is opened.
constexpr const char* kLegendFileFilterUtf8 = "凡例ファイル (*.txt)|*.txt||";
constexpr int kLegendRowHeight = 21;

// The last values per kind for the whole run: colour, style, boundary colour and style.
struct KindValues {
  COLORREF color;
  int style;
  COLORREF boundaryColor;
  int boundaryStyle;
};
// Indexed by the item kind: point, line, area. The boundary values of the first two rows are not
// used, because OnKind and OnOK touch the boundary for areas only.
constexpr KindValues kFirstKindValues[3] = {
    {RGB(255, 0, 0), 1, 0, 1},
    {RGB(255, 128, 64), 3, 0, 1},
    {RGB(192, 192, 192), 6, RGB(160, 160, 160), 1},
};
// Written by the item editor's OnOK and read by OnKind, so a new item editor still finds the
// values confirmed in an earlier one.
KindValues g_lastValues[3] = {kFirstKindValues[0], kFirstKindValues[1], kFirstKindValues[2]};

// Draws a row from the five values that LegendListBox::Fill stores under Qt::UserRole: kind,
// colour, style, boundary colour, boundary style. Both places must keep this order, since the
// values are read by position.
class LegendRowDelegate : public QStyledItemDelegate {
 public:
  explicit LegendRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kLegendRowHeight);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.base());
    const QVariant data = index.data(Qt::UserRole);
    if (!data.isValid()) return;
    Legend item;
    item.kind = data.toList().value(0).toInt();
    item.color = data.toList().value(1).toUInt();
    item.style = data.toList().value(2).toInt();
    item.boundaryColor = data.toList().value(3).toUInt();
    item.boundaryStyle = data.toList().value(4).toInt();
    // Lines get a sample twice as wide. With the row starting at 0, the text begins at 52 for a
    // line and at 31 for the other kinds; the 17 pixel high sample leaves 2 pixels free above and
    // below in the 21 pixel row.
    const int swatch = item.kind == LEGEND_LINE ? 42 : 21;
    {
      CBitmap bitmap;
      // If the bitmap cannot be created, the row is still drawn with its text but without the
      // sample.
      if (bitmap.CreateColor(swatch, 17)) {
        CDC dc;
        dc.CreateCompatibleDC();
        dc.SelectObject(&bitmap);
        const QColor base = option.palette.base().color();
        dc.FillSolidRect(RECT{0, 0, swatch, 17}, RGB(base.red(), base.green(), base.blue()));
        DrawLegendSwatch(&dc, item, RECT{0, 0, swatch, 17});
        // The bitmap is taken out of the DC before its image is handed to the painter.
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        painter->drawImage(r.left() + 4, r.top() + 2, bitmap.Image());
      }
    }
    const QRect textRect(QPoint(r.left() + swatch + 10, r.top() + 2), QPoint(r.right() - 2, r.bottom() - 2));
    painter->setPen(option.palette.text().color());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    textRect.width()));
    // The selection is laid over the finished row at a quarter of full opacity (64 of 255), so the
    // sample's colours stay recognisable in a selected row.
    if (option.state & QStyle::State_Selected) {
      QColor cover = option.palette.highlight().color();
      cover.setAlpha(64);
      painter->fillRect(r, cover);
    }
  }
};

}  // namespace

// ---- Item list ---------------------------------------------------------------------------------------------

LegendListBox::LegendListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setItemDelegate(new LegendRowDelegate(this));
}

// Replaces all rows. A `select` outside the new rows, such as -1, leaves the list without a chosen
// row; a valid one raises currentRowChanged, which the legend editor uses to enable its item
// buttons.
void LegendListBox::Fill(const std::vector<Legend>& items, int select) {
  clear();
  for (const Legend& item : items) {
    auto* row = new QListWidgetItem(vn::ToQString(item.text));
    row->setData(Qt::UserRole, QVariantList{item.kind, static_cast<uint>(item.color), item.style,
                                            static_cast<uint>(item.boundaryColor), item.boundaryStyle});
    addItem(row);
  }
  if (select >= 0 && select < count()) setCurrentRow(select);
}

// ---- Legend editor -----------------------------------------------------------------------------------------

CLegendCreateDlg::CLegendCreateDlg(CLegendDlg& legend, QWidget* parent) : vn::CDialog(IDD, parent), m_legend(legend) {
  setWindowTitle(vn::ToQString("凡例"_sj));
}

// Every control has to be registered before the connections at the end look it up by its id.
void CLegendCreateDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(vn::ToQString(text), this);
    // Push buttons in a QDialog are auto-default from the start, so Enter in the title field could
    // press one of these instead of OK.
    b->setAutoDefault(false);
    RegisterControl(id, b);
    return b;
  };
  auto colour = [this](int id) {
    auto* c = new ColorButton(this);
    c->setAutoDefault(false);
    RegisterControl(id, c);
    connect(c, &ColorButton::colorChanged, this, [this] { OnColorsChanged(); });
    return c;
  };
  auto* titleBox = new QGroupBox(vn::ToQString("タイトル"_sj), this);
  auto* titleRow = new QHBoxLayout(titleBox);
  auto* title = new QLineEdit(this);
  RegisterControl(IDC_TITLE, title);
  titleRow->addWidget(title);
  titleRow->addWidget(button(IDC_TITLE_FONT, "フォント"_sj));
  titleRow->addWidget(new QLabel(vn::ToQString("色"_sj), this));
  titleRow->addWidget(colour(IDC_TITLE_COLOR));
  top->addWidget(titleBox);

  auto* middle = new QHBoxLayout;
  top->addLayout(middle);
  m_list = new LegendListBox(this);
  RegisterControl(IDC_LIST, m_list);
  middle->addWidget(m_list);
  auto* buttons = new QVBoxLayout;
  middle->addLayout(buttons);
  // The table holds plain literals, which InternSjis turns into the same form as the captions
  // written with the _sj suffix.
  for (auto [id, text] : {std::pair{IDC_ADD, "追加"}, {IDC_DELETE, "削除"}, {IDC_CHANGE, "変更"}, {IDC_UP, "上へ"},
                          {IDC_DOWN, "下へ"}}) {
    buttons->addWidget(button(id, vn::InternSjis(text, std::strlen(text))));
  }
  auto* items = new QHBoxLayout;
  top->addLayout(items);
  items->addWidget(button(IDC_ITEM_FONT, "フォント"_sj));
  items->addWidget(new QLabel(vn::ToQString("色"_sj), this));
  items->addWidget(colour(IDC_ITEM_COLOR));
  items->addWidget(new QLabel(vn::ToQString("背景の色"_sj), this));
  items->addWidget(colour(IDC_BACK_COLOR));
  auto* files = new QHBoxLayout;
  top->addLayout(files);
  files->addWidget(button(IDC_LOAD, "凡例の読込"_sj));
  files->addWidget(button(IDC_SAVE, "凡例の保存"_sj));
  top->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));

  // LoadFromLegend sets this field too; the flag keeps that from being written back to the legend
  // as if it had been typed.
  connect(title, &QLineEdit::textChanged, this, [this] {
    if (!m_loading) m_legend.SetTitle(GetDlgItemText(IDC_TITLE));
  });
  connect(Item<QPushButton>(IDC_TITLE_FONT), &QPushButton::clicked, this, [this] { OnFont(true); });
  connect(Item<QPushButton>(IDC_ITEM_FONT), &QPushButton::clicked, this, [this] { OnFont(false); });
  connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] {
    if (Selected() < 0) return;
    m_legend.DeleteItem(Selected());
    // Nothing is selected after a deletion, so the next one needs a new choice in the list.
    FillList(-1);
  });
  // Shared by the button and the double click. The list is refilled only when EditItem reports a
  // change, with the same row selected again.
  auto change = [this] {
    const int at = Selected();
    if (at < 0) return;
    if (m_legend.EditItem(at, m_template)) FillList(at);
  };
  connect(Item<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this, change);
  connect(m_list, &QListWidget::itemDoubleClicked, this, change);
  connect(Item<QPushButton>(IDC_UP), &QPushButton::clicked, this, [this] {
    const int at = Selected();
    if (at <= 0) return;
    m_legend.MoveItemUp(at);
    // The selection follows the item to its new row, so repeated clicks keep moving the same item.
    FillList(at - 1);
  });
  connect(Item<QPushButton>(IDC_DOWN), &QPushButton::clicked, this, [this] {
    const int at = Selected();
    // The last row cannot go down: with 3 items, row 2 is refused because 2 + 1 is not below 3.
    if (at < 0 || at + 1 >= static_cast<int>(m_legend.Items().size())) return;
    m_legend.MoveItemDown(at);
    FillList(at + 1);
  });
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row of -1 means that no row is current, as when the list is cleared for refilling.
    // Disabling the buttons is left to FillList, which knows whether a row will be selected again.
    if (row < 0) return;
    for (int id : {IDC_DELETE, IDC_CHANGE, IDC_UP, IDC_DOWN}) EnableDlgItem(id, true);
  });
  connect(Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
  connect(Item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
}

bool CLegendCreateDlg::OnInitDialog() {
  LoadFromLegend();
  return true;
}

int CLegendCreateDlg::Selected() const { return m_list->currentRow(); }

// Brings all controls into line with the legend, at the start and after a file has been loaded.
// The font buttons show the face name as their caption.
void CLegendCreateDlg::LoadFromLegend() {
  // A colour signal during the filling would make OnColorsChanged store all three buttons,
  // including those that still hold old colours.
  m_loading = true;
  SetDlgItemText(IDC_TITLE, m_legend.Title());
  SetDlgItemText(IDC_TITLE_FONT, m_legend.TitleFont().lf.lfFaceName);
  SetDlgItemText(IDC_ITEM_FONT, m_legend.ItemFont().lf.lfFaceName);
  Item<ColorButton>(IDC_TITLE_COLOR)->SetColor(m_legend.TitleFont().color);
  Item<ColorButton>(IDC_ITEM_COLOR)->SetColor(m_legend.ItemFont().color);
  Item<ColorButton>(IDC_BACK_COLOR)->SetColor(m_legend.ItemFont().backColor);
  m_loading = false;
  FillList(-1);
}

void CLegendCreateDlg::FillList(int select) {
  m_list->Fill(m_legend.Items(), select);
  if (select < 0) {
    for (int id : {IDC_DELETE, IDC_CHANGE, IDC_UP, IDC_DOWN}) EnableDlgItem(id, false);
  }
}

// Stores all three colours whichever button changed. The records start as copies of the legend's
// own, so the typeface and the other font values are kept.
void CLegendCreateDlg::OnColorsChanged() {
  if (m_loading) return;
  FontRecord title = m_legend.TitleFont();
  title.color = Item<ColorButton>(IDC_TITLE_COLOR)->GetColor();
  FontRecord item = m_legend.ItemFont();
  item.color = Item<ColorButton>(IDC_ITEM_COLOR)->GetColor();
  item.backColor = Item<ColorButton>(IDC_BACK_COLOR)->GetColor();
  m_legend.SetTitleFont(title);
  m_legend.SetItemFont(item);
}

// The chooser works on the logical font inside a copy of the record, so the colours survive and a
// cancelled choice changes nothing.
void CLegendCreateDlg::OnFont(bool title) {
  FontRecord font = title ? m_legend.TitleFont() : m_legend.ItemFont();
  if (!ChooseDecorationFont(font.lf, this)) return;
  if (title) m_legend.SetTitleFont(font);
  else m_legend.SetItemFont(font);
  SetDlgItemText(title ? IDC_TITLE_FONT : IDC_ITEM_FONT, font.lf.lfFaceName);
}

// The limit is checked before the item editor opens, so no input is lost to a full legend.
void CLegendCreateDlg::OnAdd() {
  if (static_cast<int>(m_legend.Items().size()) >= kMaxItems) {
    vn::AfxMessageBox("１つの凡例に65項目以上は作成できません。"_sj);
    return;
  }
  // A new item starts from the one added last in this dialog. The editor gets a copy, and the
  // template is replaced only after OK.
  Legend item = m_template;
  CLegendItemDlg dialog(item, this);
  if (dialog.DoModal() != vn::IDOK) return;
  // The row that was selected stays selected by its number; the new item is not selected. With no
  // selection this is -1, and FillList disables the item buttons.
  const int keep = Selected();
  m_legend.AddItem(item);
  FillList(keep);
  m_template = item;
}

// Any read failure is shown as a file that cannot be opened. When ReadLegendLine returns 0, the
// legend and the controls stay as they are; otherwise the line is applied to the live legend and
// the controls are filled again.
void CLegendCreateDlg::LoadFile(const char* path) {
  std::string key;
  std::string value;
  const FileResult result = ReadLegendFileLine(path, key, value);
  if (result != FR_SUCCESS) {
    ShowFileError(FR_CANNOT_OPEN, path);
    return;
  }
  LegendLineData line;
  if (ReadLegendLine(key, value, line) == 0) return;
  m_legend.ApplyLine(line);
  LoadFromLegend();
}

// Writes the legend as one line under the key "Legend2". Line ends at its tail are cut off before
// it goes to WriteLegendFile. Unlike in LoadFile, the message shows the actual result of the
// failure.
bool CLegendCreateDlg::SaveFile(const char* path) {
  std::string line = m_legend.WriteLine("Legend2");
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  const FileResult result = WriteLegendFile(path, line);
  if (result == FR_SUCCESS) return true;
  ShowFileError(result, path);
  return false;
}

void CLegendCreateDlg::OnLoad() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = "凡例ファイルの選択"_sj;
  request.filter = vn::InternSjis(kLegendFileFilterUtf8, std::strlen(kLegendFileFilterUtf8));
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  LoadFile(result.paths.front().c_str());
}

void CLegendCreateDlg::OnSave() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.title = "凡例ファイルの保存"_sj;
  request.filter = vn::InternSjis(kLegendFileFilterUtf8, std::strlen(kLegendFileFilterUtf8));
  request.defaultExt = "txt";
  request.overwritePrompt = true;
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SaveFile(result.paths.front().c_str());
}

// A legend without items is refused and the dialog stays open; it can still be left with Cancel.
void CLegendCreateDlg::OnOK() {
  if (m_legend.Items().empty()) {
    vn::AfxMessageBox("凡例項目を入力して下さい。"_sj);
    return;
  }
  vn::CDialog::OnOK();
}

// ---- Item editor -------------------------------------------------------------------------------------------

void CLegendItemDlg::ResetLastValues() {
  for (int k = 0; k < 3; ++k) g_lastValues[k] = kFirstKindValues[k];
}

// The item is held by reference and must outlive the dialog.
CLegendItemDlg::CLegendItemDlg(Legend& item, QWidget* parent) : vn::CDialog(IDD, parent), m_item(item) {
  setWindowTitle(vn::ToQString("凡例項目"_sj));
}

void CLegendItemDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto* kinds = new QGroupBox(vn::ToQString("データの種類"_sj), this);
  auto* kindRow = new QHBoxLayout(kinds);
  const struct {
    int id;
    const char* text;
  } radios[] = {{IDC_POINT, "点"}, {IDC_LINE, "線"}, {IDC_AREA, "面"}};
  // The loop index is also the item kind and the index into g_lastValues, so the order of the
  // radio buttons matters. The clicked signal comes from the user only; the check marks set by
  // UpdateControls do not call OnKind again.
  for (int k = 0; k < 3; ++k) {
    auto* r = new QRadioButton(QString::fromUtf8(radios[k].text), this);
    RegisterControl(radios[k].id, r);
    kindRow->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this, k] { OnKind(k); });
  }
  top->addWidget(kinds);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  auto* label = new QLabel(this);
  RegisterControl(IDC_STYLE_LABEL, label);
  grid->addWidget(label, 0, 0);
  auto* colour = new ColorButton(this);
  colour->setAutoDefault(false);
  RegisterControl(IDC_COLOR, colour);
  grid->addWidget(colour, 0, 1);
  auto* mark = new MarkButton(GetMarkLib(), this);
  mark->setAutoDefault(false);
  RegisterControl(IDC_MARK, mark);
  grid->addWidget(mark, 0, 2);
  // The style is stored before the update, because UpdateControls decides from it whether the
  // colour can be changed.
  connect(mark, &MarkButton::markChanged, this, [this](int code) {
    m_style = code;
    UpdateControls();
  });
  auto* style = new QComboBox(this);
  RegisterControl(IDC_STYLE, style);
  grid->addWidget(style, 0, 3);
  auto* boundaryLabel = new QLabel(vn::ToQString("境界線"_sj), this);
  RegisterControl(IDC_BOUNDARY_LABEL, boundaryLabel);
  grid->addWidget(boundaryLabel, 1, 0);
  auto* boundaryColour = new ColorButton(this);
  boundaryColour->setAutoDefault(false);
  RegisterControl(IDC_BOUNDARY_COLOR, boundaryColour);
  grid->addWidget(boundaryColour, 1, 1);
  auto* boundary = new QComboBox(this);
  RegisterControl(IDC_BOUNDARY, boundary);
  grid->addWidget(boundary, 1, 3);
  auto* nameRow = new QHBoxLayout;
  top->addLayout(nameRow);
  nameRow->addWidget(new QLabel(vn::ToQString("項目名"_sj), this));
  auto* name = new QLineEdit(this);
  RegisterControl(IDC_NAME, name);
  nameRow->addWidget(name);
  top->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CLegendItemDlg::OnInitDialog() {
  SetDlgItemText(IDC_NAME, m_item.text);
  // The kind is later used as an index into g_lastValues, so a value outside 0 to 2 is moved to
  // the nearer end: 5 becomes 2 and -1 becomes 0.
  m_kind = std::clamp(m_item.kind, 0, 2);
  m_color = m_item.color;
  m_style = m_item.style;
  m_boundaryColor = m_item.boundaryColor;
  m_boundaryStyle = m_item.boundaryStyle;
  UpdateControls();
  return true;
}

// Shows the controls that fit the current kind and fills them from the members. Point styles are
// mark codes, line styles are the data of a combo entry and area styles are the position in the
// combo; OnOK reads them back in the same way.
void CLegendItemDlg::UpdateControls() {
  CheckDlgButton(IDC_POINT, m_kind == LEGEND_POINT);
  CheckDlgButton(IDC_LINE, m_kind == LEGEND_LINE);
  CheckDlgButton(IDC_AREA, m_kind == LEGEND_AREA);
  ShowDlgItem(IDC_MARK, m_kind == LEGEND_POINT);
  ShowDlgItem(IDC_STYLE, m_kind != LEGEND_POINT);
  for (int id : {IDC_BOUNDARY_LABEL, IDC_BOUNDARY_COLOR, IDC_BOUNDARY}) ShowDlgItem(id, m_kind == LEGEND_AREA);
  auto* colour = Item<ColorButton>(IDC_COLOR);
  colour->SetColor(m_color);
  colour->setEnabled(true);
  auto* style = Item<QComboBox>(IDC_STYLE);
  style->clear();
  if (m_kind == LEGEND_POINT) {
    SetDlgItemText(IDC_STYLE_LABEL, "記号"_sj);
    Item<MarkButton>(IDC_MARK)->SetMarkCode(m_style);
    // A drawn map symbol has its own colour.
    if (IsVectorMark(m_style)) {
      // Only the button takes the symbol's colour; m_color keeps the earlier one, which returns
      // with the next ordinary mark. OnOK reads the button, so the item is stored with the
      // symbol's colour.
      colour->SetColor(VectorMarkDefaultColor(m_style));
      colour->setEnabled(false);
    }
  } else if (m_kind == LEGEND_LINE) {
    SetDlgItemText(IDC_STYLE_LABEL, "線種"_sj);
    style->setFixedWidth(112);
    ComboLineStd().FillCombo(style);
    // findData gives -1 for a style that is not in the list, and the first entry is chosen
    // instead.
    style->setCurrentIndex(std::max(0, style->findData(m_style)));
  } else {
    SetDlgItemText(IDC_STYLE_LABEL, "塗り"_sj);
    style->setFixedWidth(86);
    ComboBrush().FillCombo(style);
    // Here the style is the position itself, so a number outside the list falls back to the first
    // entry.
    style->setCurrentIndex(m_style >= 0 && m_style < style->count() ? m_style : 0);
    auto* boundary = Item<QComboBox>(IDC_BOUNDARY);
    boundary->clear();
    ComboLinePol().FillCombo(boundary);
    boundary->setCurrentIndex(m_boundaryStyle >= 0 && m_boundaryStyle < boundary->count() ? m_boundaryStyle : 0);
    Item<ColorButton>(IDC_BOUNDARY_COLOR)->SetColor(m_boundaryColor);
  }
}

// Takes the colour and style last confirmed for the new kind. Before any OK, going from point to
// line gives RGB(255, 128, 64) and style 3. Clicking the current kind again returns early and so
// does not reset the values being edited.
void CLegendItemDlg::OnKind(int kind) {
  if (kind == m_kind) return;
  m_kind = kind;
  const KindValues& last = g_lastValues[kind];
  m_color = last.color;
  m_style = last.style;
  if (kind == LEGEND_AREA) {
    m_boundaryColor = last.boundaryColor;
    m_boundaryStyle = last.boundaryStyle;
  }
  UpdateControls();
}

// Checks the name first, so a refused OK has written nothing to the item. For points and lines the
// item's boundary values stay as they were.
void CLegendItemDlg::OnOK() {
  const std::string name = GetDlgItemText(IDC_NAME);
  if (name.empty()) {
    vn::AfxMessageBox("項目名を入力して下さい。"_sj);
    return;
  }
  m_item.text = name;
  m_item.kind = m_kind;
  m_item.color = Item<ColorButton>(IDC_COLOR)->GetColor();
  auto* style = Item<QComboBox>(IDC_STYLE);
  if (m_kind == LEGEND_POINT) {
    m_item.style = Item<MarkButton>(IDC_MARK)->MarkCode();
  } else if (m_kind == LEGEND_LINE) {
    // Without a current entry there is no data to read, and the line gets style 1.
    m_item.style = style->currentIndex() >= 0 ? style->currentData().toInt() : 1;
  } else {
    m_item.style = style->currentIndex();
    m_item.boundaryStyle = Item<QComboBox>(IDC_BOUNDARY)->currentIndex();
    m_item.boundaryColor = Item<ColorButton>(IDC_BOUNDARY_COLOR)->GetColor();
  }
  // Remembered on OK only: values set for a kind and then left by switching to another are not
  // kept.
  KindValues& last = g_lastValues[m_kind];
  last.color = m_item.color;
  last.style = m_item.style;
  if (m_kind == LEGEND_AREA) {
    last.boundaryColor = m_item.boundaryColor;
    last.boundaryStyle = m_item.boundaryStyle;
  }
  vn::CDialog::OnOK();
}
