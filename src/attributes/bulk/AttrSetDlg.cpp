// The bulk changes of the selected features' attributes and styles, one dialog per geometry kind.
#include "attributes/bulk/AttrSetDlg.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "attributes/forms/AttrFormTxtDlg.h"
#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "util/Messages.h"
#include "view/marks/MarkLib.h"
#include "view/track/GeomKind.h"

namespace {

// Offset carried by some line style codes. OnInitDialog takes it off before looking the code up in
// the line list.
constexpr int kBulkLineArrow = 1000;
// Stands for "leave this property as it is" in the values handed to the layer; the dialogs start
// from it and replace it only for ticked boxes.
constexpr int kKeep = -1;

// The layer's class decides, not its data. The dialogs use this to leave out "UserID" and to shift
// the item index to match.
bool IsDbfLayer(const Gen& layer) { return dynamic_cast<const GenEx*>(&layer) != nullptr; }

// Like the other Add helpers, registers the widget under its id, because the handlers later reach
// the controls by id and not by pointer.
QCheckBox* AddTick(vn::CDialog& d, QGridLayout* grid, int row, int id, const char* label) {
  auto* box = new QCheckBox(vn::ToQString(label), &d);
  d.RegisterControl(id, box);
  grid->addWidget(box, row, 0);
  return box;
}

QComboBox* AddCombo(vn::CDialog& d, int id) {
  auto* combo = new QComboBox(&d);
  d.RegisterControl(id, combo);
  return combo;
}

ColorButton* AddColour(vn::CDialog& d, int id) {
  auto* colour = new ColorButton(&d);
  // Without this, Enter pressed while the button has the focus would trigger it instead of the
  // dialog's default button.
  colour->setAutoDefault(false);
  d.RegisterControl(id, colour);
  return colour;
}

QLineEdit* AddEdit(vn::CDialog& d, int id) {
  auto* edit = new QLineEdit(&d);
  d.RegisterControl(id, edit);
  return edit;
}

// The caption, and the grid of boxes and inputs under it.
QGridLayout* BeginBulkLayout(vn::CDialog& d, QVBoxLayout*& top) {
  d.setWindowTitle(vn::ToQString("属性情報の一括変更"_sj));
  // Constructed on the dialog, this becomes its layout, so the function may run only once per
  // dialog. The caller gets it back through top to put the OK and Cancel row below the grid.
  top = new QVBoxLayout(&d);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  return grid;
}

// A user's choice in an input ticks its box.
void TickOnChoice(vn::CDialog& d, QComboBox* combo, int box) {
  // Qt emits activated for a user's choice but not for setCurrentIndex, so the presets made while
  // the dialog opens leave the box unticked. With the dialog as context, the connection ends when
  // the dialog is destroyed.
  QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), &d, [&d, box](int) { d.CheckDlgButton(box, true); });
}

void TickOnColour(vn::CDialog& d, ColorButton* colour, int box) {
  QObject::connect(colour, &ColorButton::colorChanged, &d, [&d, box](COLORREF) { d.CheckDlgButton(box, true); });
}

void TickOnClick(vn::CDialog& d, QAbstractButton* button, int box) {
  QObject::connect(button, &QAbstractButton::clicked, &d, [&d, box](bool) { d.CheckDlgButton(box, true); });
}

// The item and value row shared by the point, line and polygon dialogs.
void AddItemRow(vn::CDialog& d, QGridLayout* grid, int row, int itemId, int valueId) {
  // Goes into column 1, beside the tick in column 0 of the same row. The value edit gets twice the
  // stretch of the item list.
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(vn::ToQString("項目"_sj), &d));
  line->addWidget(AddCombo(d, itemId), 1);
  line->addWidget(new QLabel(vn::ToQString("値"_sj), &d));
  line->addWidget(AddEdit(d, valueId), 2);
  grid->addLayout(line, row, 1);
}

