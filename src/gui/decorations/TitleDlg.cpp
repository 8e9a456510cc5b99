/*
 * Shows a text title as its own window, stores it as one line of the work file, and lets the user
 * edit it with immediate effect. UpdateLayout is the hub: after text, style or frame change, it
 * measures the lines, sets the design size, resizes the window and redraws the design bitmap. User
 * resizing and Render only fit that design into another rectangle, so a layout must come first.
 * The editor writes into the live window through its setters, each followed by UpdateLayout, and
 * ChangeTitle keeps the earlier values so that Cancel can restore them.
 */
#include "gui/decorations/TitleDlg.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/ColorButton.h"
#include "document/PuxDoc.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"
#include "view/VcCoord.h"

namespace {

// The resolution at which the frame is one pixel thick; Render divides the target's dpi by it in
// whole numbers.
constexpr int kTitleDpi = 109;
// Lower limits for a resize coming from outside, applied before the proportions are fitted.
constexpr int kTitleMinWidth = 40;
constexpr int kTitleMinHeight = 20;

// The widest line and the tallest line height with the font selected in the DC.
SIZE MeasureTitleLines(CDC& dc, const std::vector<std::string>& lines) {
  SIZE most{0, 0};
  for (const std::string& line : lines) {
    SIZE size = dc.GetTextExtent(line);
    // An empty line takes the height of a space, so a title made only of blank lines still gets a
    // usable height.
    if (line.empty()) size.cy = dc.GetTextExtent(" ").cy;
    most.cx = std::max(most.cx, size.cx);
    most.cy = std::max(most.cy, size.cy);
  }
  return most;
}

}  // namespace

// Example: "a\r\n\nb\n" gives "a", "" and "b". Blank lines in the middle survive because each LF
// closes a line, while the final break adds none.
std::vector<std::string> SplitTitleLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    std::size_t end = i;
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = i + 1;
  }
  // After a closing LF, start equals the text size, so nothing is added; an empty text gives no
  // lines at all.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The window starts without text or design size; both come later through SetText or ReadWorkLine
// and UpdateLayout. Click focus lets the window receive the keys that keyPressEvent and
// keyReleaseEvent pass on.
CTitleDlg::CTitleDlg(CPuxDoc* doc, const FontRecord& style, QWidget* parent)
    : CLegendBaseDlg(IDD, parent), WidgetDecoration(this), m_pDoc(doc), m_style(style) {
  m_bScaledDisplay = true;
  EnableMoveResize(true);
  setFocusPolicy(Qt::ClickFocus);
}

CTitleDlg::~CTitleDlg() = default;

void CTitleDlg::UpdateLayout(int dy) {
  // With an empty text the previous size, caption and bitmap stay as they were, which happens
  // while the user clears the editor's text box.
  if (m_text.empty()) return;
  setWindowTitle(vn::ToQString(m_text));
  const std::vector<std::string> lines = SplitTitleLines(m_text);
  CFont font;
  font.CreateFontIndirect(m_style.lf);
  MeasureDc measure;
  CFont* old = measure.Dc().SelectObject(&font);
  const SIZE most = MeasureTitleLines(measure.Dc(), lines);
  measure.Dc().SelectObject(old);
  const int a = most.cx;
  const int b = most.cy;
  // The margins grow with the line height. With two lines, the widest 100 and the tallest 24, s is
  // 7 and d is 6, so the design is 114 by 60.
  const int s = static_cast<int>(b * 0.3);
  const int d = static_cast<int>(b * 0.25);
  const int n = static_cast<int>(lines.size());
  m_designWidth = a + 2 * s;
  m_designHeight = n * b + 2 * d;
  // setGeometry can call resizeEvent at once; the flag keeps that from fitting the new size to the
  // old proportions while the bitmap is still the previous one.
  m_inResize = true;
  setGeometry(x(), y() + dy, m_designWidth, m_designHeight);
  m_inResize = false;
  // The bitmap has the design size, so the old one is dropped and a new one made at each layout.
  m_content.DeleteObject();
  if (m_content.CreateColor(m_designWidth, m_designHeight, ScreenPixelRatio())) {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&m_content);
    dc.FillSolidRect(RECT{0, 0, m_designWidth, m_designHeight}, m_style.backColor);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_style.color);
    for (int i = 0; i < n; ++i) dc.TextOut(s, d + i * b, lines[static_cast<std::size_t>(i)]);
    dc.SelectObject(oldFont);
    // Drawn last so that the frame lies over the background; the null brush keeps the rectangle
    // from covering the text.
    if (m_frame) {
      dc.SelectStockObject(BLACK_PEN);
      dc.SelectStockObject(NULL_BRUSH);
      dc.Rectangle(0, 0, m_designWidth, m_designHeight);
    }
    // Detaches the bitmap from the local DC, since m_content outlives it.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  // An enlarged rendering made earlier shows the old text or style and must not be reused.
  m_bRenderedValid = false;
  update();
}

