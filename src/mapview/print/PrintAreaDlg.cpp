/*
 * Lets the user set, change, save and load the map rectangle to be printed. The first dialog keeps
 * no copy of the area: edits go straight to the view's print settings, so closing it undoes
 * nothing, and UpdateControls reads the settings back to enable the buttons. The dialog works in
 * degrees; AreaLonLat and StoreAreaLonLat convert when the view uses Mercator coordinates. A new
 * area comes either from a map tool, for which the dialog closes, or from the paper dialog, which
 * edits its own copies of scale and margins and writes them back on OK.
 */
#include "mapview/print/PrintAreaDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "geodesy/WebMercator.h"
#include "gui/geodesy/CoordDlg.h"
#include "mapview/PuxView.h"
#include "mapview/print/PrintDlgRows.h"
#include "mapview/print/PrintImageDlg.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/FileDialog.h"
#include "util/Messages.h"
#include "util/text/DateTimeText.h"
#include "util/text/TextUtil.h"

namespace {

// Closer than this (degrees) the two corners make no rectangle.
constexpr double kCornerTolerance = 0.000001;
// Both limits are also written out in the messages of ValidateInput, so a change here needs the
// same change there. The upper one still fits a 32-bit int.
constexpr int kMinPaperScale = 100;
constexpr int kMaxPaperScale = 400000000;
// The framework's printer setup.
constexpr int kPaperSetupCommand = 57606;

const char* const kAreaFileFilter = "印刷範囲ファイル (*.txt)|*.txt||";

// Auto-default is turned off so that Enter does not press one of these buttons. Registering the
// button under its id lets CreateControls find it again with Item when it connects the handlers.
void AddButton(vn::CDialog& dialog, QGridLayout* grid, int id, const char* text, int row, int column) {
  auto* button = new QPushButton(vn::ToQString(vn::Utf8ToSjis(text)), &dialog);
  button->setAutoDefault(false);
  dialog.RegisterControl(id, button);
  grid->addWidget(button, row, column);
}

std::string FormatMargin(double mm) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", mm);
  return text;
}

}  // namespace

// Only the other corner matters, and only when its bit is set; without it any point is accepted.
// With the lower right at longitude 140, latitude 35, an upper left of (139, 36) passes with a gap
// of 1 degree each way, while (140, 36) fails since 140 - 140 is within the tolerance.
bool IsPrintAreaCornerAccepted(bool upperLeft, double x, double y, const MapRect& a, int mask) {
  if (upperLeft) {
    return !((mask & kLowerRightSet) && (a.xmax - x <= kCornerTolerance || y - a.ymin <= kCornerTolerance));
  }
  return !((mask & kUpperLeftSet) && (x - a.xmin <= kCornerTolerance || a.ymax - y <= kCornerTolerance));
}

// ---- CPrintAreaDlg -------------------------------------------------------------------------------------------

CPrintAreaDlg::CPrintAreaDlg(CPuxView& view, QWidget* parent)
    : vn::CDialog(IDD, parent), m_view(view), m_mercator(!view.IsLatLonDisplay()) {}