// The items of the attribute kind: "UserID" first unless left out, then the names.
void FillItems(vn::CDialog& d, int id, const Gen& layer, bool withUserId) {
  // The list position later becomes the item index, so the order matters: with "UserID" at 0, the
  // first field name is item 1. A kind other than 0 and 1 leaves the list empty, and CheckedItem
  // then lets nothing through.
  const int kind = layer.GetAttrLayout();
  if (kind == 0) {
    if (withUserId) d.AddString(id, "UserID");
    std::vector<std::string> names;
    layer.GetFieldNames(names);
    for (const std::string& n : names) d.AddString(id, n);
  } else if (kind == 1) {
    for (const char* n : {"UserID", "路線番号ID"_sj, "路線名"_sj, "通称名"_sj, "事務所名"_sj, "住所"_sj}) d.AddString(id, n);
  }
  // Nothing is chosen until the user chooses.
  d.SetCurSel(id, -1);
}

// Checks of the item box: an item chosen, and an empty value only when the user agrees to clear. The
// item index, or -2 to stay in the dialog.
int CheckedItem(vn::CDialog& d, int itemId, int valueId) {
  // The refusal is -2 because -1 is already kKeep, which the callers use for an attribute that is
  // not to change.
  const int item = d.GetCurSel(itemId);
  if (item < 0) {
    ShowWarning("%s", "属性の項目を選択して下さい。"_sj);
    return -2;
  }
  // The question comes only for an empty value. "No" is the default button, so a hasty Enter does
  // not clear the attribute of the selected features; any answer but Yes stays in the dialog.
  if (d.GetDlgItemText(valueId).empty() &&
      vn::AfxMessageBox("属性の値が入力されていません。\n属性の値をクリアしますか？"_sj,
                        vn::MB_YESNO | vn::MB_ICONQUESTION | vn::MB_DEFBUTTON2) != vn::IDYES) {
    return -2;
  }
  return item;
}

}  // namespace

// ---- Points and lines -----------------------------------------------------------------------------------------

CAttrSetDlg::CAttrSetDlg(Gen& layer, QWidget* parent) : vn::CDialog(IDD, parent), m_layer(layer) {}

CAttrSetDlg::~CAttrSetDlg() = default;

// Builds the controls for both geometry kinds: the line list and the mark button share row 1, and
// OnInitDialog hides what the layer does not need.
void CAttrSetDlg::CreateControls() {
  QVBoxLayout* top = nullptr;
  QGridLayout* grid = BeginBulkLayout(*this, top);
  AddTick(*this, grid, 0, IDC_CHECK_ATTRIBUTE, "属性"_sj);
  AddItemRow(*this, grid, 0, IDC_ITEM, IDC_VALUE);
  AddTick(*this, grid, 1, IDC_CHECK_STYLE, "線種"_sj);
  auto* style = new QHBoxLayout;
  QComboBox* lineType = AddCombo(*this, IDC_LINE_TYPE);
  style->addWidget(lineType);
  auto* mark = new MarkButton(nullptr, this);
  mark->setAutoDefault(false);
  RegisterControl(IDC_MARK, mark);
  style->addWidget(mark);
  style->addStretch(1);
  grid->addLayout(style, 1, 1);
  AddTick(*this, grid, 2, IDC_CHECK_COLOR, "表示色"_sj);
  ColorButton* colour = AddColour(*this, IDC_COLOR);
  grid->addWidget(colour, 2, 1, Qt::AlignLeft);
  AddTick(*this, grid, 3, IDC_CHECK_ARROW, "矢印"_sj);
  auto* frame = new QGroupBox(this);
  RegisterControl(IDC_ARROW_FRAME, frame);
  auto* radios = new QHBoxLayout(frame);
  for (const auto& [id, text] : {std::pair{int{IDC_ARROW_ON}, "あり"_sj}, std::pair{int{IDC_ARROW_OFF}, "なし"_sj}}) {
    auto* radio = new QRadioButton(vn::ToQString(text), frame);
    RegisterControl(id, radio);
    radios->addWidget(radio);
    TickOnClick(*this, radio, IDC_CHECK_ARROW);
  }
  grid->addWidget(frame, 3, 1, Qt::AlignLeft);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));

  TickOnChoice(*this, Item<QComboBox>(IDC_ITEM), IDC_CHECK_ATTRIBUTE);
  TickOnChoice(*this, lineType, IDC_CHECK_STYLE);
  TickOnColour(*this, colour, IDC_CHECK_COLOR);
  // The mark button gets a handler of its own instead of a plain tick, since a new mark can also
  // change the colour.
  connect(mark, &MarkButton::markChanged, this, [this](int) { OnMarkChosen(); });
}

