/*
 * Runs the print settings dialog, with a live preview of the pages and an index picture that can
 * be saved. The members hold the working values: ValidateInput takes the typed scale and margins
 * into them, then UpdatePageInfo counts the pages, raises margins that are too small, repaints the
 * preview and writes the result to the view's print settings. DrawPreview and BuildIndexImage both
 * lay out the pages from the grid that CountPages fills in. The dialog does not print; CloseWith
 * stores the chosen command and closes.
 */
#include "mapview/print/PrintEnvDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "mapview/print/PrintDlgRows.h"
#include "mapview/print/PrintImageDlg.h"
#include "platform/CLocaleNumber.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/files/FileSys.h"
#include "platform/windows/FileDialog.h"
#include "raster/Ras.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kMinScale = 100;
constexpr int kMaxScale = 400000000;
// These two limit the page grid in the index picture. The border comes on top, so the whole
// picture is at most 2368 + 32 by 1696 + 32, or 2400 x 1728 pixels.
constexpr int kIndexWidth = 2368;
constexpr int kIndexHeight = 1696;
constexpr int kIndexBorder = 16;
constexpr COLORREF kGridRed = RGB(255, 0, 0);
constexpr COLORREF kNumberRed = RGB(192, 0, 0);

// The index picture's file type for the run: 3 is PNG.
int g_indexFilter = 3;

int RoundInt(double v) { return RoundHalfAwayFromZero(v); }

// The leading number of a margin text, 0 when there is none.
double LeadingNumber(const std::string& text) { return vn::StrtodC(text.c_str()); }

// A picture fitted into a w x h box with its own proportions, width first.
SIZE FitPicture(int pictureWidth, int pictureHeight, int w, int h) {
  // A picture without a size would divide by zero below. For 400 x 300 in a 200 x 100 box, full
  // width gives 200 x 150, which is too tall, so the height decides and the result is 133 x 100.
  if (pictureWidth <= 0 || pictureHeight <= 0) return SIZE{0, 0};
  SIZE s{w, RoundInt(double(w) * pictureHeight / pictureWidth)};
  if (s.cy > h) s = SIZE{RoundInt(double(h) * pictureWidth / pictureHeight), h};
  return s;
}

void StretchPicture(CDC* dc, CBitmap& picture, const RECT& to) {
  if (!picture.IsCreated() || to.right <= to.left || to.bottom <= to.top) return;
  CDC source;
  source.CreateCompatibleDC(dc);
  source.SelectObject(&picture);
  // HALFTONE averages the source pixels when shrinking. The previous mode is put back because the
  // context belongs to the caller.
  const int old = dc->SetStretchBltMode(HALFTONE);
  dc->StretchBlt(to.left, to.top, to.right - to.left, to.bottom - to.top, &source, 0, 0, picture.Width(),
                 picture.Height(), SRCCOPY);
  dc->SetStretchBltMode(old);
  source.SelectObject(static_cast<CBitmap*>(nullptr));
}

// Page numbers 1, 2, ... row by row, centred in the cells of `grid`, bold dark red.
void DrawPageNumbers(CDC* dc, const RECT& grid, int columns, int rows, double cw, double ch, int fontHeight) {
  CFont font;
  CreateOutputTextFont(fontHeight, font, FW_BOLD);
  CFont* old = dc->SelectObject(&font);
  dc->SetTextColor(kNumberRed);
  dc->SetBkMode(TRANSPARENT);
  int page = 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c, ++page) {
      const std::string text = std::to_string(page);
      const SIZE extent = dc->GetTextExtent(text);
      // Both edges are rounded from the exact cell size instead of adding up rounded widths, so
      // errors do not grow along the row. A cell width of 33.4 puts the edges at 0, 33, 67 and
      // 100, the same places where the grid lines are drawn.
      const int left = grid.left + RoundInt(c * cw), right = grid.left + RoundInt((c + 1) * cw);
      const int top = grid.top + RoundInt(r * ch), bottom = grid.top + RoundInt((r + 1) * ch);
      dc->TextOut((left + right - extent.cx) / 2, (top + bottom - extent.cy) / 2, text);
    }
  }
  dc->SelectObject(old);
}