// Draws the text anew with a scaled font instead of stretching the design bitmap, so it serves any
// target size. It needs the design size from UpdateLayout; without it only the background and
// frame appear.
void CTitleDlg::Render(CDC* dc, const RECT& R, int dpi, double) {
  // p is the pen width and c half of it, rounded up. At 600 dpi p is 5 and c is 3, so the inner
  // rectangle starts 3 inside and is 5 narrower and lower than R, leaving room for the frame.
  const int p = dpi / kTitleDpi;
  const int c = (p + 1) / 2;
  const RECT inner{R.left + c, R.top + c, R.left + c + (R.right - R.left - p), R.top + c + (R.bottom - R.top - p)};
  const int innerW = inner.right - inner.left;
  const int innerH = inner.bottom - inner.top;
  dc->FillSolidRect(R, m_style.backColor);
  if (m_designWidth > 0 && m_designHeight > 0 && innerW > 0 && innerH > 0) {
    LOGFONT lf = m_style.lf;
    // The smaller ratio wins so that the text fits both ways: a design of 114 by 60 in an inner
    // area of 228 by 180 gives 2 and 3, and the font height is doubled. Only the copy lf changes,
    // never the stored style.
    const double fit = std::min(static_cast<double>(innerH) / m_designHeight, static_cast<double>(innerW) / m_designWidth);
    lf.lfHeight = static_cast<int>(lf.lfHeight * fit);
    CFont font;
    font.CreateFontIndirect(lf);
    CFont* old = dc->SelectObject(&font);
    const std::vector<std::string> lines = SplitTitleLines(m_text);
    // Measured again because a scaled font need not grow exactly by the factor. The block is
    // centred by these sizes, with its lines sharing one left edge.
    const SIZE most = MeasureTitleLines(*dc, lines);
    const int n = static_cast<int>(lines.size());
    const int x = inner.left + (innerW - most.cx) / 2;
    const int y = inner.top + (innerH - n * most.cy) / 2;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_style.color);
    for (int i = 0; i < n; ++i) dc->TextOut(x, y + i * most.cy, lines[static_cast<std::size_t>(i)]);
    dc->SelectObject(old);
  }
  if (m_frame) {
    CPen pen(PS_SOLID, p, 0x000000);
    CPen* oldPen = dc->SelectObject(&pen);
    void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(R);
    // The old brush and pen go back before the local pen is destroyed.
    dc->SelectObject(static_cast<CBrush*>(oldBrush));
    dc->SelectObject(oldPen);
  }
}

void CTitleDlg::PrintWithBackground(CDC* dc, const RECT& target, int dpi) {
  dc->FillSolidRect(target, m_style.backColor);
  Render(dc, target, dpi, 1.0);
}

void CTitleDlg::ResizeKeepingAspect(int width, int height) {
  // Without a finished layout there are no proportions to keep, so the request is ignored.
  if (m_designWidth <= 0 || m_designHeight <= 0 || !m_content.IsCreated()) return;
  FitToDesignAspect(width, height, m_designWidth, m_designHeight);
  m_bRenderedValid = false;
  // A separate rendering is made only when both sides exceed the design.
  if (width > m_designWidth && height > m_designHeight) {
    RenderToBitmap(width, height);
  }
  // Keeps the resizeEvent caused by this resize from starting another fit.
  m_inResize = true;
  resize(width, height);
  m_inResize = false;
  update();
}