bool CAttrSetDlg::OnInitDialog() {
  // The first selected feature supplies the presets: style[0] is its colour and style[1] its mark
  // or line code. They set no ticks, so pressing OK straight away changes nothing and only brings
  // the warning.
  FeatureStyle first;
  m_layer.GetFirstSelectedStyle(first);
  Item<ColorButton>(IDC_COLOR)->SetColor(static_cast<COLORREF>(first.style[0]));
  const bool points = m_layer.GetGeomType() == GEOM_POINT;
  if (points) {
    for (int id : {int{IDC_LINE_TYPE}, int{IDC_CHECK_ARROW}, int{IDC_ARROW_FRAME}, int{IDC_ARROW_ON}, int{IDC_ARROW_OFF}}) {
      ShowDlgItem(id, false);
    }
  } else {
    ShowDlgItem(IDC_MARK, false);
  }
  const int kind = m_layer.GetAttrLayout();
  FillItems(*this, IDC_ITEM, m_layer, !IsDbfLayer(m_layer));
  if (kind == 0 && points) {
    SetDlgItemText(IDC_CHECK_STYLE, "記号"_sj);
    Item<MarkButton>(IDC_MARK)->SetMarkCode(first.style[1]);
    const int code = first.style[1];
    // A vector mark comes with its own colour, so that colour is shown and the button is locked.
    // The colour box is not ticked here, because no mark has been chosen yet.
    if (IsVectorMark(code)) {
      Item<ColorButton>(IDC_COLOR)->SetColor(VectorMarkDefaultColor(code));
      EnableDlgItem(IDC_COLOR, false);
    }
  } else if (kind == 0 || kind == 1) {
    // Kept in a member so that it lives as long as the dialog whose list it fills.
    m_lineImages = std::make_unique<ComboLine>();
    m_lineImages->FillCombo(Item<QComboBox>(IDC_LINE_TYPE));
    // Code 1003 becomes 3, while 1000 and below stay as they are. FindCode then turns the code
    // into a list position; OnOK goes the other way through the item data.
    const int code = first.style[1] > kBulkLineArrow ? first.style[1] - kBulkLineArrow : first.style[1];
    SetCurSel(IDC_LINE_TYPE, m_lineImages->FindCode(code));
  }
  vn::MoveWindowBesideCursor(this, kBulkDialogOffsetX, kBulkDialogOffsetY);
  return true;
}

// Keeps the colour in step with the mark. A vector mark brings its default colour, locks the
// button and ticks the colour box too, so that mark and colour are applied together. Another mark
// unlocks the button and leaves the colour tick as it was.
void CAttrSetDlg::OnMarkChosen() {
  const int code = Item<MarkButton>(IDC_MARK)->MarkCode();
  auto* colour = Item<ColorButton>(IDC_COLOR);
  const bool drawn = IsVectorMark(code);
  if (drawn) colour->SetColor(VectorMarkDefaultColor(code));
  colour->setEnabled(!drawn);
  colour->update();
  CheckDlgButton(IDC_CHECK_STYLE, true);
  if (drawn) CheckDlgButton(IDC_CHECK_COLOR, true);
}