// The index map's page-number height for the cell size: the smaller side decides.
int IndexFontHeight(double cw, double ch) {
  // The steps must stay in rising order, as the first one above the side wins: a 150 x 90 cell has
  // side 90 and gets -24. From 400 on it is -64. Negative heights are character heights in the
  // Windows sense.
  const double side = std::min(cw, ch);
  const struct {
    double below;
    int height;
  } steps[] = {{40, -16}, {100, -24}, {160, -32}, {240, -40}, {320, -48}, {400, -56}};
  for (const auto& step : steps) {
    if (side < step.below) return step.height;
  }
  return -64;
}

bool AskReplace(const std::string& path) {
  const std::string question = FormatMessageText("%s は既に存在します。\n上書きしますか？"_sj, path.c_str());
  return vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONWARNING) == vn::IDYES;
}

// The preview frame: the dialog draws the sheet into it.
class PreviewFrame : public QWidget {
 public:
  PreviewFrame(CPrintEnvDlg& dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog) {
    setMinimumSize(320, 300);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    CDC dc;
    if (!dc.Attach(this)) return;
    dc.FillSolidRect(RECT{0, 0, width(), height()}, RGB(160, 160, 160));
    m_dialog.DrawPreview(&dc, RECT{0, 0, width(), height()});
    dc.Detach();
  }

 private:
  CPrintEnvDlg& m_dialog;
};

}  // namespace

CPrintEnvDlg::CPrintEnvDlg(CPuxView& view, CBitmap& areaPicture, CBitmap& screenPicture, QWidget* parent)
    : vn::CDialog(IDD, parent), m_view(view), m_areaPicture(areaPicture), m_screenPicture(screenPicture) {}

void CPrintEnvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("印刷設定"_sj));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* modes = new QGroupBox(this);
  auto* modeBox = new QVBoxLayout(modes);
  auto* group = new QButtonGroup(this);
  const struct {
    int id;
    const char* text;
  } modeButtons[] = {{IDC_ONE_PAGE, "１ページに印刷"},
                     {IDC_AT_SCALE, "縮尺を指定して印刷"},
                     {IDC_SCREEN_COPY, "画面のハードコピーと同品質の印刷"}};
  for (const auto& m : modeButtons) {
    auto* radio = new QRadioButton(vn::ToQString(vn::Utf8ToSjis(m.text)), modes);
    group->addButton(radio);
    RegisterControl(m.id, radio);
    modeBox->addWidget(radio);
    connect(radio, &QRadioButton::clicked, this, [this] { UpdatePageInfo(); });
  }
  left->addWidget(modes);

  auto* grid = new QGridLayout;
  QComboBox* scale = AddPrintScaleRow(*this, *grid, 0, IDC_SCALE);
  auto* pages = new QLabel(this);
  RegisterControl(IDC_PAGES, pages);
  grid->addWidget(pages, 1, 0, 1, 2);
  auto* numbers = new QCheckBox(vn::ToQString("ページ番号の印刷"_sj), this);
  RegisterControl(IDC_PAGE_NUMBERS, numbers);
  grid->addWidget(numbers, 2, 0, 1, 2);
  auto* index = new QPushButton(vn::ToQString("インデックス図の作成"_sj), this);
  RegisterControl(IDC_INDEX_MAP, index);
  grid->addWidget(index, 3, 0, 1, 2);
  const PrintMarginRow marginEdits[4] = {
      {IDC_TOP, "上余白"}, {IDC_BOTTOM, "下余白"}, {IDC_LEFT, "左余白"}, {IDC_RIGHT, "右余白"}};
  AddPrintMarginRows(*this, *grid, 4, marginEdits, this);
  left->addLayout(grid);
  left->addStretch();

  auto* buttons = new QHBoxLayout;
  const struct {
    int id;
    const char* text;
  } pushButtons[] = {{vn::IDOK, "印刷"},
                     {IDC_PRINT_PREVIEW, "印刷プレビュー"},
                     {IDC_PRINTER_SETUP, "プリンタの設定"},
                     {vn::IDCANCEL, "ｷｬﾝｾﾙ"}};
  for (const auto& b : pushButtons) {
    auto* button = new QPushButton(vn::ToQString(vn::Utf8ToSjis(b.text)), this);
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    buttons->addWidget(button);
  }
  left->addLayout(buttons);
  layout->addLayout(left);
  auto* preview = new PreviewFrame(*this, this);
  RegisterControl(IDC_PREVIEW, preview);
  layout->addWidget(preview, 1);

  scale->lineEdit()->installEventFilter(this);
  connect(scale, qOverload<int>(&QComboBox::activated), this, [this](int i) { ChooseScaleEntry(i); });
  connect(numbers, &QCheckBox::clicked, this, [this] { UpdatePageInfo(); });
  connect(index, &QPushButton::clicked, this, [this] { OnIndexMap(); });
  connect(Item<QPushButton>(vn::IDOK), &QPushButton::clicked, this, [this] { OnOK(); });
  connect(Item<QPushButton>(vn::IDCANCEL), &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(Item<QPushButton>(IDC_PRINT_PREVIEW), &QPushButton::clicked, this,
          [this] { CloseWith(kPrintPreviewCommand); });
  connect(Item<QPushButton>(IDC_PRINTER_SETUP), &QPushButton::clicked, this, [this] {
    m_view.OnFilePrintSetup();
    // Paper and minimum margins may differ now, so pages, margins and preview are worked out
    // again.
    UpdatePageInfo();
  });
}

