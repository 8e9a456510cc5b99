/*
 * Shows a north arrow as a decoration over the map, with a second dialog to edit it. SetStyle
 * recolours the palette of the chosen picture, and UpdateLayout then sizes the window and draws
 * that picture into m_content, so the two are called in that order. Larger renderings come from a
 * separate print picture. The editor works on its own copy of the style and pictures and hands the
 * style back only on OK. One text line stores the style, the rectangle and the pin state.
 */
#include "gui/decorations/AzimuthDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/ColorButton.h"
#include "picture/PngCodec.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "resources/NorthArrowPictures.h"
#include "util/ColorSpace.h"
#include "view/VcCoord.h"

namespace {

constexpr int kAzimuthMinSide = 40;
constexpr int kAzimuthDefaultSize = 50;
constexpr COLORREF kAzimuthButtonFace = RGB(240, 240, 240);

// Draws the picture at `size` percent with the border in the background colour into a DC of that box.
void DrawArrowBox(CDC* dc, int x, int y, const CDib& picture, const NorthArrowStyle& style) {
  // Integer division drops the fraction: a width of 151 at 50 percent gives 75. UpdateLayout and
  // DrawPreview repeat this arithmetic and must change with it, or the box no longer fits the
  // bitmap or sits in the centre.
  const int e = picture.Width() * style.sizePercent / 100;
  const int f = picture.Height() * style.sizePercent / 100;
  const int b = CAzimuthDlg::kBorder;
  dc->FillSolidRect(RECT{x, y, x + e + 2 * b, y + f + 2 * b}, style.backColor);
  picture.Draw(dc, x + b, y + b, e, f);
}

}  // namespace

// Replaces the whole palette with a ramp between the symbol and background colours, one step per
// entry, so the middle entries become blends of the two. It goes by entry number and not by the
// current colour, so the same picture can be recoloured again and again without reloading. A
// picture without a palette is left as it is.
void ApplyNorthArrowColors(CDib& dib, const NorthArrowStyle& style) {
  const int n = static_cast<int>(dib.ColorCount());
  if (n <= 0) return;
  std::vector<COLORREF> ramp(static_cast<std::size_t>(n));
  MakeColorRamp(style.symbolColor, style.backColor, n, ramp.data());
  for (int i = 0; i < n; ++i) dib.SetPaletteColor(static_cast<std::uint32_t>(i), ramp[static_cast<std::size_t>(i)]);
}

// Gives false when there is no image for the style or it cannot be decoded. HALFTONE averages
// source pixels, which makes the picture smoother when it is drawn below its full size.
bool LoadNorthArrowPicture(int style, bool print, CDib& dib) {
  std::size_t size = 0;
  const unsigned char* png = print ? GetNorthArrowPrintImage(style, &size) : GetNorthArrowScreenImage(style, &size);
  if (!png || ReadPngMemory(dib, png, size) != FR_SUCCESS) return false;
  dib.SetStretchMode(HALFTONE);
  return true;
}

CAzimuthDlg::CAzimuthDlg(QWidget* parent) : CLegendBaseDlg(IDD, parent), WidgetDecoration(this) {
  // All four pictures are loaded once; a later change of style or colour only has to rewrite a
  // palette.
  for (int i = 0; i < 4; ++i) LoadNorthArrowPicture(i, false, m_pictures[static_cast<std::size_t>(i)]);
  m_bScaledDisplay = true;
  EnableMoveResize(true);
  setWindowTitle(vn::ToQString("方位記号"_sj));
  // A click gives this window the keyboard focus, and the key handlers below then offer the keys
  // to the view.
  setFocusPolicy(Qt::ClickFocus);
}

CAzimuthDlg::~CAzimuthDlg() = default;

// Neither resizes nor redraws; UpdateLayout has to follow. A style outside 0 to 3 is stored but
// recolours nothing, and the drawing code clamps it.
void CAzimuthDlg::SetStyle(const NorthArrowStyle& style) {
  m_style = style;
  if (m_style.style >= 0 && m_style.style < 4) ApplyNorthArrowColors(m_pictures[static_cast<std::size_t>(m_style.style)], m_style);
}