// Gathers all the values first and calls the layer once at the end. Each failed check returns
// before that call, so the dialog stays open and the layer is untouched.
void CAttrSetDlg::OnOK() {
  const bool attribute = IsDlgButtonChecked(IDC_CHECK_ATTRIBUTE);
  const bool style = IsDlgButtonChecked(IDC_CHECK_STYLE);
  const bool colour = IsDlgButtonChecked(IDC_CHECK_COLOR);
  const bool points = m_layer.GetGeomType() == GEOM_POINT;
  // The arrow controls are hidden for points, so their state is ignored there.
  const bool arrow = !points && IsDlgButtonChecked(IDC_CHECK_ARROW);
  if (!attribute && !style && !colour && !arrow) {
    ShowWarning("%s", "変更する項目を選択して下さい。"_sj);
    return;
  }
  int item = kKeep;
  if (attribute) {
    item = CheckedItem(*this, IDC_ITEM, IDC_VALUE);
    if (item == -2) return;
    // The list of a Shapefile-backed layer has no "UserID": its first entry is text 0.
    if (IsDbfLayer(m_layer)) ++item;
  }
  int code = kKeep;
  if (style) {
    if (points) {
      code = Item<MarkButton>(IDC_MARK)->MarkCode();
    } else {
      const int index = GetCurSel(IDC_LINE_TYPE);
      if (index < 0) {
        ShowWarning("%s", "線種を選択して下さい。"_sj);
        return;
      }
      // The style code is in the item data; the list position is not the code.
      code = Item<QComboBox>(IDC_LINE_TYPE)->itemData(index).toInt();
    }
  }
  const int colourValue = colour ? static_cast<int>(Item<ColorButton>(IDC_COLOR)->GetColor()) : kKeep;
  int arrowChoice = kKeep;
  if (arrow) {
    // The values run against intuition: 0 is "あり" (with arrow) and 1 is "なし" (without). Neither
    // radio is preset, so a tick set by hand without a choice has to be caught.
    if (IsDlgButtonChecked(IDC_ARROW_ON)) arrowChoice = 0;
    else if (IsDlgButtonChecked(IDC_ARROW_OFF)) arrowChoice = 1;
    else {
      ShowWarning("%s", "矢印の「あり」「なし」を選択して下さい。"_sj);
      return;
    }
  }
  const std::string value = GetDlgItemText(IDC_VALUE);
  // The value text goes along even when the attribute box is unticked; item is then kKeep.
  m_layer.BulkChangeAttributes(item, value.c_str(), colourValue, code, arrowChoice);
  EndDialog(vn::IDOK);
}

// ---- Polygons -------------------------------------------------------------------------------------------------

CAttrSetPolDlg::CAttrSetPolDlg(Gen& layer, QWidget* parent) : vn::CDialog(IDD, parent), m_layer(layer) {}

CAttrSetPolDlg::~CAttrSetPolDlg() = default;

// Five properties, each with a tick in column 0 and its input in column 1. Using an input ticks
// its own box, except that typing a value does not: the attribute box follows the item list.
void CAttrSetPolDlg::CreateControls() {
  QVBoxLayout* top = nullptr;
  QGridLayout* grid = BeginBulkLayout(*this, top);
  AddTick(*this, grid, 0, IDC_CHECK_ATTRIBUTE, "属性"_sj);
  AddItemRow(*this, grid, 0, IDC_ITEM, IDC_VALUE);
  AddTick(*this, grid, 1, IDC_CHECK_FILL, "塗り"_sj);
  QComboBox* fill = AddCombo(*this, IDC_FILL_PATTERN);
  grid->addWidget(fill, 1, 1, Qt::AlignLeft);
  AddTick(*this, grid, 2, IDC_CHECK_FILL_COLOR, "塗り色"_sj);
  ColorButton* fillColour = AddColour(*this, IDC_FILL_COLOR);
  grid->addWidget(fillColour, 2, 1, Qt::AlignLeft);
  AddTick(*this, grid, 3, IDC_CHECK_BORDER, "境界線"_sj);
  QComboBox* border = AddCombo(*this, IDC_BORDER_LINE);
  grid->addWidget(border, 3, 1, Qt::AlignLeft);
  AddTick(*this, grid, 4, IDC_CHECK_BORDER_COLOR, "境界線色"_sj);
  ColorButton* borderColour = AddColour(*this, IDC_BORDER_COLOR);
  grid->addWidget(borderColour, 4, 1, Qt::AlignLeft);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));

  TickOnChoice(*this, Item<QComboBox>(IDC_ITEM), IDC_CHECK_ATTRIBUTE);
  TickOnChoice(*this, fill, IDC_CHECK_FILL);
  TickOnColour(*this, fillColour, IDC_CHECK_FILL_COLOR);
  TickOnChoice(*this, border, IDC_CHECK_BORDER);
  TickOnColour(*this, borderColour, IDC_CHECK_BORDER_COLOR);
}