bool CPrintEnvDlg::OnInitDialog() {
  auto* scale = Item<QComboBox>(IDC_SCALE);
  for (const char* text : kPrintScaleList) scale->addItem(QString::fromLatin1(text), ParseNumberText(text));
  const PrintSettings& s = m_view.GetPrintSettings();
  m_mode = s.mode;
  m_scale = s.scale;
  std::copy(s.margins, s.margins + 4, m_margins);
  // Page numbering starts switched off each time the dialog opens, whatever the settings hold.
  m_pageNumbers = 0;
  m_dpi = 600;
  PageGrid grid;
  // The loop tries a scale by assigning m_scale, which CountPages reads, so the value it stops at
  // is already in place.
  if (CountPages(grid) > 100.0) {
    // Too many pages: the first listed scale that gives fewer than 10, else the smallest scale listed.
    for (const char* text : kPrintScaleList) {
      m_scale = static_cast<int>(ParseNumberText(text));
      if (CountPages(grid) < 10.0) break;
    }
    m_view.GetPrintSettings().scale = m_scale;
  }
  // The three radio ids follow one another in mode order. The clamp keeps a stored mode outside 0
  // to 2 from addressing some other control. This must precede UpdatePageInfo, which reads the
  // mode back from the buttons.
  CheckDlgButton(IDC_ONE_PAGE + std::clamp(m_mode, 0, 2), true);
  CheckDlgButton(IDC_PAGE_NUMBERS, false);
  ShowScale();
  for (int i = 0; i < 4; ++i) ShowMargin(i);
  UpdatePageInfo();
  return true;
}

double CPrintEnvDlg::CountPages(PageGrid& grid) const { return m_view.CountPrintPages(m_margins, m_scale, grid); }

int CPrintEnvDlg::CheckedMode() const {
  for (int i = 0; i < 3; ++i) {
    if (IsDlgButtonChecked(IDC_ONE_PAGE + i)) return i;
  }
  return m_mode;
}

void CPrintEnvDlg::ShowScale() {
  char number[32];
  std::snprintf(number, sizeof number, "%d", m_scale);
  SetDlgItemText(IDC_SCALE, FormatThousands(number));
}

void CPrintEnvDlg::ShowMargin(int index) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", m_margins[index]);
  SetDlgItemText(IDC_TOP + index, text);
}