void CPrintAreaDlg::CreateControls() {
  setWindowTitle(vn::ToQString("印刷範囲の設定"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* show = new QCheckBox(vn::ToQString("印刷範囲を表示する"_sj), this);
  RegisterControl(IDC_SHOW, show);
  layout->addWidget(show);
  auto* grid = new QGridLayout;
  AddButton(*this, grid, IDC_NEW, "新規", 0, 0);
  AddButton(*this, grid, IDC_CHANGE, "変更", 0, 1);
  AddButton(*this, grid, IDC_CLEAR, "解除", 0, 2);
  AddButton(*this, grid, IDC_UPPER_LEFT, "左上", 1, 0);
  AddButton(*this, grid, IDC_LOWER_RIGHT, "右下", 2, 0);
  for (const int id : {IDC_UPPER_LEFT_TEXT, IDC_LOWER_RIGHT_TEXT}) {
    auto* text = new QLineEdit(this);
    text->setReadOnly(true);
    RegisterControl(id, text);
    grid->addWidget(text, id == IDC_UPPER_LEFT_TEXT ? 1 : 2, 1, 1, 2);
  }
  AddButton(*this, grid, IDC_LOAD, "印刷範囲の読込", 3, 0);
  AddButton(*this, grid, IDC_SAVE, "印刷範囲の保存", 3, 1);
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(vn::ToQString("閉じる"_sj), QDialogButtonBox::RejectRole);
  RegisterControl(vn::IDCANCEL, close);
  connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
  layout->addWidget(buttons);

  connect(show, &QCheckBox::clicked, this, [this] { OnShow(); });
  // Item finds a button by its id, so these connections must come after the AddButton calls.
  const auto on = [this](int id, auto handler) {
    connect(Item<QPushButton>(id), &QPushButton::clicked, this, handler);
  };
  on(IDC_NEW, [this] { OnNew(); });
  on(IDC_CHANGE, [this] { OnChange(); });
  on(IDC_CLEAR, [this] { OnClear(); });
  on(IDC_UPPER_LEFT, [this] { OnCorner(true); });
  on(IDC_LOWER_RIGHT, [this] { OnCorner(false); });
  on(IDC_LOAD, [this] { OnLoad(); });
  on(IDC_SAVE, [this] { OnSave(); });
}

bool CPrintAreaDlg::OnInitDialog() {
  move(QCursor::pos() - QPoint(30, 20));
  const PrintSettings& s = m_view.GetPrintSettings();
  CheckDlgButton(IDC_SHOW, s.areaShown != 0);
  if (s.HasValidArea()) {
    ShowCorners(AreaLonLat());
    // A stored valid area counts as both corners set, so a corner entered later is checked against
    // the other one.
    m_cornerMask = kUpperLeftSet | kLowerRightSet;
  } else {
    m_cornerMask = 0;
  }
  UpdateControls();
  return true;
}

// Must run after a change to the area or to its shown flag, since the buttons follow the settings
// and not the check box. IDC_CHANGE needs the area shown as well as valid.
void CPrintAreaDlg::UpdateControls() {
  const PrintSettings& s = m_view.GetPrintSettings();
  const bool valid = s.HasValidArea();
  EnableDlgItem(IDC_SHOW, valid);
  EnableDlgItem(IDC_CLEAR, valid);
  EnableDlgItem(IDC_SAVE, valid);
  EnableDlgItem(IDC_CHANGE, valid && s.areaShown != 0);
}

// Works on a copy, so the conversion does not touch the stored rectangle. m_mercator is fixed when
// the dialog is made, which relies on the view keeping its coordinate display while the dialog is
// open.
MapRect CPrintAreaDlg::AreaLonLat() const {
  MapRect r = m_view.GetPrintSettings().area;
  if (m_mercator) MercatorRectToLonLat(r);
  return r;
}

// Writes the rectangle only; the shown flag, the buttons and the map are left to the caller.
void CPrintAreaDlg::StoreAreaLonLat(const MapRect& lonLat) {
  MapRect r = lonLat;
  if (m_mercator) LonLatRectToMercator(r);
  m_view.GetPrintSettings().area = r;
}

void CPrintAreaDlg::ShowCorners(const MapRect& a) {
  SetDlgItemText(IDC_UPPER_LEFT_TEXT, FormatLatLonXY(a.xmin, a.ymax, 2));
  SetDlgItemText(IDC_LOWER_RIGHT_TEXT, FormatLatLonXY(a.xmax, a.ymin, 2));
}

void CPrintAreaDlg::Redraw() { m_view.InvalidateMap(); }

void CPrintAreaDlg::OnShow() {
  m_view.GetPrintSettings().areaShown = IsDlgButtonChecked(IDC_SHOW) ? 1 : 0;
  UpdateControls();
  Redraw();
}

// Clearing the mask lets the next corner be entered without a check against the old one. The
// settings are reset before UpdateControls, which reads them.
void CPrintAreaDlg::OnClear() {
  m_cornerMask = 0;
  CheckDlgButton(IDC_SHOW, false);
  SetDlgItemText(IDC_UPPER_LEFT_TEXT, "");
  SetDlgItemText(IDC_LOWER_RIGHT_TEXT, "");
  PrintSettings& s = m_view.GetPrintSettings();
  s.areaShown = 0;
  s.area = MapRect{0.0, 0.0, 0.0, 0.0};
  UpdateControls();
  Redraw();
}

void CPrintAreaDlg::OnNew() {
  PrintSettings& s = m_view.GetPrintSettings();
  CPrintAreaNewDlg method(s.newAreaMethod, this);
  if (method.DoModal() != vn::IDOK) return;
  // The choice is remembered as soon as the first dialog is accepted, even if the paper dialog is
  // cancelled afterwards.
  s.newAreaMethod = method.m_method;
  if (s.newAreaMethod == 0) {
    // The rectangle is made on the map, so this modal dialog has to close to let the map have the
    // mouse.
    m_view.SelectPrintAreaRectTool();
    EndDialog(vn::IDOK);
    return;
  }
  CPrintAreaNewDlg2 paper(m_view, this);
  if (paper.DoModal() == vn::IDOK) EndDialog(vn::IDOK);
}

void CPrintAreaDlg::OnChange() {
  m_view.SelectPrintAreaMoveTool();
  EndDialog(vn::IDOK);
}

// Edits one corner and keeps the other as stored. After OnClear the stored numbers are all 0, so
// it is the mask, not the values, that tells whether the other corner counts. Cancelling or a
// refused point returns before the area is changed.
void CPrintAreaDlg::OnCorner(bool upperLeft) {
  MapRect a = AreaLonLat();
  const double lon = upperLeft ? a.xmin : a.xmax;
  const double lat = upperLeft ? a.ymax : a.ymin;
  const std::string caption = upperLeft ? "左上座標"_sj : "右下座標"_sj;
  CCoordDlg coord(caption.c_str(), lon, lat, m_decimalInput, 2, this);
  if (coord.DoModal() != vn::IDOK) return;
  m_decimalInput = coord.m_decimalInput;
  const double x = coord.m_lon, y = coord.m_lat;
  if (!IsPrintAreaCornerAccepted(upperLeft, x, y, a, m_cornerMask)) {
    ShowWarning("%s", "経緯度の指定が不正です。"_sj);
    return;
  }
  SetDlgItemText(upperLeft ? IDC_UPPER_LEFT_TEXT : IDC_LOWER_RIGHT_TEXT, FormatLatLonXY(x, y, 2));
  m_cornerMask |= upperLeft ? kUpperLeftSet : kLowerRightSet;
  if (upperLeft) {
    a.xmin = x;
    a.ymax = y;
  } else {
    a.xmax = x;
    a.ymin = y;
  }
  StoreAreaLonLat(a);
  // The area is stored even while only one corner is set; this method ticks the check box and
  // turns the display on only once the whole rectangle is valid.
  if (m_view.GetPrintSettings().HasValidArea()) {
    CheckDlgButton(IDC_SHOW, true);
    m_view.GetPrintSettings().areaShown = 1;
    UpdateControls();
    Redraw();
  }
}

void CPrintAreaDlg::OnSave() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.title = "印刷範囲ファイルの保存"_sj;
  request.filter = vn::Utf8ToSjis(kAreaFileFilter);
  request.defaultExt = "txt";
  request.overwritePrompt = true;
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  m_view.SavePrintAreaFile(result.paths.front());
}

void CPrintAreaDlg::OnLoad() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = "印刷範囲ファイルの選択"_sj;
  request.filter = vn::Utf8ToSjis(kAreaFileFilter);
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  if (!m_view.LoadPrintAreaFile(result.paths.front())) return;
  ShowCorners(AreaLonLat());
  UpdateControls();
  Redraw();
}