bool CAttrSetPolDlg::OnInitDialog() {
  // "UserID" is left out on a Shapefile-backed layer, where the UserID is the feature number.
  FillItems(*this, IDC_ITEM, m_layer, !IsDbfLayer(m_layer));
  // Polygons use four style entries: 0 is the fill colour, 1 the fill pattern, 2 the border colour
  // and 3 the border line.
  FeatureStyle first;
  m_layer.GetFirstSelectedStyle(first);
  m_fillImages = std::make_unique<ComboBrush>();
  m_fillImages->FillCombo(Item<QComboBox>(IDC_FILL_PATTERN));
  // The pattern is used directly as a list position, and so is the border line below. OnOK reads
  // both back with GetCurSel, so the order of these lists must not change on its own.
  SetCurSel(IDC_FILL_PATTERN, first.style[1]);
  Item<ColorButton>(IDC_FILL_COLOR)->SetColor(static_cast<COLORREF>(first.style[0]));
  m_borderImages = std::make_unique<ComboLinePol>();
  m_borderImages->FillCombo(Item<QComboBox>(IDC_BORDER_LINE));
  SetCurSel(IDC_BORDER_LINE, first.style[3]);
  Item<ColorButton>(IDC_BORDER_COLOR)->SetColor(static_cast<COLORREF>(first.style[2]));
  vn::MoveWindowBesideCursor(this, kBulkDialogOffsetX, kBulkDialogOffsetY);
  return true;
}

void CAttrSetPolDlg::OnOK() {
  const bool attribute = IsDlgButtonChecked(IDC_CHECK_ATTRIBUTE);
  const bool fill = IsDlgButtonChecked(IDC_CHECK_FILL);
  const bool fillColour = IsDlgButtonChecked(IDC_CHECK_FILL_COLOR);
  const bool border = IsDlgButtonChecked(IDC_CHECK_BORDER);
  const bool borderColour = IsDlgButtonChecked(IDC_CHECK_BORDER_COLOR);
  if (!attribute && !fill && !fillColour && !border && !borderColour) {
    ShowWarning("%s", "変更する項目を選択して下さい。"_sj);
    return;
  }
  int item = kKeep;
  if (attribute) {
    item = CheckedItem(*this, IDC_ITEM, IDC_VALUE);
    if (item == -2) return;
    // The list has no "UserID" here, so positions start one too low: the first field, at position
    // 0, is item 1.
    if (IsDbfLayer(m_layer)) ++item;
  }
  int pattern = kKeep;
  if (fill) {
    pattern = GetCurSel(IDC_FILL_PATTERN);
    // Position 0 is a valid pattern; only -1, no choice, is refused.
    if (pattern < 0) {
      ShowWarning("%s", "塗りを選択して下さい。"_sj);
      return;
    }
  }
  int line = kKeep;
  if (border) {
    line = GetCurSel(IDC_BORDER_LINE);
    if (line < 0) {
      ShowWarning("%s", "境界線を選択して下さい。"_sj);
      return;
    }
  }
  // The colours are passed as COLORREF, so the keep marker needs the same type as the chosen
  // colours.
  const auto keep = static_cast<COLORREF>(kKeep);
  const std::string value = GetDlgItemText(IDC_VALUE);
  m_layer.BulkChangePolygonAttributes(item, value.c_str(), fillColour ? Item<ColorButton>(IDC_FILL_COLOR)->GetColor() : keep,
                                      pattern, borderColour ? Item<ColorButton>(IDC_BORDER_COLOR)->GetColor() : keep,
                                      line);
  EndDialog(vn::IDOK);
}

// ---- Annotations ----------------------------------------------------------------------------------------------

CAttrSetTxtDlg::CAttrSetTxtDlg(Gen& layer, QWidget* parent) : vn::CDialog(IDD, parent), m_layer(layer) {}

CAttrSetTxtDlg::~CAttrSetTxtDlg() = default;