// Brings what depends on the inputs up to date, but reads only the radio buttons and the check
// box; typed scale and margins arrive earlier through ValidateInput. It also stores the result, so
// the settings change while the dialog is still open.
void CPrintEnvDlg::UpdatePageInfo() {
  m_mode = CheckedMode();
  m_pageNumbers = IsDlgButtonChecked(IDC_PAGE_NUMBERS) ? 1 : 0;
  PageGrid grid;
  const double pages = m_mode == AtScale ? CountPages(grid) : 1.0;
  const bool atScale = m_mode == AtScale;
  EnableDlgItem(IDC_SCALE, atScale);
  EnableDlgItem(IDC_INDEX_MAP, atScale);
  EnableDlgItem(IDC_PAGE_NUMBERS, atScale && pages != 1.0);
  // A single page needs no number. The tick is really removed, so going from six pages at scale to
  // one page and back leaves numbering off.
  if (pages == 1.0) {
    CheckDlgButton(IDC_PAGE_NUMBERS, false);
    m_pageNumbers = 0;
  }
  char text[64];
  std::snprintf(text, sizeof text, "印刷ページ数： %.0f"_sj, pages);
  SetDlgItemText(IDC_PAGES, text);
  double minimum[4] = {0.0, 0.0, 0.0, 0.0};
  m_view.GetPrinterMinMargins(minimum, m_dpi);
  for (int i = 0; i < 4; ++i) {
    // Margins are only raised here. With 3.0 set and a minimum of 4.2, the margin becomes 4.2 and
    // its box is rewritten; a margin that is large enough keeps its text.
    if (m_margins[i] < minimum[i]) {
      m_margins[i] = minimum[i];
      ShowMargin(i);
    }
  }
  if (QWidget* preview = GetDlgItem(IDC_PREVIEW)) preview->update();
  StoreSettings();
}

void CPrintEnvDlg::StoreSettings() {
  PrintSettings& s = m_view.GetPrintSettings();
  if (m_mode >= OnePage && m_mode <= ScreenCopy) s.mode = m_mode;
  s.scale = m_scale;
  s.pageNumbers = m_pageNumbers;
  std::copy(m_margins, m_margins + 4, s.margins);
}

bool CPrintEnvDlg::ValidateInput() {
  const double scale = ParseNumberText(GetDlgItemText(IDC_SCALE).c_str());
  if (scale < kMinScale || scale > kMaxScale) {
    ShowWarning("縮尺は%sで指定して下さい。"_sj, scale < kMinScale ? "100以上"_sj : "400,000,000以下"_sj);
    ShowScale();
    return false;
  }
  int paperWidth = 0, paperHeight = 0;
  m_view.GetPrinterPaperSizeMm(paperWidth, paperHeight);
  double margins[4];
  for (int i = 0; i < 4; ++i) {
    margins[i] = LeadingNumber(GetDlgItemText(IDC_TOP + i));
    if (margins[i] < 0.0) {
      ShowWarning("%s", "余白は 0 以上で指定して下さい。"_sj);
      return false;
    }
  }
  // More than 50 mm must be left between the margins. On paper 297 mm high the limit is 247:
  // margins adding up to 246 pass, 247 is refused.
  if (margins[0] + margins[1] >= paperHeight - 50) {
    ShowWarning("%s", "上下余白が用紙サイズに対して大きすぎます。"_sj);
    return false;
  }
  if (margins[2] + margins[3] >= paperWidth - 50) {
    ShowWarning("%s", "左右余白が用紙サイズに対して大きすぎます。"_sj);
    return false;
  }
  // Reached only when all checks pass, so a refusal keeps the earlier scale and margins together.
  // The range check has made sure that the rounded scale fits an int.
  m_scale = RoundInt(scale);
  std::copy(margins, margins + 4, m_margins);
  return true;
}

void CPrintEnvDlg::ApplyTypedValues() {
  if (m_validating) return;
  // A refusal's message box takes the focus, which must not validate again.
  m_validating = true;
  // The result is not needed: after a refusal the members still hold the last accepted values, and
  // UpdatePageInfo works from those.
  ValidateInput();
  UpdatePageInfo();
  m_validating = false;
}