void CTitleDlg::resizeEvent(QResizeEvent* event) {
  CLegendBaseDlg::resizeEvent(event);
  // Sizes set by UpdateLayout or ResizeKeepingAspect are already final; only changes from
  // elsewhere are clamped and fitted.
  if (m_inResize) return;
  ResizeKeepingAspect(std::max(event->size().width(), kTitleMinWidth), std::max(event->size().height(), kTitleMinHeight));
}

// ---- Work file -------------------------------------------------------------------------------------------------

std::string CTitleDlg::WriteWorkLine(const char* key) const {
  // Line breaks are escaped because the title must stay within one line of the file.
  std::string escaped;
  CrLfToEscape(m_text.c_str(), escaped);
  const RECT r = WorkRectOf(this);
  const LOGFONT& lf = m_style.lf;
  char tail[512];
  // The order is fixed by the readers: field 0 is the text, 1 to 7 the style, 8 to 11 the
  // rectangle, then lock, frame and visibility, with the pin state read from 15 to 19. A new value
  // in between would shift the rest.
  std::snprintf(tail, sizeof tail, "%d,%d,%d,%d,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d", static_cast<int>(lf.lfHeight),
                static_cast<int>(lf.lfWeight), static_cast<int>(lf.lfItalic), static_cast<int>(lf.lfCharSet),
                lf.lfFaceName, static_cast<int>(m_style.color), static_cast<int>(m_style.backColor), r.left, r.top,
                r.right, r.bottom, m_nLocked, m_frame, IsShown() ? 1 : 0);
  return std::string(key) + "=" + CsvFieldText(escaped.c_str()) + "," + tail + FormatPinState() + "\r\n";
}

FontRecord CTitleDlg::StyleOfWorkLine(const std::vector<std::string>& fields) {
  FontRecord style;
  style.SetDefault();
  // A line with fewer than 8 fields keeps the default style.
  if (fields.size() >= 8) style.Parse(std::vector<std::string>(fields.begin() + 1, fields.begin() + 8));
  return style;
}

void CTitleDlg::ReadWorkLine(const std::vector<std::string>& fields) {
  if (fields.size() < 12) return;
  const auto integer = [&](std::size_t i) { return std::atoi(fields[i].c_str()); };
  EscapeToCrLf(fields[0].c_str(), m_text);
  // The fields from 12 on are optional; when they are missing, the current lock, frame and pin
  // values stay.
  if (fields.size() > 12) m_nLocked = integer(12);
  if (fields.size() > 13) m_frame = integer(13);
  if (fields.size() >= 20) ReadPinState(std::vector<std::string>(fields.begin() + 15, fields.begin() + 20));
  UpdateLayout(0);
  // Must follow UpdateLayout, which sets the window to the design size and would otherwise undo
  // the saved rectangle.
  PlaceFromWorkRect(this, RECT{integer(8), integer(9), integer(10), integer(11)});
  show();
  // A line without field 14 leaves the title visible.
  if (fields.size() > 14 && integer(14) == 0) hide();
}

// ---- Commands ----------------------------------------------------------------------------------------------------

void CTitleDlg::ChangeTitle() {
  // Copies taken before the editor opens, because it alters this window while it is being used.
  const FontRecord style = m_style;
  const std::string text = m_text;
  const int frame = m_frame;
  CTitleCreateDlg editor(*this, m_pDoc, parentWidget());
  if (editor.DoModal() == vn::IDOK) {
    if (m_pDoc) m_pDoc->RefreshTitleWindow();
  } else {
    // The style is restored apart from text and frame because the editor also handed it to the
    // document, which must get the old one back.
    if (!(m_style == style)) {
      m_style = style;
      UpdateLayout(0);
      if (m_pDoc) m_pDoc->SetTitleFont(style);
    }
    if (m_text != text || m_frame != frame) {
      m_text = text;
      m_frame = frame;
      UpdateLayout(0);
    }
  }
  FollowMap();
}

