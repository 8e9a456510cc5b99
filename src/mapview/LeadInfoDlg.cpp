/*
 * Shows a feature's title, keywords, contents, photo and link in a callout with five layouts.
 * SetTarget copies the attribute texts and loads the photo, then Create makes the controls and
 * OnInitDialog places them, so SetTarget must come first. Buttons, menu and restored settings meet
 * in OnCommand, which changes the state that painting reads. An unpinned window is painted live by
 * OnPaint; a pinned one shows a bitmap made by Render, which must be made again when its look
 * changes. FormatInfoFields writes the state as fields and RestoreFromFields replays them in a
 * fixed order.
 */
#include "mapview/LeadInfoDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/CharSetDlg.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/DocFolders.h"
#include "document/FontInfo.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "picture/ExifInfo.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/FontFace.h"
#include "platform/windows/CommandRouter.h"
#include "util/Messages.h"
#include "raster/Ras.h"
#include "userlayer/Gen.h"
#include "userlayer/GenRecords.h"
#include "userlayer/table/GenForms.h"
#include "util/ShellUtil.h"
#include "util/MenuLoad.h"
#include "view/track/EditCommandMode.h"

namespace {

// Menu 143 and its pop-up that belongs to the information window.
constexpr int kCalloutMenu = 143;
constexpr int kInfoPopup = 0;
constexpr int kInfoDesignDpi = 109;
// A pinned window's bitmap is not rendered with a side shorter than this, however small the window
// gets; see resizeEvent.
constexpr int kInfoPinnedMinSide = 100;
constexpr COLORREF kInfoButtonFace = 0xF0F0F0;

// Attribute texts the window shows (GENATR order).
enum : int { kTitleText = 0, kKeywordText = 3, kContentsText = 4, kImageText = 5, kLinkText = 6 };

int RoundPixels(double v) { return static_cast<int>(std::lround(v)); }

// A missing record or field reads as an empty text, so callers need no null checks.
std::string AttributeText(const GENATR* attr, int i) {
  const char* text = attr ? attr->GetField(i) : nullptr;
  return text ? text : "";
}

// A COLORREF keeps red in its lowest byte: 0x0000FF is pure red, not blue.
QColor InfoColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Any horizontal value but 1 and 2 means left, and any vertical value but 1 means top.
Qt::Alignment AlignmentOf(const FontRecord& style) {
  Qt::Alignment a = style.horizontal == 1 ? Qt::AlignHCenter : style.horizontal == 2 ? Qt::AlignRight : Qt::AlignLeft;
  a |= style.verticalPosition == 1 ? Qt::AlignVCenter : Qt::AlignTop;
  return a;
}

// The text of a style in a rectangle: word-wrapped, or one vertically centred line for placement 1.
void DrawStyledText(QPainter& painter, const QRect& r, const std::string& text, const FontRecord& style,
                    double scale, bool fill) {
  // Only an opaque style, background mode 2, brings its own colour; the others are laid on white.
  if (fill) painter.fillRect(r, InfoColor(style.backMode == 2 ? style.backColor : 0xFFFFFF));
  LOGFONT lf = style.lf;
  lf.lfHeight = static_cast<int>(lf.lfHeight * scale + 0.5);
  // A height of 0 would ask for a default size: -12 at scale 0.1 ends as 0 and is drawn with -1.
  if (lf.lfHeight == 0) lf.lfHeight = -1;
  QFont font;
  vn::LogFontToQFont(lf, font);
  painter.setFont(font);
  painter.setPen(InfoColor(style.color));
  const QString q = vn::ToQString(text);
  if (style.verticalPosition == 1) {
    // Line breaks and runs of spaces shrink to single spaces first, since the whole text has to
    // fit on one line; what is too long ends in an ellipsis.
    const QString line = QFontMetrics(font).elidedText(q.simplified(), Qt::ElideRight, r.width());
    painter.drawText(r, static_cast<int>(AlignmentOf(style)) | Qt::TextSingleLine, line);
    return;
  }
  QTextOption option(AlignmentOf(style));
  // Text without spaces, such as Japanese or a long address, may break anywhere. The clip below
  // cuts off lines that do not fit, and save and restore keep it from later drawing.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  painter.save();
  painter.setClipRect(r);
  painter.drawText(QRectF(r), q, option);
  painter.restore();
}

// The photo fitted into a rectangle keeping its proportions, centred (top-aligned when `top`).
RECT FittedPhotoRect(const Ras& photo, const RECT& box, bool top) {
  int w = 0, h = 0;
  photo.FitToBox(box.right - box.left, box.bottom - box.top, w, h);
  // If the photo fits a 200 x 100 box as 150 x 60, it starts 25 from the left and 20 from the top,
  // or at the very top when `top` is set.
  const int x = box.left + (box.right - box.left - w) / 2;
  const int y = top ? box.top : box.top + (box.bottom - box.top - h) / 2;
  return RECT{x, y, x + w, y + h};
}

void DrawPhoto(CDC* dc, const Ras& photo, const RECT& r) {
  const CDib& dib = photo.GetShownDib();
  if (dib.IsEmpty() || r.right <= r.left || r.bottom <= r.top) return;
  // The stretch mode belongs to the caller's DC and is put back after the drawing.
  const int old = dc->SetStretchBltMode(HALFTONE);
  dib.Draw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  dc->SetStretchBltMode(old);
}

// Shows a feature's attribute form on copies of its records: whatever is typed is dropped.
void ShowAttributeFormReadOnly(Gen& layer, int id) {
  GenFormFactory* forms = GetGenFormFactory();
  const GENATR* source = layer.GetAttributeRecord(id);
  // The live check comes before the records are indexed by id in the cases below.
  if (!forms || !source || !layer.IsLiveFeature(id)) return;
  // The form gets this copy and a copy of the geometry record, so edits made in it end with this
  // function.
  GENATR attr = *source;
  std::unique_ptr<GenAttributeForm> form;
  switch (layer.GetGeomType()) {
    case GEOM_POINT: {
      GENPNT point = layer.Points()[id];
      form = forms->MakePointForm(layer, point, attr);
      if (form) form->Run();
      return;
    }
    case GEOM_LINE: {
      GENARC line = layer.Lines()[id];
      // Lines have two forms: a layer with a nonzero attribute layout takes the road form.
      form = layer.GetAttrLayout() != 0 ? forms->MakeRoadLineForm(layer, line, attr)
                                        : forms->MakeLineForm(layer, line, attr);
      if (form) form->Run();
      return;
    }
    case GEOM_POLYGON: {
      GENPOL polygon = layer.Polygons()[id];
      form = forms->MakePolygonForm(layer, polygon, attr);
      if (form) form->Run();
      return;
    }
    case GEOM_TEXT: {
      GENTXT text = layer.Texts()[id];
      form = forms->MakeTextForm(layer, text, attr);
      if (form) form->Run();
      return;
    }
    default: return;
  }
}

}  // namespace