void CPrintEnvDlg::ChooseScaleEntry(int index) {
  auto* scale = Item<QComboBox>(IDC_SCALE);
  if (!scale || index < 0 || index >= scale->count()) return;
  m_scale = static_cast<int>(scale->itemData(index).toDouble());
  UpdatePageInfo();
}

bool CPrintEnvDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ApplyTypedValues();
      // Enter ends here so that it only applies the typed value. A focus loss goes on to the base
      // class, since the edit has to see it.
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    ApplyTypedValues();
  }
  return vn::CDialog::eventFilter(watched, event);
}

void CPrintEnvDlg::CloseWith(int command) {
  // A refusal keeps the dialog open, with no command recorded by this call.
  if (!ValidateInput()) return;
  m_mode = CheckedMode();
  m_pageNumbers = IsDlgButtonChecked(IDC_PAGE_NUMBERS) ? 1 : 0;
  StoreSettings();
  m_command = command;
  // The base class is called by name, as this class's OnOK calls CloseWith and the two would call
  // each other without end.
  vn::CDialog::OnOK();
}

void CPrintEnvDlg::OnOK() { CloseWith(kPrintCommand); }

RECT CPrintEnvDlg::GetPreviewRect() const {
  const QWidget* frame = GetDlgItem(IDC_PREVIEW);
  if (!frame) return RECT{};
  return RECT{0, 0, frame->width(), frame->height()};
}