// Some rows have two tick boxes: the one in column 0 says whether the property changes at all, the
// one in column 1 gives its new state. Vertical writing can thus be switched off for the selection
// by ticking the first and clearing the second.
void CAttrSetTxtDlg::CreateControls() {
  QVBoxLayout* top = nullptr;
  QGridLayout* grid = BeginBulkLayout(*this, top);
  AddTick(*this, grid, 0, IDC_CHECK_TEXT, "注記"_sj);
  QLineEdit* text = AddEdit(*this, IDC_TEXT);
  grid->addWidget(text, 0, 1);
  // Qt emits textEdited for the user's typing but not for setText.
  connect(text, &QLineEdit::textEdited, this, [this](const QString&) { CheckDlgButton(IDC_CHECK_TEXT, true); });

  AddTick(*this, grid, 1, IDC_CHECK_REAL_SIZE, "");
  auto* sizeRow = new QHBoxLayout;
  auto* realSize = new QCheckBox(vn::ToQString("注記を実寸で表示"_sj), this);
  RegisterControl(IDC_REAL_SIZE, realSize);
  sizeRow->addWidget(realSize);
  sizeRow->addWidget(new QLabel(vn::ToQString("高さ"_sj), this));
  sizeRow->addWidget(AddEdit(*this, IDC_HEIGHT));
  sizeRow->addWidget(new QLabel("m", this));
  grid->addLayout(sizeRow, 1, 1);
  TickOnClick(*this, realSize, IDC_CHECK_REAL_SIZE);

  AddTick(*this, grid, 2, IDC_CHECK_VERTICAL, "");
  auto* vertical = new QCheckBox(vn::ToQString("縦書き"_sj), this);
  RegisterControl(IDC_VERTICAL, vertical);
  grid->addWidget(vertical, 2, 1);
  TickOnClick(*this, vertical, IDC_CHECK_VERTICAL);

  AddTick(*this, grid, 3, IDC_CHECK_FONT, "フォント"_sj);
  auto* font = new QPushButton(this);
  font->setAutoDefault(false);
  RegisterControl(IDC_FONT, font);
  grid->addWidget(font, 3, 1, Qt::AlignLeft);
  connect(font, &QPushButton::clicked, this, [this] { OnFont(); });

  AddTick(*this, grid, 4, IDC_CHECK_TEXT_COLOR, "文字の色"_sj);
  ColorButton* textColour = AddColour(*this, IDC_TEXT_COLOR);
  grid->addWidget(textColour, 4, 1, Qt::AlignLeft);
  TickOnColour(*this, textColour, IDC_CHECK_TEXT_COLOR);

  AddTick(*this, grid, 5, IDC_CHECK_TRANSPARENT, "");
  auto* transparent = new QCheckBox(vn::ToQString("文字の背景を透明にする"_sj), this);
  RegisterControl(IDC_TRANSPARENT, transparent);
  grid->addWidget(transparent, 5, 1);
  TickOnClick(*this, transparent, IDC_CHECK_TRANSPARENT);

  AddTick(*this, grid, 6, IDC_CHECK_BACK_COLOR, "背景の色"_sj);
  ColorButton* backColour = AddColour(*this, IDC_BACK_COLOR);
  grid->addWidget(backColour, 6, 1, Qt::AlignLeft);
  TickOnColour(*this, backColour, IDC_CHECK_BACK_COLOR);

  AddTick(*this, grid, 7, IDC_CHECK_PLACEMENT, "配置"_sj);
  auto* frame = new QGroupBox(this);
  auto* placement = new QGridLayout(frame);
  // The radio's number joins both alignments as vertical * 3 + horizontal. Its place in the grid
  // comes from the tables of CAttrFormTxtDlg, so the two dialogs lay the choices out alike.
  for (int value = 0; value < 9; ++value) {
    auto* radio = new QRadioButton(frame);
    RegisterControl(IDC_PLACEMENT + value, radio);
    placement->addWidget(radio, CAttrFormTxtDlg::kPlacementRow[value], CAttrFormTxtDlg::kPlacementColumn[value]);
    TickOnClick(*this, radio, IDC_CHECK_PLACEMENT);
  }
  grid->addWidget(frame, 7, 1, Qt::AlignLeft);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CAttrSetTxtDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, kBulkDialogOffsetX, kBulkDialogOffsetY);
  const GENTXT* first = m_layer.GetFirstSelectedAnnotation();
  // Without a selected annotation the dialog opens with no presets.
  if (!first) return true;
  // The zeros also end the string, as the copy below leaves at least the last byte alone.
  std::memset(m_face, 0, sizeof m_face);
  // Cut to 31 bytes, never inside a double-byte character.
  std::size_t n = 0;
  // Bounded, so a name that fills its array without a terminating zero is not read past the end.
  const std::size_t length = strnlen(first->faceName, sizeof first->faceName);
  while (n < length) {
    const std::size_t width = vn::IsLeadByte(static_cast<unsigned char>(first->faceName[n])) ? 2 : 1;
    // Assuming a 32-byte m_face with 30 bytes taken, a single-byte character still fits (31), but
    // a double-byte one would need 32 and is dropped whole.
    if (n + width > sizeof m_face - 1) break;
    n += width;
  }
  std::memcpy(m_face, first->faceName, n);
  m_fontHeight = first->fontHeight;
  m_fontWeight = first->fontWeight;
  m_italic = first->italic ? 1 : 0;
  SetDlgItemText(IDC_FONT, m_face);
  Item<ColorButton>(IDC_TEXT_COLOR)->SetColor(first->textColor);
  Item<ColorButton>(IDC_BACK_COLOR)->SetColor(first->backColor);
  // The real height is stored in hundredths of a metre, and 0 means that it is off: 1250 shows as
  // "12.50".
  CheckDlgButton(IDC_REAL_SIZE, first->realHeight > 0);
  if (first->realHeight > 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", first->realHeight / 100.0);
    SetDlgItemText(IDC_HEIGHT, buf);
  }
  CheckDlgButton(IDC_VERTICAL, first->vertical == 1);
  CheckDlgButton(IDC_TRANSPARENT, first->backMode == 1);
  // Vertical 2 and horizontal 1 give radio 7. A combination outside 0 to 8 selects no radio.
  const int choice = first->vAlign * 3 + first->hAlign;
  if (choice >= 0 && choice < 9) CheckDlgButton(IDC_PLACEMENT + choice, true);
  return true;
}