std::vector<CTitleDlg::MenuEntry> CTitleDlg::MenuEntries() const {
  std::vector<MenuEntry> entries{{ID_CHANGE, "タイトル変更"_sj, true, false},
                                 {ID_LOCK, "位置固定"_sj, true, m_nLocked != 0, true}};
  AppendWindowEntries(entries, {ID_HIDE, ID_NORMAL_SIZE, ID_PIN, ID_CLOSE}, false);
  return entries;
}

void CTitleDlg::OnCommand(int id) {
  switch (id) {
    case ID_CHANGE: ChangeTitle(); return;
    case ID_LOCK:
      m_nLocked = m_nLocked ? 0 : 1;
      // Locked and pinned exclude each other: setting one here clears the other, and ID_PIN does
      // the same the other way round.
      if (m_nLocked) m_nPinned = 0;
      return;
    case ID_HIDE:
      hide();
      if (m_pDoc) m_pDoc->RefreshTitleWindow();
      return;
    case ID_NORMAL_SIZE: Unpin(); return;
    case ID_PIN:
      TogglePinned();
      if (m_nPinned) m_nLocked = 0;
      return;
    case ID_CLOSE:
      hide();
      SetHasWindow(false);
      if (m_pDoc) m_pDoc->CloseDecorationWindow(*this);
      return;
    default: return;
  }
}

void CTitleDlg::contextMenuEvent(QContextMenuEvent* event) {
  // An id of 0 runs no command.
  if (const int id = ChooseFromContextMenu(event, MenuEntries())) OnCommand(id);
}

void CTitleDlg::keyPressEvent(QKeyEvent* event) {
  // The filter sees the key first, together with the view; the base class gets it only when the
  // filter declines it.
  if (!FilterDecorationKey(m_pView, event)) CLegendBaseDlg::keyPressEvent(event);
}

void CTitleDlg::keyReleaseEvent(QKeyEvent* event) {
  if (!FilterDecorationKey(m_pView, event)) CLegendBaseDlg::keyReleaseEvent(event);
}

// ---- Editor ----------------------------------------------------------------------------------------------------

CTitleCreateDlg::CTitleCreateDlg(CTitleDlg& title, CPuxDoc* doc, QWidget* parent)
    : vn::CDialog(IDD, parent), m_title(title), m_pDoc(doc) {
  setWindowTitle(vn::ToQString("タイトル"_sj));
}

void CTitleCreateDlg::CreateControls() {
  auto* layout = new QGridLayout(this);
  auto* text = new QPlainTextEdit(this);
  RegisterControl(IDC_TEXT, text);
  connect(text, &QPlainTextEdit::textChanged, this, [this]() { OnTextChanged(); });
  layout->addWidget(text, 0, 0, 1, 2);
  layout->addWidget(new QLabel(vn::ToQString("フォント"_sj), this), 1, 0);
  auto* font = new QPushButton(this);
  RegisterControl(IDC_FONT, font);
  connect(font, &QPushButton::clicked, this, [this]() { OnFont(); });
  layout->addWidget(font, 1, 1);
  int row = 2;
  // Both colour buttons share one handler, which reads the two of them together.
  for (const auto& [id, label] : {std::pair{IDC_COLOR, "色"_sj}, std::pair{IDC_BACK_COLOR, "背景の色"_sj}}) {
    layout->addWidget(new QLabel(vn::ToQString(label), this), row, 0);
    auto* button = new ColorButton(this);
    RegisterControl(id, button);
    connect(button, &ColorButton::colorChanged, this, [this]() { OnColorsChanged(); });
    layout->addWidget(button, row++, 1);
  }
  auto* frame = new QCheckBox(vn::ToQString("タイトルの枠線"_sj), this);
  RegisterControl(IDC_FRAME, frame);
  connect(frame, &QCheckBox::toggled, this, [this]() { OnFrameChanged(); });
  layout->addWidget(frame, row++, 0, 1, 2);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj), row, 0, 1, 2);
}