// Maps the result of opening a link to a warning. Results above 32 mean success, as with
// ShellExecute. An empty text tells the caller to show nothing, and a code without a text of its
// own is shown with its number.
std::string LinkOpenMessage(int result) {
  if (result > 32) return {};
  switch (result) {
    case 2: return "指定されたファイルが見つかりません"_sj;
    case 3: return "指定されたパスが見つかりません。"_sj;
    case 5: return "指定したファイルへのアクセスが拒否されました。"_sj;
    case 8: return "メモリが不足しているため実行できません。"_sj;
    case 11: return ".exeのファイルが利用できません。"_sj;
    case 26: return "共有違反が発生しました。"_sj;
    case 27: return "ファイルの関連付け情報が不完全か無効です。"_sj;
    case 28: return "DDEでタイムアウトが発生しました。"_sj;
    case 29: return "DDEが失敗しました。"_sj;
    case 30: return "DDEがビジーです。"_sj;
    // The opener has shown what it could not open.
    case SHELL_ERR_OPEN_FAILED: return {};
    case 32: return "指定したDLLファイルが見つかりません。"_sj;
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "%s %d", "エラー"_sj, result);
      return text;
    }
  }
}

// The height a layout needs beyond its picture area. ApplyLayout uses differences of these values,
// so going from layout 1 to 3 takes 46 pixels off, and from 3 to 4 adds 38.
int CLeadInfoDlg::ExtraHeight(int layout) {
  static constexpr int kExtra[] = {46, 20, 0, 38, 18};
  return layout >= 1 && layout <= 5 ? kExtra[layout - 1] : 0;
}

SIZE CLeadInfoDlg::MinTrackSize(int layout) {
  // One size for each layout in order; a layout outside 1 to 5 gets 20 x 20.
  static constexpr SIZE kMin[] = {{80, 70}, {42, 42}, {20, 20}, {42, 62}, {24, 32}};
  return layout >= 1 && layout <= 5 ? kMin[layout - 1] : SIZE{20, 20};
}

int CLeadInfoDlg::SideOfSizeKind(int kind) {
  static constexpr int kSide[] = {360, 180, 90, 45};
  // Kind 2 gives a side of 90 pixels; a kind outside the table gives the largest, 360.
  return kind >= 0 && kind <= 3 ? kSide[kind] : kSide[0];
}

CLeadInfoDlg::CLeadInfoDlg(CPuxDoc* doc, QWidget* parent) : CLeadDlg(IDD, doc, parent) {
  GetDefaultInfoFont(m_styles[0]);
  GetDefaultInfoFont(m_styles[1]);
  // m_pStyle always points into m_styles: the first entry for the normal window, the second while
  // it is maximized.
  m_pStyle = &m_styles[0];
  EnableMoveResize(true);
  // Without a focus policy a click would not give the window the keyboard, and keyPressEvent would
  // not see Escape or Enter.
  setFocusPolicy(Qt::ClickFocus);
}

CLeadInfoDlg::~CLeadInfoDlg() = default;

bool CLeadInfoDlg::HasPhoto() const { return m_photo && m_photo->GetDib().Width() != 0; }

bool CLeadInfoDlg::HasCaption() const {
  // Layouts 3 and 5 have no title bar, and pinning removes it from the others. Layout, painting
  // and the mouse handlers have to agree on this answer.
  return !IsPinned() && (m_layout == 1 || m_layout == 2 || m_layout == 4);
}

SIZE CLeadInfoDlg::GetPhotoSize() const {
  if (!HasPhoto()) return SIZE{};
  const CDib& dib = m_photo->GetShownDib();
  return SIZE{dib.Width(), dib.Height()};
}

CPuxView* CLeadInfoDlg::View() const { return dynamic_cast<CPuxView*>(m_pView); }