void CAttrSetTxtDlg::OnFont() {
  // When the font choice returns false, the button text and the tick stay as they were. OnOK takes
  // the font from these members, not from the button.
  if (!CAttrFormTxtDlg::ChooseFont(this, m_face, m_fontHeight, m_fontWeight, m_italic)) return;
  SetDlgItemText(IDC_FONT, m_face);
  CheckDlgButton(IDC_CHECK_FONT, true);
}

void CAttrSetTxtDlg::OnOK() {
  bool any = false;
  bool style = false;
  // Relies on the ids of the tick boxes being consecutive from the text box to the placement box.
  // style records whether anything besides the text is to change, and the layer receives it as a
  // separate flag.
  for (int id = IDC_CHECK_TEXT; id <= IDC_CHECK_PLACEMENT; ++id) {
    const bool on = IsDlgButtonChecked(id);
    any = any || on;
    if (id != IDC_CHECK_TEXT) style = style || on;
  }
  if (!any) {
    ShowWarning("%s", "変更する項目を選択して下さい。"_sj);
    return;
  }
  GENTXT t;
  t.textColor = t.backColor = static_cast<COLORREF>(kKeep);
  // The font fields are not marked here; they keep the initial values of GENTXT unless the font
  // box is ticked.
  t.backMode = t.vertical = t.realHeight = t.hAlign = t.vAlign = kKeep;
  const std::string text = GetDlgItemText(IDC_TEXT);
  const bool changeText = IsDlgButtonChecked(IDC_CHECK_TEXT);
  // An empty text is refused because the call below passes "" when the text is not to change, and
  // the two could not be told apart.
  if (changeText && text.empty()) {
    ShowWarning("%s", "注記を入力して下さい。"_sj);
    return;
  }
  if (IsDlgButtonChecked(IDC_CHECK_REAL_SIZE)) {
    // With the box ticked but the real-size option clear, 0 goes to the layer and switches real
    // size off.
    t.realHeight = 0;
    if (IsDlgButtonChecked(IDC_REAL_SIZE)) {
      const double metres = std::atof(GetDlgItemText(IDC_HEIGHT).c_str());
      // Rounding matters: 0.29 * 100 is slightly below 29 in floating point and would be cut to
      // 28. Text that is no number gives 0, and 0.004 rounds to 0; both are refused below.
      t.realHeight = static_cast<int>(std::round(metres * 100.0));
      if (t.realHeight <= 0) {
        ShowWarning("%s", "実寸を入力して下さい。"_sj);
        return;
      }
    }
  }
  if (IsDlgButtonChecked(IDC_CHECK_VERTICAL)) t.vertical = IsDlgButtonChecked(IDC_VERTICAL) ? 1 : 0;
  if (IsDlgButtonChecked(IDC_CHECK_FONT)) {
    // Reads as many bytes as faceName holds, so m_face must not be the smaller of the two.
    std::memcpy(t.faceName, m_face, sizeof t.faceName);
    t.fontHeight = m_fontHeight;
    t.fontWeight = m_fontWeight;
    t.italic = static_cast<std::uint8_t>(m_italic);
  }
  if (IsDlgButtonChecked(IDC_CHECK_TEXT_COLOR)) t.textColor = Item<ColorButton>(IDC_TEXT_COLOR)->GetColor();
  // The background mode is 1 for transparent and 2 for opaque, not 0 and 1.
  if (IsDlgButtonChecked(IDC_CHECK_TRANSPARENT)) t.backMode = IsDlgButtonChecked(IDC_TRANSPARENT) ? 1 : 2;
  if (IsDlgButtonChecked(IDC_CHECK_BACK_COLOR)) t.backColor = Item<ColorButton>(IDC_BACK_COLOR)->GetColor();
  if (IsDlgButtonChecked(IDC_CHECK_PLACEMENT)) {
    for (int value = 0; value < 9; ++value) {
      if (!IsDlgButtonChecked(IDC_PLACEMENT + value)) continue;
      // Undoes the numbering of OnInitDialog: radio 7 gives horizontal 1 and vertical 2.
      t.hAlign = value % 3;
      t.vAlign = value / 3;
    }
  }
  m_layer.BulkChangeAnnotationAttributes(changeText ? text.c_str() : "", style, t);
  EndDialog(vn::IDOK);
}