// Returns the window to the natural size for its percentage, dropping any scaling by the user. A
// picture of 200 by 300 at 50 percent gives a design size of 100 by 150 plus kBorder on each side.
void CAzimuthDlg::UpdateLayout(bool first) {
  const int index = std::clamp(m_style.style, 0, 3);
  const CDib& picture = m_pictures[static_cast<std::size_t>(index)];
  const int e = picture.Width() * m_style.sizePercent / 100;
  const int f = picture.Height() * m_style.sizePercent / 100;
  QPoint at = pos();
  // LayOutNew moves the window to 0,0 beforehand, so a new arrow lands at 3,52.
  if (first) at += QPoint(3, 52);
  m_designWidth = e + 2 * kBorder;
  m_designHeight = f + 2 * kBorder;
  // setGeometry can bring on a resizeEvent; the flag stops it from treating this as a resize by
  // the user and fitting the size again.
  m_inResize = true;
  setGeometry(at.x(), at.y(), m_designWidth, m_designHeight);
  m_inResize = false;
  m_content.DeleteObject();
  if (m_designWidth > 0 && m_designHeight > 0 && m_content.CreateColor(m_designWidth, m_designHeight, ScreenPixelRatio())) {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&m_content);
    DrawArrowBox(&dc, 0, 0, picture, m_style);
    // Takes m_content out of the DC before the DC is destroyed, because the bitmap is kept for
    // later painting.
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  // An enlarged rendering made earlier shows the old style and must not be used again.
  m_bRenderedValid = false;
  update();
}

// Loads a fresh print picture for each call and colours that, so the screen pictures stay
// untouched.
void CAzimuthDlg::Render(CDC* dc, const RECT& R, int, double) {
  CDib picture;
  if (!LoadNorthArrowPicture(std::clamp(m_style.style, 0, 3), true, picture)) return;
  ApplyNorthArrowColors(picture, m_style);
  const int W = R.right - R.left;
  const int H = R.bottom - R.top;
  if (m_designWidth <= 0 || m_designHeight <= 0) return;
  // The smaller ratio sets the border width. With a design of 100 by 150 and a target of 300 by
  // 300 the ratios are 3 and 2, so the border doubles.
  const double c = std::min(static_cast<double>(W) / m_designWidth, static_cast<double>(H) / m_designHeight);
  dc->FillSolidRect(R, m_style.backColor);
  const int border = RoundHalfAwayFromZero(kBorder * c);
  // Rounded on its own and not as twice the border, to keep the picture size closer to scale: if
  // kBorder * c is 3.4, the border is 3 but both together are 7.
  const int twice = RoundHalfAwayFromZero(2 * kBorder * c);
  picture.Draw(dc, R.left + border, R.top + border, W - twice, H - twice);
}

void CAzimuthDlg::ResizeKeepingAspect(int width, int height) {
  // Nothing can be fitted until UpdateLayout has set a design size and made m_content.
  if (m_designWidth <= 0 || m_designHeight <= 0 || !m_content.IsCreated()) return;
  FitToDesignAspect(width, height, m_designWidth, m_designHeight);
  m_bRenderedValid = false;
  // Only a window larger than the design on both sides gets a rendering of its own. With a design
  // of 100 by 150, 200 by 300 is rendered anew and 80 by 120 is not.
  if (width > m_designWidth && height > m_designHeight) RenderToBitmap(width, height);
  m_inResize = true;
  resize(width, height);
  m_inResize = false;
  update();
}

void CAzimuthDlg::resizeEvent(QResizeEvent* event) {
  CLegendBaseDlg::resizeEvent(event);
  if (m_inResize) return;
  // The minimum is applied before the fit to the design's proportions: 20 by 90 goes in as 40 by
  // 90.
  ResizeKeepingAspect(std::max(event->size().width(), kAzimuthMinSide), std::max(event->size().height(), kAzimuthMinSide));
}

// Writes eight numbers in the order ReadWorkLine indexes them: style, percentage, two colours,
// then left, top, right and bottom. Colours are plain decimal, so RGB(240, 240, 240) becomes
// 15790320. The pin state follows and is read back from field 8 on.
std::string CAzimuthDlg::WriteWorkLine(const char* key) const {
  const RECT r = WorkRectOf(this);
  char text[256];
  std::snprintf(text, sizeof text, "%s=%d,%d,%d,%d,%d,%d,%d,%d", key, m_style.style, m_style.sizePercent,
                static_cast<int>(m_style.symbolColor), static_cast<int>(m_style.backColor), r.left, r.top, r.right,
                r.bottom);
  return std::string(text) + FormatPinState() + "\r\n";
}