// Takes everything the window shows from the target. The texts come before LoadPhoto, which reads
// m_photoPath, and the photo before the layout, which depends on whether there is one.
void CLeadInfoDlg::SetTarget(const LeadTarget& target, int layout, int sizeKind) {
  CLeadDlg::SetTarget(target);
  SetKind(LEAD_INFO);
  if (m_pDoc) {
    m_styles[0] = m_pDoc->Font(FONT_INFO);
    m_styles[1] = m_pDoc->Font(FONT_INFO2);
  }
  m_pStyle = &m_styles[0];
  const GENATR* attr = target.GetAttributes();
  m_title = AttributeText(attr, kTitleText);
  m_keywords = AttributeText(attr, kKeywordText);
  m_contents = AttributeText(attr, kContentsText);
  m_photoPath = AttributeText(attr, kImageText);
  m_link = AttributeText(attr, kLinkText);
  LoadPhoto(false);
  m_bPhotoShown = HasPhoto();
  m_bMaximized = 0;
  m_previousLayout = 1;
  m_layout = std::clamp(layout, 1, 5);
  m_sizeKind = std::clamp(sizeKind, 0, 3);
  // Layouts 4 and 5 show photo and text together. When either is missing they fall back to 2 and
  // 3, which have one area and the same choice of title bar or none.
  if (!(HasPhoto() && !m_contents.empty())) {
    if (m_layout == 4) m_layout = 2;
    if (m_layout == 5) m_layout = 3;
  }
}

void CLeadInfoDlg::LoadPhoto(bool allowDownload) {
  // The old photo goes first, so a failed or refused load leaves the window without one.
  m_photo.reset();
  if (m_photoPath.empty()) return;
  auto photo = std::make_unique<Ras>();
  FileResult loaded = FR_NONE;
  if (IsHttpUrl(m_photoPath.c_str())) {
    // A photo on the web is fetched only when the user asks for it.
    if (!allowDownload) return;
    loaded = photo->LoadFromUrl(m_photoPath.c_str());
  } else {
    loaded = photo->Load(m_photoPath.c_str());
    // The orientation is looked up only for files of image type 2 with 24 bits per pixel.
    if (loaded == FR_SUCCESS && photo->GetImageType() == 2 && photo->GetDib().BitCount() == 24) {
      ExifInfo exif;
      const FileResult read = exif.Read(m_photoPath.c_str());
      // A file without a position can still carry an orientation, so the two results for missing
      // GPS data count as read.
      if (read == FR_SUCCESS || read == FR_NO_GPS || read == FR_NO_LATLON) {
        if (exif.orientation == 6 || exif.orientation == 8) {
          // Orientations 6 and 8 are quarter turns in opposite directions, which the argument
          // tells apart. The shown copy is refreshed afterwards, as it was made before the turn.
          photo->GetDib().Rotate90(exif.orientation == 8);
          photo->RefreshShown();
        }
      }
    }
  }
  // m_photo is set only for a loaded image that has a width, so a non-null pointer means there is
  // something to draw.
  if (loaded == FR_SUCCESS && photo->GetDib().Width() != 0) m_photo = std::move(photo);
}

// ---- Creation and layout --------------------------------------------------------------------------------------

void CLeadInfoDlg::Create() {
  // Runs once; a second call must not make the controls again or move the window back.
  if (m_bCreated) return;
  m_bCreated = true;
  CreateControls();
  OnInitDialog();
}

void CLeadInfoDlg::CreateControls() {
  auto* keywords = new QLineEdit(this);
  keywords->setReadOnly(true);
  RegisterControl(IDC_KEYWORDS, keywords);
  auto* link = new QPushButton(vn::ToQString("リンク"_sj), this);
  RegisterControl(IDC_LINK, link);
  // Button clicks take the same way through OnCommand as menu choices and restored settings. The
  // controls are children of the window, which deletes them.
  connect(link, &QPushButton::clicked, this, [this] { OnCommand(IDC_LINK); });
  auto* photo = new QPushButton(vn::ToQString("内容"_sj), this);
  RegisterControl(IDC_PHOTO, photo);
  connect(photo, &QPushButton::clicked, this, [this] { OnCommand(IDC_PHOTO); });
  // The two areas are painted by the window itself; they only mark where.
  for (int id : {IDC_PICTURE, IDC_CONTENTS}) {
    auto* area = new QWidget(this);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    RegisterControl(id, area);
  }
}

// Places the window by the target's mode. In mode 0 it stands 2 pixels right of the anchor: for an
// anchor at (100, 50) and side 180 it covers (102, 50) to (282, 230). Mode 1 takes the parent's
// right edge, 50 pixels down, and other modes use the anchor as the whole rectangle.
bool CLeadInfoDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(m_title));
  const int b = SideOfSizeKind(m_sizeKind);
  RECT r{};
  switch (m_target.mode) {
    case 0:
      r = RECT{m_target.anchor.left + 2, m_target.anchor.top, m_target.anchor.left + b + 2, m_target.anchor.top + b};
      break;
    case 1: {
      const QWidget* parent = parentWidget();
      const int right = parent ? parent->width() : b;
      r = RECT{right - b, 50, right, 50 + b};
      break;
    }
    default: r = m_target.anchor; break;
  }
  // With equal layouts, the height difference in ApplyLayout is 0 and the first layout keeps the
  // size just chosen.
  m_previousLayout = m_layout;
  ApplyLayoutStyle();
  MoveWindow(r);
  SetDlgItemText(IDC_KEYWORDS, m_keywords.empty() ? "キーワード"_sj : m_keywords);
  EnableDlgItem(IDC_KEYWORDS, !m_keywords.empty());
  EnableDlgItem(IDC_LINK, !m_link.empty());
  // The button switches between photo and text, so it is of use only when there are both.
  EnableDlgItem(IDC_PHOTO, m_bPhotoShown && !m_contents.empty());
  if (!HasPhoto()) SetDlgItemText(IDC_PHOTO, "写真"_sj);
  ApplyLayout();
  // Sets left, top and width again but keeps the height the window has after its layout.
  MoveWindow(RECT{r.left, r.top, r.right, r.top + height()});
  return true;
}