bool CTitleCreateDlg::OnInitDialog() {
  // Filling the controls raises their change signals, for example textChanged from setPlainText.
  // The flag stops the handlers from writing half-filled values back into the title.
  m_initialising = true;
  const FontRecord& style = m_title.TitleStyle();
  SetDlgItemText(IDC_FONT, style.lf.lfFaceName);
  Item<ColorButton>(IDC_COLOR)->SetColor(style.color);
  Item<ColorButton>(IDC_BACK_COLOR)->SetColor(style.backColor);
  Item<QPlainTextEdit>(IDC_TEXT)->setPlainText(vn::ToQString(m_title.Text()));
  CheckDlgButton(IDC_FRAME, m_title.HasFrame());
  m_initialising = false;
  return true;
}

namespace {

// The text box's text as the title keeps it: CP932 with CR LF line breaks.
std::string TitleTextOfEdit(const QPlainTextEdit* edit) {
  QString text = edit->toPlainText();
  // The edit box separates lines with a bare LF. Without this step a title of several lines would
  // always differ from the stored text in the comparisons below.
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return vn::FromQString(text);
}

}  // namespace

// An empty text is stored too, but UpdateLayout then leaves the last drawing in place until
// something is typed.
void CTitleCreateDlg::OnTextChanged() {
  if (m_initialising) return;
  const std::string text = TitleTextOfEdit(Item<QPlainTextEdit>(IDC_TEXT));
  if (text == m_title.Text()) return;
  m_title.SetText(text);
  m_title.UpdateLayout(0);
}

void CTitleCreateDlg::ApplyStyle(const FontRecord& style) {
  // An unchanged style causes neither a new layout nor a call to the document.
  if (style == m_title.TitleStyle()) return;
  m_title.SetTitleStyle(style);
  m_title.UpdateLayout(0);
  if (m_pDoc) m_pDoc->SetTitleFont(style);
}

void CTitleCreateDlg::OnFont() {
  // The dialog works on a copy, so cancelling the font choice leaves the title alone; the colours
  // travel along unchanged.
  FontRecord style = m_title.TitleStyle();
  if (!ChooseDecorationFont(style.lf, this)) return;
  ApplyStyle(style);
  SetDlgItemText(IDC_FONT, style.lf.lfFaceName);
}

void CTitleCreateDlg::OnColorsChanged() {
  if (m_initialising) return;
  // Starts from the current style so that the font is kept.
  FontRecord style = m_title.TitleStyle();
  style.color = Item<ColorButton>(IDC_COLOR)->GetColor();
  style.backColor = Item<ColorButton>(IDC_BACK_COLOR)->GetColor();
  ApplyStyle(style);
}

void CTitleCreateDlg::OnFrameChanged() {
  if (m_initialising) return;
  const bool frame = IsDlgButtonChecked(IDC_FRAME);
  if (frame == m_title.HasFrame()) return;
  m_title.SetFrame(frame);
  m_title.UpdateLayout(0);
}

void CTitleCreateDlg::OnOK() {
  const std::string text = TitleTextOfEdit(Item<QPlainTextEdit>(IDC_TEXT));
  // Returning before the base OnOK keeps the editor open, so an empty title cannot be confirmed.
  if (text.empty()) {
    vn::AfxMessageBox("タイトルを入力して下さい。"_sj);
    return;
  }
  const bool frame = IsDlgButtonChecked(IDC_FRAME);
  // The handlers have normally applied both values already; a new layout is made only if something
  // still differs.
  if (text != m_title.Text() || frame != m_title.HasFrame()) {
    m_title.SetText(text);
    m_title.SetFrame(frame);
    m_title.UpdateLayout(0);
  }
  vn::CDialog::OnOK();
}

bool CTitleDlg::TakeWorkLine(int, const std::vector<std::string>& fields, const std::string&) {
  // The style comes first because ReadWorkLine lays the text out with m_style and does not read
  // the style fields itself.
  m_style = StyleOfWorkLine(fields);
  SetHasWindow(true);
  ReadWorkLine(fields);
  FollowMap();
  return true;
}

std::string CTitleDlg::FormatWorkLine(const char* key, const std::string&) const { return WriteWorkLine(key); }