void CAzimuthDlg::ReadWorkLine(const std::vector<std::string>& fields) {
  // A line with fewer than eight fields is ignored, and the arrow keeps its style and place.
  if (fields.size() <= 7) return;
  // atoi gives 0 for text that is not a number, so an unreadable style becomes 0 and an unreadable
  // percentage is replaced by the default below.
  const auto integer = [&](std::size_t i) { return std::atoi(fields[i].c_str()); };
  NorthArrowStyle style;
  style.style = integer(0);
  style.sizePercent = integer(1);
  style.symbolColor = static_cast<COLORREF>(integer(2));
  style.backColor = static_cast<COLORREF>(integer(3));
  if (style.style < 0 || style.style > 3) style.style = 0;
  if (style.sizePercent <= 0) style.sizePercent = kAzimuthDefaultSize;
  // The pin state takes fields 8 to 12 and is read only when all five are there, so a shorter line
  // still restores the arrow.
  if (fields.size() > 12) ReadPinState(std::vector<std::string>(fields.begin() + 8, fields.begin() + 13));
  SetStyle(style);
  UpdateLayout(false);
  // Must come after UpdateLayout, which sets the natural size and would overwrite the stored
  // rectangle.
  PlaceFromWorkRect(this, RECT{integer(4), integer(5), integer(6), integer(7)});
  show();
}

void CAzimuthDlg::keyPressEvent(QKeyEvent* event) {
  // The view gets the key first; the base class sees only what the filter did not take.
  if (!FilterDecorationKey(m_pView, event)) CLegendBaseDlg::keyPressEvent(event);
}

void CAzimuthDlg::keyReleaseEvent(QKeyEvent* event) {
  if (!FilterDecorationKey(m_pView, event)) CLegendBaseDlg::keyReleaseEvent(event);
}

void CAzimuthDlg::OnCommand(int id) {
  switch (id) {
    case ID_CHANGE: {
      CAzimuthCreateDlg editor(*this, parentWidget());
      editor.DoModal();
      FollowMap();
      return;
    }
    case ID_PIN: TogglePinned(); return;
    case ID_CLOSE:
      // The object is only hidden, so its style remains for LayOutNew to start from.
      hide();
      SetHasWindow(false);
      return;
    default: return;
  }
}

void CAzimuthDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (isMinimized()) return;
  static constexpr int kIds[3] = {ID_CHANGE, ID_PIN, ID_CLOSE};
  if (const int id = RunChangePinCloseMenu(this, event->globalPos(), kIds, "方位記号変更"_sj, IsPinned())) OnCommand(id);
}

// ---- Editor ----------------------------------------------------------------------------------------------------

namespace {

// Holds no picture of its own and paints whatever the editor's current copy gives, so each change
// to that copy has to call update() on it.
class AzimuthPreview : public QWidget {
 public:
  explicit AzimuthPreview(CAzimuthCreateDlg& editor) : m_editor(editor) { setMinimumSize(150, 170); }

 protected:
  void paintEvent(QPaintEvent*) override {
    CDC dc;
    if (!dc.Attach(this)) return;
    m_editor.DrawPreview(&dc, width(), height());
    dc.Detach();
  }

 private:
  CAzimuthCreateDlg& m_editor;
};

}  // namespace

CAzimuthCreateDlg::CAzimuthCreateDlg(CAzimuthDlg& arrow, QWidget* parent)
    : vn::CDialog(IDD, parent), m_arrow(arrow), m_copy(arrow.Style()) {
  setWindowTitle(vn::ToQString("方位記号"_sj));
  // A separate set of pictures, so that trying out colours does not alter the arrow on the map
  // before OK.
  for (int i = 0; i < 4; ++i) LoadNorthArrowPicture(i, false, m_pictures[static_cast<std::size_t>(i)]);
  const int style = std::clamp(m_copy.style, 0, 3);
  ApplyNorthArrowColors(m_pictures[static_cast<std::size_t>(style)], m_copy);
}

CAzimuthCreateDlg::~CAzimuthCreateDlg() = default;

void CAzimuthCreateDlg::DrawPreview(CDC* dc, int width, int height) {
  dc->FillSolidRect(RECT{0, 0, width, height}, kAzimuthButtonFace);
  const CDib& picture = m_pictures[static_cast<std::size_t>(std::clamp(m_copy.style, 0, 3))];
  const int e = picture.Width() * m_copy.sizePercent / 100;
  const int f = picture.Height() * m_copy.sizePercent / 100;
  const int b = CAzimuthDlg::kBorder;
  // Centres the box. One larger than the preview gets a negative offset and is cut off about
  // equally on both sides.
  DrawArrowBox(dc, (width - e - 2 * b) / 2, (height - f - 2 * b) / 2, picture, m_copy);
}