// ---- Joined table or DBF --------------------------------------------------------------------------------------

CCsvSetDlg::CCsvSetDlg(Gen& layer, QWidget* parent) : vn::CDialog(IDD, parent), m_layer(layer) {}

CCsvSetDlg::~CCsvSetDlg() = default;

// Needs no tick boxes, since there is just one item and one value to change.
void CCsvSetDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  grid->addWidget(new QLabel(vn::ToQString("項目"_sj), this), 0, 0);
  grid->addWidget(AddCombo(*this, IDC_ITEM), 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("値"_sj), this), 1, 0);
  grid->addWidget(AddEdit(*this, IDC_VALUE), 1, 1);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CCsvSetDlg::OnInitDialog() {
  // The same dialog serves both kinds of table, and the layer's class selects the names and the
  // title. OnOK makes the same test, so the chosen position refers to the list filled here.
  if (auto* ex = dynamic_cast<GenEx*>(&m_layer)) {
    setWindowTitle(vn::ToQString("DBFの一括変更"_sj));
    std::vector<std::string> names;
    ex->Table().GetFieldNames(names);
    for (const std::string& n : names) AddString(IDC_ITEM, n);
  } else {
    setWindowTitle(vn::ToQString("結合CSVの一括変更"_sj));
    // The first column is the key.
    const std::vector<std::string>& header = m_layer.JoinedHeader();
    // Leaving out the key column keeps it from being changed in bulk. It also shifts the
    // positions: list entry 0 is header column 1.
    for (std::size_t c = 1; c < header.size(); ++c) AddString(IDC_ITEM, header[c]);
  }
  SetCurSel(IDC_ITEM, -1);
  return true;
}

void CCsvSetDlg::OnOK() {
  const int item = GetCurSel(IDC_ITEM);
  if (item < 0) {
    ShowWarning("%s", "項目を選択して下さい。"_sj);
    return;
  }
  const std::string value = GetDlgItemText(IDC_VALUE);
  // Clearing a column for the selection needs an explicit Yes; "No" is the default button.
  if (value.empty() &&
      vn::AfxMessageBox("値をクリアしますか？"_sj, vn::MB_YESNO | vn::MB_ICONQUESTION | vn::MB_DEFBUTTON2) != vn::IDYES) {
    return;
  }
  if (auto* ex = dynamic_cast<GenEx*>(&m_layer)) {
    ex->BulkChangeDbfField(item, value.c_str());
  } else {
    // The list position is passed as it is, so 0 stands for the first column after the key.
    m_layer.BulkChangeJoinedField(item, value.c_str());
  }
  EndDialog(vn::IDOK);
}