void CLeadInfoDlg::ApplyLayoutStyle() {
  // A pinned window may become smaller than its layout would otherwise allow.
  const SIZE minimum = IsPinned() ? SIZE{1, 1} : MinTrackSize(m_layout);
  setMinimumSize(minimum.cx, minimum.cy);
  update();
}

// Brings controls, minimum size and window height in line with m_layout. m_previousLayout must
// hold the layout the present height was made for.
void CLeadInfoDlg::ApplyLayout() {
  if (!IsPinned()) {
    for (int id : {IDC_KEYWORDS, IDC_LINK, IDC_PHOTO}) ShowDlgItem(id, m_layout == 1);
  }
  const int grow = ExtraHeight(m_layout) - ExtraHeight(m_previousLayout);
  const RECT r = GetWindowRect();
  // The new minimum has to be in force before the move: layout 1 asks for 80 x 70, which would
  // stop a change to layout 3 from making the window smaller.
  ApplyLayoutStyle();
  MoveWindow(RECT{r.left, r.top, r.right, std::max<int>(r.top + 1, r.bottom + grow)});
  // Placed here as well, since a move that leaves the size unchanged brings no resizeEvent.
  LayOutControls(width(), height() - CaptionHeight());
  update();
}

// cx and cy are the size below the title bar; `place` adds the bar's height back and turns
// negative sizes into 0.
void CLeadInfoDlg::LayOutControls(int cx, int cy) {
  const int top = CaptionHeight();
  auto place = [this, top](int id, int x, int y, int w, int h) {
    if (QWidget* c = GetDlgItem(id)) c->setGeometry(x, y + top, std::max(w, 0), std::max(h, 0));
  };
  if (IsPinned()) return;
  QWidget* contents = GetDlgItem(IDC_CONTENTS);
  if (m_layout == 1) {
    // Keywords, photo button and link button share the top row. At a width of 200 they start at 0,
    // 122 and 160, and the keywords are 119 wide.
    place(IDC_KEYWORDS, 0, 2, cx - 81, 20);
    place(IDC_PHOTO, cx - 78, 1, 36, 21);
    place(IDC_LINK, cx - 40, 1, 40, 21);
    place(IDC_PICTURE, 0, 26, cx, cy - 26);
  } else if (m_layout == 2 || m_layout == 3) {
    place(IDC_PICTURE, 0, 0, cx - 1, cy - 1);
  } else {
    QFont font;
    vn::LogFontToQFont(m_pStyle->lf, font);
    // One line of text plus 4 pixels is kept free below the photo, so the contents do not vanish
    // under a tall picture.
    const int e = QFontMetrics(font).height() + 4;
    int w = cx - 1, h = cy - e - 1;
    if (HasPhoto()) m_photo->FitToBox(cx - 1, std::max(cy - e - 1, 0), w, h);
    place(IDC_PICTURE, 0, 0, cx - 1, h);
    // The text starts 2 pixels under the photo as fitted and takes all that is left: with cy = 200
    // and a photo 120 high it begins at 122 and is 78 high.
    place(IDC_CONTENTS, 0, h + 2, cx - 1, cy - h - 2);
  }
  if (contents) contents->setVisible(m_layout >= 4);
}

void CLeadInfoDlg::resizeEvent(QResizeEvent* event) {
  CLeadDlg::resizeEvent(event);
  int cx = event->size().width();
  int cy = event->size().height();
  if (IsPinned()) {
    if (!m_bScaledDisplay || cx <= 0 || cy <= 0) return;
    // Both sides of the bitmap are brought to at least 100 with the proportions kept: a 50 x 200
    // window is rendered at 100 x 400, and a 300 x 60 window at 500 x 100.
    if (cx < kInfoPinnedMinSide) {
      cy = RoundPixels(static_cast<double>(cy) * kInfoPinnedMinSide / cx);
      cx = kInfoPinnedMinSide;
    }
    if (cy >= kInfoPinnedMinSide) {
      RenderToBitmap(cx, cy);
    } else {
      RenderToBitmap(RoundPixels(static_cast<double>(cx) * kInfoPinnedMinSide / cy), kInfoPinnedMinSide);
    }
    update();
    return;
  }
  // Unpinned, the design size follows the window. It stops changing here once the window is
  // pinned, and so serves as the reference for scaling.
  m_designWidth = cx;
  m_designHeight = cy;
  InvalidateRendered();
  LayOutControls(cx, cy - CaptionHeight());
  if (m_bLeaderShown) RedrawLeader();
}

void CLeadInfoDlg::moveEvent(QMoveEvent* event) {
  CLeadDlg::moveEvent(event);
  if (m_bLeaderShown) RedrawLeader();
}

// ---- Painting -------------------------------------------------------------------------------------------------

std::string CLeadInfoDlg::GetPictureAreaText() const { return m_bPhotoShown ? std::string() : m_contents; }