// ---- CPrintAreaNewDlg ----------------------------------------------------------------------------------------

CPrintAreaNewDlg::CPrintAreaNewDlg(int method, QWidget* parent) : vn::CDialog(IDD, parent), m_method(method) {}

void CPrintAreaNewDlg::CreateControls() {
  setWindowTitle(vn::ToQString("印刷範囲の新規作成"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QButtonGroup(this);
  const struct {
    int id;
    const char* text;
  } radios[] = {{IDC_ON_MAP, "図上で作成"}, {IDC_FROM_PAPER, "用紙サイズと縮尺を指定して作成"}};
  for (const auto& r : radios) {
    auto* radio = new QRadioButton(vn::ToQString(vn::Utf8ToSjis(r.text)), this);
    group->addButton(radio);
    RegisterControl(r.id, radio);
    layout->addWidget(radio);
  }
  layout->addWidget(CreateOkCancelButtons());
}

bool CPrintAreaNewDlg::OnInitDialog() {
  CheckDlgButton(m_method == 1 ? IDC_FROM_PAPER : IDC_ON_MAP, true);
  return true;
}

void CPrintAreaNewDlg::OnOK() {
  // Read before the base class closes the dialog. m_method keeps the old choice on Cancel, and the
  // caller reads it after DoModal.
  m_method = IsDlgButtonChecked(IDC_FROM_PAPER) ? 1 : 0;
  vn::CDialog::OnOK();
}

// ---- CPrintAreaNewDlg2 ---------------------------------------------------------------------------------------

CPrintAreaNewDlg2::CPrintAreaNewDlg2(CPuxView& view, QWidget* parent) : vn::CDialog(IDD, parent), m_view(view) {
  // The values are copied so that Cancel leaves the settings alone; only OnOK writes them back.
  // The id arrays in the methods below must keep the same margin order.
  const PrintSettings& s = view.GetPrintSettings();
  m_scale = s.newAreaScale;
  m_noMarginLimit = s.newAreaNoMarginLimit != 0;
  for (int i = 0; i < 4; ++i) m_margins[i] = s.newAreaMargins[i];
}

void CPrintAreaNewDlg2::CreateControls() {
  setWindowTitle(vn::ToQString("用紙サイズと縮尺を指定して作成"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* setup = new QPushButton(vn::ToQString("設定"_sj), this);
  setup->setAutoDefault(false);
  RegisterControl(IDC_SETUP, setup);
  grid->addWidget(new QLabel(vn::ToQString("用紙"_sj), this), 0, 0);
  grid->addWidget(setup, 0, 1);
  QComboBox* scale = AddPrintScaleRow(*this, *grid, 1, IDC_SCALE);
  auto* noLimit = new QCheckBox(vn::ToQString("余白の制限を解除する"_sj), this);
  RegisterControl(IDC_NO_LIMIT, noLimit);
  grid->addWidget(noLimit, 2, 0, 1, 2);
  const PrintMarginRow margins[4] = {{IDC_TOP, "上"}, {IDC_BOTTOM, "下"}, {IDC_LEFT, "左"}, {IDC_RIGHT, "右"}};
  AddPrintMarginRows(*this, *grid, 3, margins, this);
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons());
  // The margin edits got this filter in AddPrintMarginRows; the scale box's inner edit needs it
  // added here for its Enter key.
  if (scale->lineEdit()) scale->lineEdit()->installEventFilter(this);
  connect(setup, &QPushButton::clicked, this, [this] { OnSetup(); });
  connect(noLimit, &QCheckBox::clicked, this, [this] { ApplyMinimumMargins(); });
}

bool CPrintAreaNewDlg2::OnInitDialog() {
  auto* scale = Item<QComboBox>(IDC_SCALE);
  for (const char* text : kPrintScaleList) scale->addItem(QString::fromLatin1(text));
  // Set after the list is filled, because the first item added to an empty combo box becomes its
  // current text.
  SetDlgItemText(IDC_SCALE, FormatThousands(std::to_string(m_scale).c_str()));
  CheckDlgButton(IDC_NO_LIMIT, m_noMarginLimit);
  ShowMargins();
  ApplyMinimumMargins();
  return true;
}

void CPrintAreaNewDlg2::ShowMargins() {
  const int ids[4] = {IDC_TOP, IDC_BOTTOM, IDC_LEFT, IDC_RIGHT};
  for (int i = 0; i < 4; ++i) SetDlgItemText(ids[i], FormatMargin(m_margins[i]));
}

// Works on the texts only; a raised margin reaches m_margins at the next successful ValidateInput.
// With a printer minimum of 5.0, a typed 3 becomes "5.0" and 8 stays.
void CPrintAreaNewDlg2::ApplyMinimumMargins() {
  const int ids[4] = {IDC_TOP, IDC_BOTTOM, IDC_LEFT, IDC_RIGHT};
  double values[4];
  for (int i = 0; i < 4; ++i) values[i] = ParseNumberText(GetDlgItemText(ids[i]).c_str());
  if (IsDlgButtonChecked(IDC_NO_LIMIT)) return;
  double minimum[4] = {0.0, 0.0, 0.0, 0.0};
  int dpi = 0;
  m_view.GetPrinterMinMargins(minimum, dpi);
  for (int i = 0; i < 4; ++i) {
    if (values[i] < minimum[i]) SetDlgItemText(ids[i], FormatMargin(minimum[i]));
  }
}

// All input is checked before a member changes, so a refusal keeps the last accepted values. A
// refused scale is replaced in its box by the accepted one, while a refused margin stays as typed.
// With the limit lifted, negative margins pass.
bool CPrintAreaNewDlg2::ValidateInput() {
  const double typed = ParseNumberText(GetDlgItemText(IDC_SCALE).c_str());
  const char* bound = typed < kMinPaperScale ? "100以上" : typed > kMaxPaperScale ? "400,000,000以下" : nullptr;
  if (bound) {
    std::string message = "縮尺は%sで指定して下さい。"_sj;
    message.replace(message.find("%s"), 2, vn::Utf8ToSjis(bound));
    ShowWarning("%s", message.c_str());
    SetDlgItemText(IDC_SCALE, FormatThousands(std::to_string(m_scale).c_str()));
    return false;
  }
  const bool noLimit = IsDlgButtonChecked(IDC_NO_LIMIT);
  const int ids[4] = {IDC_TOP, IDC_BOTTOM, IDC_LEFT, IDC_RIGHT};
  double margins[4];
  for (int i = 0; i < 4; ++i) {
    margins[i] = ParseNumberText(GetDlgItemText(ids[i]).c_str());
    if (!noLimit && margins[i] < 0.0) {
      ShowWarning("%s", "余白は 0 以上で指定して下さい。"_sj);
      return false;
    }
  }
  // The range check on the double comes first, so the rounded value fits an int; 2500.4 becomes
  // 2500.
  m_scale = static_cast<int>(std::lround(typed));
  m_noMarginLimit = noLimit;
  for (int i = 0; i < 4; ++i) m_margins[i] = margins[i];
  return true;
}

bool CPrintAreaNewDlg2::eventFilter(QObject* watched, QEvent* event) {
  const bool enter = event->type() == QEvent::KeyPress &&
                     (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
  // A margin edit losing the focus to another control; not the dialog losing it to a message box.
  const bool marginLeft = event->type() == QEvent::FocusOut && watched != Item<QComboBox>(IDC_SCALE)->lineEdit() &&
                          static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                          static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
  if ((enter || marginLeft) && !m_checking) {
    m_checking = true;
    // Runs first so that it judges what was typed, before ApplyMinimumMargins overwrites it: a
    // margin of -3 is warned about and then raised to the minimum.
    ValidateInput();
    ApplyMinimumMargins();
    m_checking = false;
  }
  // Enter is swallowed so that it only confirms the value and does not also press the dialog's
  // default button. Focus loss is passed on, as the edit needs it too.
  if (enter) return true;
  return vn::CDialog::eventFilter(watched, event);
}

void CPrintAreaNewDlg2::OnSetup() {
  vn::Commands().Send(kPaperSetupCommand);
  // A new printer or paper can have a wider unprintable border, so the margins are checked again;
  // they are raised where needed, never lowered.
  ApplyMinimumMargins();
}

void CPrintAreaNewDlg2::OnOK() {
  if (!ValidateInput()) return;
  // MakePrintAreaFromPaper takes no arguments, so scale and margins have to be in the settings
  // before the call.
  PrintSettings& s = m_view.GetPrintSettings();
  s.newAreaScale = m_scale;
  s.newAreaNoMarginLimit = m_noMarginLimit ? 1 : 0;
  for (int i = 0; i < 4; ++i) s.newAreaMargins[i] = m_margins[i];
  m_view.MakePrintAreaFromPaper();
  vn::CDialog::OnOK();
}