void CPrintEnvDlg::DrawPreview(CDC* dc, const RECT& frame) {
  if (!dc || m_scale == 0) return;
  const RECT P{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
  const int pw = P.right - P.left, ph = P.bottom - P.top;
  PageGrid grid;
  // Called in every mode, because it also fills in the page size that gives the sheet its
  // proportions.
  const double count = CountPages(grid);
  const double pages = m_mode == AtScale ? count : 1.0;
  if (pw <= 0 || ph <= 0 || grid.pageWidth <= 0 || grid.pageHeight <= 0) return;
  int m[4] = {0, 0, 0, 0};
  m_view.MarginsToPrinterDots(m_margins, m);
  const bool atScale = m_mode == AtScale;
  double gw = grid.pageWidth, gh = grid.pageHeight;
  // At scale the sheet is the whole grid of printable areas without margins. A page of 4960 x 7016
  // dots with margins of 118 on each side, in 3 columns and 2 rows, gives 14172 x 13560.
  if (atScale) {
    gw = double(grid.pageWidth - m[2] - m[3]) * grid.columns;
    gh = double(grid.pageHeight - m[0] - m[1]) * grid.rows;
  }
  // Written as a negated test so that a NaN is turned away too, along with margins that leave no
  // printable area.
  if (!(gw > 0.0) || !(gh > 0.0)) return;
  // The full width is tried first. For 14172 x 13560 in 316 x 296 the height would be 302, so the
  // height is set to 296 and the width to 309.
  int sw = pw, sh = RoundInt(pw * gh / gw);
  if (sh > ph) {
    sh = ph;
    sw = RoundInt(ph * gw / gh);
  }
  const RECT S{P.left + (pw - sw) / 2, P.top + (ph - sh) / 2, P.left + (pw - sw) / 2 + sw, P.top + (ph - sh) / 2 + sh};
  dc->FillSolidRect(S, RGB(255, 255, 255));

  RECT box{S.left + 2, S.top + 2, S.right - 2, S.bottom - 2};
  if (atScale) {
    // The picture fills only its share of the grid: a totalWidth of 12000 out of 14172 takes 262
    // of 309 pixels. It starts at the top left of the first page, except on a single page, where
    // it is centred.
    const int bw = RoundInt(sw * grid.totalWidth / gw), bh = RoundInt(sh * grid.totalHeight / gh);
    box = RECT{S.left, S.top, S.left + bw, S.top + bh};
    if (pages == 1.0) {
      const int x = S.left + (sw - bw) / 2, y = S.top + (sh - bh) / 2;
      box = RECT{x, y, x + bw, y + bh};
    }
  }
  CBitmap& picture = m_mode == ScreenCopy ? m_screenPicture : m_areaPicture;
  if (picture.IsCreated()) {
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    const SIZE fit = FitPicture(picture.Width(), picture.Height(), bw, bh);
    const int x = atScale ? box.left : box.left + (bw - fit.cx) / 2;
    const int y = atScale ? box.top : box.top + (bh - fit.cy) / 2;
    StretchPicture(dc, picture, RECT{x, y, x + fit.cx, y + fit.cy});
  }
  if (!atScale || grid.columns <= 0 || grid.rows <= 0) return;
  // One pixel less, so that the last line still falls inside the sheet: 309 pixels in 3 columns
  // give lines at 0, 103, 205 and 308.
  const double cw = double(sw - 1) / grid.columns, ch = double(sh - 1) / grid.rows;
  // Lines a pixel or less apart in both directions would run together, so the sheet is simply
  // filled.
  if (cw <= 1.0 && ch <= 1.0) {
    dc->FillSolidRect(S, kGridRed);
    return;
  }
  CPen red(PS_SOLID, 1, kGridRed);
  CPen* old = dc->SelectObject(&red);
  for (int i = 0; i <= grid.columns; ++i) {
    const int x = S.left + RoundInt(i * cw);
    dc->MoveTo(x, S.top);
    dc->LineTo(x, S.bottom);
  }
  for (int j = 0; j <= grid.rows; ++j) {
    const int y = S.top + RoundInt(j * ch);
    dc->MoveTo(S.left, y);
    dc->LineTo(S.right, y);
  }
  dc->SelectObject(old);
  // Numbers are left out from 200 pages on. Otherwise the smaller cell side picks the height: a 50
  // x 90 cell gets -16.
  if (pages < 200.0) {
    const int height = (cw < 30 || ch < 30) ? -10 : (cw < 80 || ch < 80) ? -16 : -32;
    DrawPageNumbers(dc, S, grid.columns, grid.rows, cw, ch, height);
  }
}

bool CPrintEnvDlg::BuildIndexImage(CBitmap& out) {
  PageGrid grid;
  const double pages = CountPages(grid);
  int m[4] = {0, 0, 0, 0};
  m_view.MarginsToPrinterDots(m_margins, m);
  const double gw = double(grid.pageWidth - m[2] - m[3]) * grid.columns;
  const double gh = double(grid.pageHeight - m[0] - m[1]) * grid.rows;
  if (!(gw > 0.0) || !(gh > 0.0)) return false;
  // For a grid of 14172 x 13560 the full width would need a height of 2266, so the height becomes
  // 1696 and the width 1773.
  int width = kIndexWidth, height = RoundInt(gh * kIndexWidth / gw);
  if (height > kIndexHeight) {
    height = kIndexHeight;
    width = RoundInt(gw * kIndexHeight / gh);
  }
  if (!out.CreateColor(width + 2 * kIndexBorder, height + 2 * kIndexBorder)) return false;
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&out);
  dc.FillSolidRect(RECT{0, 0, out.Width(), out.Height()}, RGB(255, 255, 255));
  const RECT area{kIndexBorder, kIndexBorder, kIndexBorder + width, kIndexBorder + height};
  if (m_areaPicture.IsCreated()) {
    const int bw = RoundInt(width * grid.totalWidth / gw), bh = RoundInt(height * grid.totalHeight / gh);
    const SIZE fit = FitPicture(m_areaPicture.Width(), m_areaPicture.Height(), bw, bh);
    int x = kIndexBorder, y = kIndexBorder;
    if (pages == 1.0) {
      x = (out.Width() - fit.cx) / 2;
      y = (out.Height() - fit.cy) / 2;
    }
    StretchPicture(&dc, m_areaPicture, RECT{x, y, x + fit.cx, y + fit.cy});
  }
  const double cw = double(width) / std::max(grid.columns, 1), ch = double(height) / std::max(grid.rows, 1);
  if (cw <= 1.0 && ch <= 1.0) {
    dc.FillSolidRect(area, kGridRed);
  } else {
    CPen red(PS_SOLID, 2, kGridRed);
    dc.SelectObject(&red);
    // Without a brush Rectangle draws the outline only and leaves the picture under it visible.
    // The loops below then need just the inner lines.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(area);
    for (int i = 1; i < grid.columns; ++i) {
      const int x = area.left + RoundInt(i * cw);
      dc.MoveTo(x, area.top);
      dc.LineTo(x, area.bottom);
    }
    for (int j = 1; j < grid.rows; ++j) {
      const int y = area.top + RoundInt(j * ch);
      dc.MoveTo(area.left, y);
      dc.LineTo(area.right, y);
    }
    // The red pen ends with this block, so another pen is selected before that.
    dc.SelectStockObject(BLACK_PEN);
    if (cw > 20 && ch > 20) DrawPageNumbers(&dc, area, grid.columns, grid.rows, cw, ch, IndexFontHeight(cw, ch));
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return true;
}

bool CPrintEnvDlg::CheckPageFilePath(const std::string& path) {
  // Both the chosen name and its ".csv" are compared with the pair of each open layer, ignoring
  // case. An open plan.csv refuses plan.gen, since the two share plan.csv; a layer without a path
  // has no file to clash with.
  const std::string csv = ChangeFileExt(path.c_str(), "csv");
  for (const PuxData* layer : m_view.GetDocument().UserLayers()) {
    const std::string& own = layer->GetPathName();
    if (own.empty()) continue;
    const std::string ownCsv = ChangeFileExt(own.c_str(), "csv");
    if (EqualNoCaseSjis(own, path) || EqualNoCaseSjis(own, csv) || EqualNoCaseSjis(ownCsv, path) ||
        EqualNoCaseSjis(ownCsv, csv)) {
      ShowWarning("%s は既に開いてます。"_sj, own.c_str());
      return false;
    }
  }
  // Each existing file gets its own question, and one refusal is enough to turn the name down.
  for (const std::string& file : {path, csv}) {
    if (vn::PathExists(file.c_str()) && !AskReplace(file)) return false;
  }
  return true;
}

void CPrintEnvDlg::OnIndexMap() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.filter = "BMPファイル(*.bmp)|*.bmp|JPEGファイル(*.jpg)|*.jpg|PNGファイル(*.png)|*.png||"_sj;
  request.defaultExt = "png";
  request.filterIndex = g_indexFilter;
  request.overwritePrompt = true;
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  g_indexFilter = chosen.filterIndex;
  const std::string& path = chosen.paths.front();
  CBitmap bitmap;
  if (!BuildIndexImage(bitmap)) {
    vn::AfxMessageBox("メモリの確保に失敗しました。\n印刷イメージの作成を中止します。"_sj);
    return;
  }
  Ras picture;
  if (!picture.GetDib().CreateFromBitmap(bitmap)) {
    vn::AfxMessageBox("メモリの確保に失敗しました。\n印刷イメージの作成を中止します。"_sj);
    return;
  }
  // The pixels have been copied into the raster, so the bitmap is freed before saving instead of
  // holding both.
  bitmap.DeleteObject();
  const FileResult result = picture.SaveAs(path.c_str(), 0, 0);
  if (result != FR_SUCCESS) {
    ShowFileError(result, path.c_str());
    return;
  }
  if (vn::AfxMessageBox("インデックス図のGenファイルも作成しますか？\n\nGenファイルは印刷実行後に作成されます。"_sj,
                        vn::MB_YESNO | vn::MB_ICONQUESTION) != vn::IDYES) {
    return;
  }
  vn::FileDialogRequest genRequest;
  genRequest.mode = vn::FileDialogRequest::kSave;
  genRequest.filter = "Generate形式 (*.gen)|*.gen||"_sj;
  genRequest.defaultExt = "gen";
  // Asked here, the ".csv" beside it too.
  genRequest.overwritePrompt = false;
  genRequest.fileNameOk = [this](const std::string& p) { return CheckPageFilePath(p); };
  vn::FileDialogResult gen;
  if (vn::RunFileDialog(genRequest, gen) != vn::IDOK || gen.paths.empty()) return;
  // Only the path is noted here; as the question above tells the user, the file is made after
  // printing.
  m_view.GetPrintSettings().pageFilePath = gen.paths.front();
}