void CLeadInfoDlg::PaintArea(QPainter& painter, const QRect& r, bool photo) {
  if (photo) {
    // For a photo only the ground is painted here; OnPaint adds the picture itself, which needs
    // the CDC.
    painter.fillRect(r, InfoColor(kInfoButtonFace));
    return;
  }
  DrawStyledText(painter, r, m_contents, *m_pStyle, 1.0, true);
}

void CLeadInfoDlg::OnPaint(CDC* dc) {
  if (IsPinned()) {
    // The pinned window has its controls hidden and shows only the rendered bitmap.
    PaintCached(dc);
    return;
  }
  QPainter* painter = dc->Painter();
  if (!painter) return;
  painter->fillRect(rect(), InfoColor(kInfoButtonFace));
  if (HasCaption()) {
    const QRect caption(1, 1, width() - 2, kCaptionHeight - 1);
    painter->fillRect(caption, QColor(0xD2, 0xD2, 0xD2));
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = 700;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "ＭＳ Ｐゴシック"_sj);
    QFont font;
    vn::LogFontToQFont(lf, font);
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QRect text = caption.adjusted(4, 0, -4, 0);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(vn::ToQString(m_title), Qt::ElideRight, text.width()));
  }
  const QWidget* area = GetDlgItem(IDC_PICTURE);
  if (area && area->isVisible()) {
    const QRect r = area->geometry();
    PaintArea(*painter, r, m_bPhotoShown);
    if (m_bPhotoShown && HasPhoto()) {
      // QRect's right and bottom are the last pixels inside, while RECT's lie one beyond, hence
      // the + 1.
      DrawPhoto(dc, *m_photo, FittedPhotoRect(*m_photo, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, false));
    }
  }
  const QWidget* contents = GetDlgItem(IDC_CONTENTS);
  if (contents && contents->isVisible() && m_layout >= 4) {
    DrawStyledText(*painter, contents->geometry(), m_contents, *m_pStyle, 1.0, true);
  }
  // The areas reach the window's edges: the frame goes over them, or a white area reads as blank map.
  painter->setPen(QColor(0x80, 0x80, 0x80));
  painter->setBrush(Qt::NoBrush);
  // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and height,
  // so it is made smaller to stay inside the window.
  painter->drawRect(rect().adjusted(0, 0, -1, -1));
}

// Draws the whole callout with fills and text instead of child controls, for the pinned bitmap and
// for print. `r` is the space still free: title, keywords and photo each move its top down, and
// the contents take the rest. Without a painter the fills are still made and the texts left out.
void CLeadInfoDlg::Render(CDC* dc, const RECT& target, int dpi, double scale) {
  QPainter* painter = dc->Painter();
  const int a = std::max(dpi / kInfoDesignDpi, 1);
  RECT r = target;
  dc->FillSolidRect(r, 0xF0F0F0);
  auto line = [dc, a](int x, int y, int w, int h, COLORREF c) { dc->FillSolidRect(RECT{x, y, x + w, y + h}, c); };
  // Raised frame: dark outer bottom and right, white inner top and left, grey inner bottom and right.
  line(r.left, r.bottom - a, r.right - r.left, a, 0x404040);
  line(r.right - a, r.top, a, r.bottom - r.top, 0x404040);
  line(r.left + a, r.top + a, r.right - r.left - 3 * a, a, 0xFFFFFF);
  line(r.left + a, r.top + a, a, r.bottom - r.top - 3 * a, 0xFFFFFF);
  line(r.left + a, r.bottom - 2 * a, r.right - r.left - 3 * a, a, 0xA0A0A0);
  line(r.right - 2 * a, r.top + a, a, r.bottom - r.top - 3 * a, 0xA0A0A0);
  // Inside the frame there is a gap of one more line width, so the content starts 3 * a from the
  // edge: 3 pixels at 109 dpi, 9 at 327.
  r = RECT{r.left + 3 * a, r.top + 3 * a, r.right - 3 * a, r.bottom - 3 * a};
  auto textFont = [&](int weight, double height) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<int>(height);
    lf.lfWeight = weight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "ＭＳ Ｐゴシック"_sj);
    QFont font;
    vn::LogFontToQFont(lf, font);
    return font;
  };
  auto singleLine = [painter](const QRect& box, const QFont& font, const std::string& text) {
    if (!painter) return;
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(vn::ToQString(text), Qt::ElideRight, box.width()));
  };
  if (m_layout != 3 && m_layout != 5) {
    const int top = r.top;
    const int bar = RoundPixels(16 * scale);
    dc->FillSolidRect(RECT{r.left + a, top + a, r.right - a, top + a + bar}, 0xD2D2D2);
    singleLine(QRect(r.left + 3 * a, top + a, r.right - r.left - 6 * a, bar), textFont(700, 0.5 - 13 * scale),
               m_title);
    // At scale 1 and a = 1 the title takes 16 + 2 = 18 pixels, and the keyword box of layout 1
    // another 20 + 3 = 23.
    r.top = top + bar + 2 * a;
  }
  if (m_layout == 1) {
    const int top = r.top;
    const int box = RoundPixels(20 * scale);
    const RECT k{r.left + a, top + a, r.right - a, top + a + box};
    line(k.left, k.top, k.right - k.left, a, 0xA0A0A0);
    line(k.left, k.top, a, k.bottom - k.top, 0xA0A0A0);
    line(k.left, k.bottom - a, k.right - k.left, a, 0xFFFFFF);
    line(k.right - a, k.top, a, k.bottom - k.top, 0xFFFFFF);
    singleLine(QRect(k.left + 4 * a, k.top + 2 * a, k.right - k.left - 8 * a, k.bottom - k.top - 4 * a),
               textFont(400, 0.5 - 14 * scale), m_keywords);
    r.top = top + box + 3 * a;
  }
  const bool photoAndText = m_layout >= 4;
  // Layouts 1 to 3 draw either the photo or the text, as m_bPhotoShown says; layouts 4 and 5 draw
  // both whenever a photo is loaded.
  if (HasPhoto() && (photoAndText || m_bPhotoShown)) {
    // In layouts 4 and 5 a strip of 17 * scale stays free at the bottom, so at least about one
    // line of text has room under the photo.
    const RECT box{r.left, r.top, r.right, photoAndText ? r.bottom - RoundPixels(17 * scale) : r.bottom};
    const RECT p = FittedPhotoRect(*m_photo, box, photoAndText);
    DrawPhoto(dc, *m_photo, p);
    if (!photoAndText) return;
    r.top = p.bottom + 2 * a;
  }
  if (painter && r.right > r.left && r.bottom > r.top) {
    // Uses the normal window's style even while m_pStyle points to the maximized one.
    DrawStyledText(*painter, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), m_contents, m_styles[0],
                   scale, true);
  }
}