void CAzimuthCreateDlg::CreateControls() {
  auto* layout = new QHBoxLayout(this);
  auto* preview = new AzimuthPreview(*this);
  preview->setParent(this);
  RegisterControl(IDC_PREVIEW, preview);
  layout->addWidget(preview, 1);
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel(vn::ToQString("大きさ"_sj), this));
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setRange(10, 75);
  slider->setPageStep(10);
  slider->setSingleStep(5);
  RegisterControl(IDC_SIZE, slider);
  connect(slider, &QSlider::valueChanged, this, [this](int v) { OnSizeChanged(v); });
  column->addWidget(slider);
  auto* group = new QGroupBox(vn::ToQString("記号"_sj), this);
  auto* radios = new QVBoxLayout(group);
  const char* names[4] = {"方位１"_sj, "方位２"_sj, "方位３"_sj, "方位４"_sj};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(vn::ToQString(names[i]), group);
    // The ids run on from IDC_STYLE0, so the four values must stay consecutive.
    RegisterControl(IDC_STYLE0 + i, radio);
    // Uses clicked because setting a radio from code does not emit it; OnInitDialog can tick one
    // without running OnStyleChosen.
    connect(radio, &QRadioButton::clicked, this, [this, i]() { OnStyleChosen(i); });
    radios->addWidget(radio);
  }
  column->addWidget(group);
  for (const auto& [id, text] : {std::pair{IDC_SYMBOL_COLOR, "記号の色"_sj}, std::pair{IDC_BACK_COLOR, "背景の色"_sj}}) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(vn::ToQString(text), this));
    auto* button = new ColorButton(this);
    RegisterControl(id, button);
    connect(button, &ColorButton::colorChanged, this, [this]() { OnColorsChanged(); });
    row->addWidget(button);
    column->addLayout(row);
  }
  column->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
  layout->addLayout(column);
}

bool CAzimuthCreateDlg::OnInitDialog() {
  const NorthArrowStyle start = m_copy;
  Item<QSlider>(IDC_SIZE)->setValue(start.sizePercent);
  for (int i = 0; i < 4; ++i) CheckDlgButton(IDC_STYLE0 + i, i == start.style);
  Item<ColorButton>(IDC_SYMBOL_COLOR)->SetColor(start.symbolColor);
  Item<ColorButton>(IDC_BACK_COLOR)->SetColor(start.backColor);
  // Filling the controls can run the handlers that write to m_copy. A percentage of 90, for
  // example, stops at the slider's 75 and OnSizeChanged stores 75; this puts the 90 back, so OK
  // without a change keeps it.
  m_copy = start;
  return true;
}

void CAzimuthCreateDlg::OnSizeChanged(int percent) {
  m_copy.sizePercent = percent;
  if (QWidget* preview = GetDlgItem(IDC_PREVIEW)) preview->update();
}

void CAzimuthCreateDlg::OnStyleChosen(int style) {
  if (style < 0 || style > 3) return;
  m_copy.style = style;
  // Only the selected picture is kept in the current colours, so a newly chosen one has to be
  // recoloured before it is shown.
  ApplyNorthArrowColors(m_pictures[static_cast<std::size_t>(style)], m_copy);
  if (QWidget* preview = GetDlgItem(IDC_PREVIEW)) preview->update();
}

// Serves both buttons and reads both colours, since the ramp needs the pair.
void CAzimuthCreateDlg::OnColorsChanged() {
  m_copy.symbolColor = Item<ColorButton>(IDC_SYMBOL_COLOR)->GetColor();
  m_copy.backColor = Item<ColorButton>(IDC_BACK_COLOR)->GetColor();
  ApplyNorthArrowColors(m_pictures[static_cast<std::size_t>(std::clamp(m_copy.style, 0, 3))], m_copy);
  if (QWidget* preview = GetDlgItem(IDC_PREVIEW)) preview->update();
}

void CAzimuthCreateDlg::OnOK() {
  // The palette has to be recoloured before UpdateLayout draws the picture into the arrow's
  // bitmap.
  m_arrow.SetStyle(m_copy);
  m_arrow.UpdateLayout(false);
  vn::CDialog::OnOK();
}

bool CAzimuthDlg::TakeWorkLine(int, const std::vector<std::string>& fields, const std::string&) {
  SetHasWindow(true);
  ReadWorkLine(fields);
  // Follows ReadWorkLine so that the restored place and pin state are already set.
  FollowMap();
  return true;
}

std::string CAzimuthDlg::FormatWorkLine(const char* key, const std::string&) const { return WriteWorkLine(key); }

void CAzimuthDlg::LayOutNew() {
  // Applies the arrow's own style again to colour its picture, which may still have the palette it
  // was loaded with.
  SetStyle(Style());
  move(0, 0);
  UpdateLayout(true);
}