void CLeadInfoDlg::RenderForPrint(CDC* dc, const RECT& target, int dpi, double scale) {
  if (IsRenderedValid() && m_designHeight > 0 && m_designWidth > 0) {
    // Text has to grow with a window enlarged after its design size was set: a design of 200 x 100
    // shown at 400 x 200 doubles the scale, and the smaller ratio decides when they differ.
    scale *= std::min(static_cast<double>(height()) / m_designHeight, static_cast<double>(width()) / m_designWidth);
  }
  Render(dc, target, dpi, scale);
}

// ---- Work file ------------------------------------------------------------------------------------------------

std::string CLeadInfoDlg::FormatInfoFields() const {
  // The order of the fields is the contract with RestoreFromFields, which reads them by index: 0
  // to 6 here, then the font, the pin state and the design size.
  const RECT r = GetWindowRect();
  char head[128];
  std::snprintf(head, sizeof head, "%d,%d,%d,%d,%d,%d,%d,", m_layout, m_bPhotoShown ? 1 : 0, m_bLeaderShown ? 1 : 0,
                static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                static_cast<int>(r.bottom));
  std::string out = head + FormatFontInfo(*m_pStyle) + FormatPinState();
  char design[32];
  // The design size is written only for a pinned window with a usable rectangle; two zeros make
  // RestoreFromFields skip the rendering.
  const bool sized = IsPinned() && HasUsablePinnedRect();
  std::snprintf(design, sizeof design, ",%d,%d", sized ? m_designWidth : 0, sized ? m_designHeight : 0);
  return out + design;
}

void CLeadInfoDlg::RestoreFromFields(const std::vector<std::string>& fields) {
  // A missing field, or one without a leading number, reads as 0, so short records still restore.
  auto number = [&fields](std::size_t i) { return i < fields.size() ? std::atoi(fields[i].c_str()) : 0; };
  LeadTarget target = m_target;
  // Mode 2 makes OnInitDialog take the stored rectangle as it stands; the size kind passed below
  // then has no effect on the position.
  target.mode = 2;
  target.anchor = RECT{number(3), number(4), number(5), number(6)};
  SetTarget(target, number(0), 0);
  // The controls must exist before the steps below, which set their texts and visibility.
  Create();
  // The pin state is in fields 17 to 21 and the design size in 22 and 23, so each is read only
  // when its last field is there.
  if (fields.size() > 21) {
    ReadPinState(std::vector<std::string>(fields.begin() + 17, fields.begin() + 22));
    if (fields.size() > 23) ReadDesignSize(std::vector<std::string>(fields.begin() + 22, fields.begin() + 24));
  }
  if (fields.size() >= 17) {
    std::vector<const char*> style;
    for (std::size_t i = 7; i < 17; ++i) style.push_back(fields[i].c_str());
    // Starts from the present style and lets the parsed fields replace parts of it.
    // ApplyFontRecord hands the result to the document as well.
    FontRecord record = *m_pStyle;
    ParseFontFields(record, static_cast<int>(style.size()), style.data());
    ApplyFontRecord(record);
  }
  // SetTarget has already turned the photo on if one was loaded, so it only ever needs switching
  // off here; a photo that did not load is not forced on.
  if (m_bPhotoShown && number(1) == 0) OnCommand(IDC_PHOTO);
  if (m_bLeaderShown != (number(2) != 0)) OnCommand(ID_SHOW_LEADER);
  if (IsPinned()) {
    for (int id : {IDC_KEYWORDS, IDC_LINK, IDC_PHOTO, IDC_PICTURE, IDC_CONTENTS}) ShowDlgItem(id, false);
    setMinimumSize(1, 1);
    // Comes last, because the bitmap has to show the restored font, photo choice and layout.
    if (m_designWidth > 0 && m_designHeight > 0) {
      RenderToBitmap(width(), height());
      m_bScaledDisplay = true;
    }
  }
}

// ---- Commands -------------------------------------------------------------------------------------------------

void CLeadInfoDlg::OnCommand(int id) {
  switch (id) {
    case IDC_LINK: OnLink(); return;
    case IDC_PHOTO: OnTogglePhoto(); return;
    case ID_SHOW_LEADER: ToggleLeader(); return;
    case ID_PIN: OnPin(); return;
    case ID_FONT: OnFont(); return;
    case ID_CLOSE: CloseCallout(); return;
    case ID_FETCH_PHOTO:
      // The one place where a download is allowed, as the user has chosen it from the menu.
      LoadPhoto(true);
      if (HasPhoto()) {
        m_bPhotoShown = true;
        SetDlgItemText(IDC_PHOTO, "内容"_sj);
        EnableDlgItem(IDC_PHOTO, !m_contents.empty());
        LayOutControls(width(), height() - CaptionHeight());
        update();
      }
      return;
    default:
      // The five layout commands have consecutive ids, so ID_LAYOUT1 + 3 means layout 4.
      if (id >= ID_LAYOUT1 && id < ID_LAYOUT1 + 5) SetLayout(id - ID_LAYOUT1 + 1);
      return;
  }
}

void CLeadInfoDlg::OnLink() {
  if (m_link.empty()) return;
  const std::string message = LinkOpenMessage(OpenUrlOrFile(m_link.c_str()));
  // No message means that the link opened or that the opener has already reported the failure.
  if (!message.empty()) ShowWarning("%s", message.c_str());
}

void CLeadInfoDlg::OnTogglePhoto() {
  m_bPhotoShown = !m_bPhotoShown;
  // The label names what the next press will show: 内容 while the photo is visible, 写真 while the
  // text is.
  SetDlgItemText(IDC_PHOTO, m_bPhotoShown ? "内容"_sj : "写真"_sj);
  update();
}

void CLeadInfoDlg::SetLayout(int layout) {
  if (layout == m_layout) return;
  if (layout >= 4) {
    // Layouts 4 and 5 always show the photo, and the choice stays on after a return to a
    // single-area layout.
    m_bPhotoShown = true;
    SetDlgItemText(IDC_PHOTO, "内容"_sj);
  }
  // Must be kept before m_layout changes, as ApplyLayout works out the height difference from the
  // two.
  m_previousLayout = m_layout;
  m_layout = layout;
  ApplyLayout();
}

void CLeadInfoDlg::EnterPinnedMode(const RECT& rect) {
  // The bitmap stands for the controls from now on, so they must not lie on top of it.
  for (int id : {IDC_KEYWORDS, IDC_LINK, IDC_PHOTO, IDC_PICTURE, IDC_CONTENTS}) ShowDlgItem(id, false);
  setMinimumSize(1, 1);
  RenderToBitmap(rect.right - rect.left, rect.bottom - rect.top);
  m_bScaledDisplay = true;
}

void CLeadInfoDlg::OnPin() {
  if (m_bMaximized) return;
  const bool wasPinned = IsPinned();
  // Saved before the pin state changes, so that unpinning can return to this size and place.
  if (!wasPinned) m_unpinnedRect = GetWindowRect();
  TogglePinned();
  if (IsPinned()) {
    EnterPinnedMode(GetWindowRect());
    update();
    return;
  }
  m_bScaledDisplay = false;
  // ApplyLayout shows the buttons and the contents area again, but not the picture area.
  ShowDlgItem(IDC_PICTURE, true);
  m_previousLayout = m_layout;
  ApplyLayout();
  // A window restored from a work file as pinned has no saved rectangle from OnPin and keeps its
  // present one.
  const RECT r = m_unpinnedRect.right > m_unpinnedRect.left ? m_unpinnedRect : GetWindowRect();
  MoveWindow(RECT{r.left, r.top, r.right, r.bottom - 1});
}

void CLeadInfoDlg::OnFont() {
  auto* self = this;
  // The dialog reports through the two callbacks, so a chosen style reaches both window and
  // document by way of ApplyFontRecord.
  CCharSetDlg2 dlg(m_pStyle, true, false,
                   CharSetOwner{[self](const FontRecord& style) { self->ApplyFontRecord(style); },
                                [self] { self->ResetFontRecord(); }},
                   this);
  dlg.DoModal();
}

void CLeadInfoDlg::ApplyFontRecord(const FontRecord& style) {
  // The document is told even when this window already has the style; normal and maximized windows
  // keep separate entries there.
  if (m_pDoc) m_pDoc->SetFontRecord(style, m_bMaximized ? FONT_INFO2 : FONT_INFO);
  if (style == *m_pStyle) return;
  *m_pStyle = style;
  update();
  if (IsPinned()) {
    // A pinned window paints from its bitmap, which would keep the old font unless rendered again.
    RenderToBitmap(width(), height());
    update();
  }
}

void CLeadInfoDlg::ResetFontRecord() {
  FontRecord style = *m_pStyle;
  GetDefaultInfoFont(style);
  // Goes through ApplyFontRecord so that the document receives the default too.
  ApplyFontRecord(style);
}

// Switches between the normal rectangle and the parent's whole area; without a parent there is
// nothing to fill. The style is changed before the move, since the resize lays out the text with
// the font m_pStyle points to.
void CLeadInfoDlg::ToggleMaximized() {
  if (IsPinned()) return;
  QWidget* parent = parentWidget();
  if (m_bMaximized) {
    m_bMaximized = 0;
    m_pStyle = &m_styles[0];
    MoveWindow(m_normalRect);
  } else if (parent) {
    m_normalRect = GetWindowRect();
    m_bMaximized = 1;
    m_pStyle = &m_styles[1];
    MoveWindow(RECT{0, 0, parent->width(), parent->height()});
  }
  update();
}

bool CLeadInfoDlg::IsMenuItemEnabled(int id) const {
  // Relies on the ids from ID_LAYOUT1 to ID_PIN being in one run: while maximized, none of them
  // can be chosen.
  if (m_bMaximized && id >= ID_LAYOUT1 && id <= ID_PIN) return false;
  if ((id == ID_LAYOUT1 + 3 || id == ID_LAYOUT1 + 4) && (!HasPhoto() || m_contents.empty())) return false;
  if (id == ID_SHOW_LEADER && !IsLeaderEnabled()) return false;
  // In layouts 1 to 3 a visible photo hides the text, so a font change would show nothing.
  if (id == ID_FONT && m_bPhotoShown && m_layout <= 3) return false;
  if (id == ID_FETCH_PHOTO) return !HasPhoto() && IsHttpUrl(m_photoPath.c_str());
  return true;
}

bool CLeadInfoDlg::IsMenuItemChecked(int id) const {
  if (id >= ID_LAYOUT1 && id < ID_LAYOUT1 + 5) return id - ID_LAYOUT1 + 1 == m_layout;
  if (id == ID_SHOW_LEADER) return m_bLeaderShown;
  if (id == ID_PIN) return IsPinned();
  return false;
}

void CLeadInfoDlg::OnContextMenu() {
  vn::PopupMenu menu = LoadPopupMenu(kCalloutMenu, kInfoPopup);
  for (vn::PopupItem& item : menu.items) {
    // Items with id 0 are separators and have no state.
    if (item.id == 0) continue;
    item.checked = IsMenuItemChecked(item.id);
    item.grayed = !IsMenuItemEnabled(item.id);
  }
  // The download item is there only for a photo given by an address, above the last separator.
  if (IsHttpUrl(m_photoPath.c_str())) {
    auto close = std::find_if(menu.items.begin(), menu.items.end(),
                              [](const vn::PopupItem& item) { return item.id == ID_CLOSE; });
    // Steps back over the separator in front of the close item, so the new entry joins the group
    // above it. Should the menu have no close item, the entry goes near the end.
    if (close != menu.items.begin() && (close - 1)->id == 0) --close;
    menu.items.insert(close, vn::PopupItem{ID_FETCH_PHOTO, vn::Utf8ToSjis("写真をダウンロード"),
                                           false, !IsMenuItemEnabled(ID_FETCH_PHOTO)});
  }
  const int chosen = vn::TrackPopupMenu(menu, false);
  // Nothing chosen gives 0; the command is also checked again before it runs.
  if (chosen != 0 && IsMenuItemEnabled(chosen)) OnCommand(chosen);
}

// While the view edits attributes, a right click on the title opens the feature's form; otherwise,
// or when the view or layer is of another type, it opens the usual menu.
void CLeadInfoDlg::OnCaptionRightClick() {
  CPuxView* view = View();
  auto* layer = dynamic_cast<Gen*>(m_target.layer);
  if (!view || !layer || view->GetCommandMode() != CM_EDIT_ATTRIBUTES) {
    OnContextMenu();
    return;
  }
  const int id = m_target.id;
  // A read-only layer or a locked feature shows its form and keeps what it had.
  if (layer->IsReadOnly() || (layer->GetFeatureStatus(id) & 4) != 0) {
    ShowAttributeFormReadOnly(*layer, id);
    return;
  }
  // False means no change to pass on. After an edit the feature's area is repainted, open
  // attribute windows are refreshed, and the layer counts as modified before the frame title is
  // updated.
  if (!layer->EditFeatureAttributes(layer->GetGeomType(), id)) return;
  MapRect r;
  if (layer->GetFeatureRect(r, id)) view->InvalidateLayerRect(layer, r);
  layer->RefreshAttributeWindows(nullptr);
  layer->SetModifiedCount(layer->GetModifiedCount() + 1);
  if (m_pDoc) m_pDoc->UpdateFrameTitle();
}

// ---- Input ----------------------------------------------------------------------------------------------------

void CLeadInfoDlg::mousePressEvent(QMouseEvent* event) {
  // With no title bar shown, a click at the top counts as one on the content.
  const bool inCaption = HasCaption() && event->position().y() < kCaptionHeight;
  if (event->button() == Qt::RightButton) {
    if (inCaption) {
      OnCaptionRightClick();
    } else {
      OnContextMenu();
    }
    return;
  }
  CLeadDlg::mousePressEvent(event);
}

void CLeadInfoDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && HasCaption() && event->position().y() < kCaptionHeight) {
    ToggleMaximized();
    return;
  }
  CLeadDlg::mouseDoubleClickEvent(event);
}

void CLeadInfoDlg::keyPressEvent(QKeyEvent* event) {
  // The view gets the first look at the keys that modify its tools, since this window holds the
  // focus after a click; a key it takes goes no further.
  if (ForwardToolModifierKeys(View(), *event)) return;
  const int key = event->key();
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
    CloseCallout();
    return;
  }
  CLeadDlg::keyPressEvent(event);
}

void CLeadInfoDlg::keyReleaseEvent(QKeyEvent* event) {
  if (ForwardToolModifierKeys(View(), *event)) return;
  CLeadDlg::keyReleaseEvent(event);
}

void CLeadInfoDlg::closeEvent(QCloseEvent* event) {
  // Refused so that Qt does not close the window on its own; CloseCallout does it, as for the menu
  // and the keyboard.
  event->ignore();
  CloseCallout();
}
