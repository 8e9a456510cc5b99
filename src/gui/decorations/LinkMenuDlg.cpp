/*
 * Shows a menu of links over the map, either as text labels or as push buttons, and provides the
 * editors for it. LinkMenuWindow holds title, styles and items; its setters store a value and call
 * RebuildControls, which each of the two types implements by deleting all child controls and
 * laying out new ones. A click leads through OpenItem to OpenMenuLink. CLinkmenuCreateDlg edits
 * the menu in place through those setters and uses CLinkmenuItemDlg for a single entry, while
 * ChangeMenu keeps the copies that Cancel restores. Work lines are written and read by field
 * position, so both directions must change together.
 */
#include "gui/decorations/LinkMenuDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "controls/ColorButton.h"
#include "controls/HrefStatic.h"
#include "document/PuxDoc.h"
#include "gui/windows/LegendBaseDlg.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/FontFace.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"
#include "platform/FileDialog.h"
#include "util/PathUtil.h"
#include "util/ShellUtil.h"
#include "util/text/Csv.h"
#include "view/OverlayViewHost.h"

namespace {

// In QRgb order, where red is the highest of the three colour bytes; the same number as a COLORREF
// would be blue.
constexpr QRgb kLinkHoverColour = 0xE00000;

// The name and link last confirmed in the item editor, per menu type, for the next new item.
LinkMenuItem& RememberedLinkItem(bool buttons) {
  // Slot 1 serves button menus and slot 0 text menus. The slots are shared by all menus of a type,
  // start out empty and last until the program ends. Callers write through the returned reference.
  static LinkMenuItem remembered[2];
  return remembered[buttons ? 1 : 0];
}

// COLORREF keeps red in its lowest byte and QRgb in its third, so the channels are moved one by
// one: 0x0000FF becomes opaque red, not blue.
QRgb LinkColour(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

QFont LinkFontOf(const FontRecord& style) {
  QFont font;
  vn::LogFontToQFont(style.lf, font);
  return font;
}

// Layout sizes come from here while the controls draw with LinkFontOf. Both start from the same
// LOGFONT, which is what makes the text fit its control.
SIZE LinkTextExtent(MeasureDc& measure, const FontRecord& style, const std::string& text) {
  CFont font;
  font.CreateFontIndirect(style.lf);
  return measure.Extent(font, text);
}

QWidget* LinkMenuParent() {
  OverlayViewHost* host = GetOverlayViewHost();
  return host ? host->OverlayParent() : nullptr;
}

}  // namespace

// Tells whether the shell accepted the link; results below SHELL_OPEN_OK count as failure.
bool OpenMenuLink(const std::string& link) { return OpenUrlOrFile(link.c_str()) >= SHELL_OPEN_OK; }

// ---- Shared window ---------------------------------------------------------------------------------------------

LinkMenuWindow::LinkMenuWindow(int templateId, CPuxDoc* doc, QWidget* parent)
    : vn::CDialog(templateId, parent ? parent : LinkMenuParent()), WidgetDecoration(this), m_pDoc(doc),
      m_title("メニュー"_sj) {
  // Plain widget flags make the dialog a child inside its parent instead of a separate top-level
  // window, and they leave it without a title bar, so the mouse handlers below do the moving.
  setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
  // Without a focus policy a click would not bring key events to the window.
  setFocusPolicy(Qt::ClickFocus);
  // No controls are built here, because a base constructor cannot reach the override of a derived
  // class. They first appear with the first setter call that changes something or with a work
  // line.
  m_titleStyle.SetDefault();
  m_titleStyle.lf.lfHeight = -15;
  m_titleStyle.lf.lfWeight = 700;
  m_itemStyle.SetDefault();
}

LinkMenuWindow::~LinkMenuWindow() = default;

// An unchanged value returns early, since a rebuild deletes and recreates all the controls.
void LinkMenuWindow::SetTitle(const std::string& title) {
  if (title == m_title) return;
  m_title = title;
  RebuildControls(0);
}

void LinkMenuWindow::SetTitleFont(const FontRecord& style) {
  if (style == m_titleStyle) return;
  m_titleStyle = style;
  RebuildControls(0);
}

void LinkMenuWindow::SetItemFont(const FontRecord& style) {
  if (style == m_itemStyle) return;
  m_itemStyle = style;
  RebuildControls(0);
}

// There is no comparison here, so a call always rebuilds. ReadWorkLine relies on this after
// assigning title and styles directly.
void LinkMenuWindow::SetItems(std::vector<LinkMenuItem> items) {
  m_items = std::move(items);
  RebuildControls(0);
}

void LinkMenuWindow::AppendItem(LinkMenuItem item) {
  m_items.push_back(std::move(item));
  RebuildControls(0);
}

void LinkMenuWindow::RemoveItem(int index) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  m_items.erase(m_items.begin() + index);
  RebuildControls(0);
}

// Swaps with the neighbour; the first item cannot go up nor the last one down, as `other` would
// then be -1 or `count`.
void LinkMenuWindow::MoveItem(int index, bool up) {
  const int other = up ? index - 1 : index + 1;
  const int count = static_cast<int>(m_items.size());
  if (index < 0 || index >= count || other < 0 || other >= count) return;
  std::swap(m_items[static_cast<std::size_t>(index)], m_items[static_cast<std::size_t>(other)]);
  RebuildControls(0);
}

void LinkMenuWindow::ReplaceItem(int index, const LinkMenuItem& item) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  m_items[static_cast<std::size_t>(index)] = item;
  RebuildControls(0);
}

// Deleting a child widget also removes it from its parent, so nothing is freed twice. The pointer
// is cleared because the next build makes no label when the title is empty.
void LinkMenuWindow::DestroyControls() {
  delete m_titleLabel;
  m_titleLabel = nullptr;
  for (QWidget* control : m_itemControls) delete control;
  m_itemControls.clear();
}

QLabel* LinkMenuWindow::MakeTitleLabel(int clientWidth, SIZE titleSize) {
  auto* label = new QLabel(vn::ToQString(m_title), this);
  label->setFont(LinkFontOf(m_titleStyle));
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(LinkColour(m_titleStyle.color)));
  label->setPalette(pal);
  label->setAttribute(Qt::WA_TranslucentBackground);
  // Centred across the client area: a 100 pixel title in a 200 pixel window starts at 50.
  label->setGeometry((clientWidth - titleSize.cx) / 2, 8, titleSize.cx, titleSize.cy);
  // Lets presses on the title through to the window, so it can be dragged there too.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A child created after its parent became visible stays hidden until it is shown explicitly.
  label->show();
  RegisterControl(IDC_TITLE, label);
  return label;
}

// Moves the top by `dy` and leaves the left edge in place.
void LinkMenuWindow::Resize(int dy, int width, int height) { setGeometry(x(), y() + dy, width, height); }

void LinkMenuWindow::OpenItem(int index) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  OpenMenuLink(m_items[static_cast<std::size_t>(index)].link);
}

// Field order is title, ten fields for each of the two styles, the item count, a name and link per
// item, then four rectangle values. ReadWorkLine depends on exactly these positions.
std::string LinkMenuWindow::WriteWorkLine(const char* key, const std::string& workPath) const {
  std::string line = std::string(key) + "=" + CsvFieldText(m_title.c_str());
  line += "," + m_titleStyle.Format() + "," + m_itemStyle.Format() + "," + std::to_string(m_items.size());
  for (const LinkMenuItem& item : m_items) {
    // Links to existing files are written relative to the work file, so they still resolve when
    // both are moved together; other links are written as they are.
    const std::string link =
        vn::IsRegularFile(item.link.c_str()) ? MakeRelativeWindowsPath(workPath.c_str(), item.link.c_str()) : item.link;
    line += "," + CsvFieldText(item.name.c_str()) + "," + CsvFieldText(link.c_str());
  }
  // A minimized window is saved as an all-zero rectangle, which ReadWorkLine takes as having no
  // position.
  const RECT r = isMinimized() ? RECT{0, 0, 0, 0} : WorkRectOf(this);
  line += "," + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
          std::to_string(r.bottom) + "\r\n";
  return line;
}

bool LinkMenuWindow::ReadWorkLine(const std::vector<std::string>& fields, const std::string& workFolder) {
  if (fields.size() < 22) return false;
  const long long n = std::atoll(fields[21].c_str());
  // The count must account for the whole line: 22 leading fields, two per item and four for the
  // rectangle. Three items need 32 fields, with the items at 22 to 27 and the rectangle at 28 to
  // 31. The test precedes all assignments, so a refused line changes nothing.
  if (n <= 0 || static_cast<long long>(fields.size()) != 2 * n + 26) return false;
  m_title = fields[0];
  FontRecord style;
  style.Parse(std::vector<std::string>(fields.begin() + 1, fields.begin() + 11));
  m_titleStyle = style;
  style.Parse(std::vector<std::string>(fields.begin() + 11, fields.begin() + 21));
  m_itemStyle = style;
  std::vector<LinkMenuItem> items;
  for (long long i = 0; i < n; ++i) {
    LinkMenuItem item;
    item.name = fields[static_cast<std::size_t>(22 + 2 * i)];
    const std::string& written = fields[static_cast<std::size_t>(23 + 2 * i)];
    item.link = written;
    // A written path replaces the text only if it exists once resolved against the work folder;
    // otherwise the link keeps what the line said.
    if (!IsHttpUrl(written.c_str())) {
      const std::string absolute = MakeAbsolutePath(workFolder.c_str(), written.c_str());
      if (vn::PathExists(absolute.c_str())) item.link = absolute;
    }
    items.push_back(std::move(item));
  }
  SetItems(std::move(items));
  const std::size_t at = static_cast<std::size_t>(22 + 2 * n);
  const auto integer = [&](std::size_t i) { return std::atoi(fields[i].c_str()); };
  const RECT r{integer(at), integer(at + 1), integer(at + 2), integer(at + 3)};
  // Only the corner is taken from the rectangle. The size was already set by the rebuild in
  // SetItems, from the text and fonts in use now.
  if (r.right - r.left > 0 && r.bottom - r.top > 0) {
    move(r.left, r.top);
    MoveOverlayWindowBy(this, 0, 0);
  }
  show();
  return true;
}

// The editor changes this window while it is open, so the state is copied first. On Cancel
// SetItems always rebuilds, and the other three setters do so only where their value differs.
void LinkMenuWindow::ChangeMenu() {
  const FontRecord titleStyle = m_titleStyle;
  const FontRecord itemStyle = m_itemStyle;
  const std::string title = m_title;
  const std::vector<LinkMenuItem> items = m_items;
  CLinkmenuCreateDlg editor(*this, parentWidget());
  if (editor.DoModal() == vn::IDOK) {
    RebuildControls(0);
    if (m_pDoc) m_pDoc->RefreshLinkMenuWindow();
    return;
  }
  SetItems(items);
  SetTitleFont(titleStyle);
  SetItemFont(itemStyle);
  SetTitle(title);
}

void LinkMenuWindow::OnCommand(int id) {
  switch (id) {
    case ID_CHANGE: ChangeMenu(); return;
    case ID_HIDE:
      hide();
      if (m_pDoc) m_pDoc->RefreshLinkMenuWindow();
      return;
    case ID_CLOSE:
      // The items are cleared as well, which makes FormatWorkLine return an empty string for a
      // closed menu. The document is told last, once the window has let go of its contents.
      hide();
      DestroyControls();
      m_items.clear();
      SetHasWindow(false);
      if (m_pDoc) m_pDoc->CloseDecorationWindow(*this);
      return;
    default: return;
  }
}

void LinkMenuWindow::closeEvent(QCloseEvent* event) {
  // Refuses Qt's own closing; the command hides the window and tells the document instead.
  event->ignore();
  OnCommand(ID_CLOSE);
}

void LinkMenuWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (isMinimized()) return;
  QMenu menu(this);
  menu.addAction(vn::ToQString("リンクメニュー変更"_sj))->setData(ID_CHANGE);
  menu.addAction(vn::ToQString("非表示"_sj))->setData(ID_HIDE);
  menu.addAction(vn::ToQString("閉じる"_sj))->setData(ID_CLOSE);
  // Each action carries its command id as data; a dismissed menu gives null and nothing runs.
  if (QAction* chosen = menu.exec(event->globalPos())) OnCommand(chosen->data().toInt());
}

void LinkMenuWindow::keyPressEvent(QKeyEvent* event) {
  if (!FilterDecorationKey(GetOverlayViewHost(), event)) vn::CDialog::keyPressEvent(event);
}

// Releases pass through the same filter as presses, so that both halves of a keystroke are offered
// to the view.
void LinkMenuWindow::keyReleaseEvent(QKeyEvent* event) {
  if (!FilterDecorationKey(GetOverlayViewHost(), event)) vn::CDialog::keyReleaseEvent(event);
}

void LinkMenuWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || isMinimized()) {
    vn::CDialog::mousePressEvent(event);
    return;
  }
  m_dragging = true;
  // Kept in parent coordinates, because local ones shift as the window moves. Pressed at local
  // (10, 5) in a window at (100, 100), the start is (110, 105); a cursor 20 pixels further right
  // then places the window at (120, 100).
  m_dragStart = mapToParent(event->position().toPoint());
  m_dragPos = pos();
}

void LinkMenuWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  move(m_dragPos + mapToParent(event->position().toPoint()) - m_dragStart);
}

void LinkMenuWindow::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

// ---- Text type -------------------------------------------------------------------------------------------------

CLinkMenuDlg::CLinkMenuDlg(CPuxDoc* doc, QWidget* parent) : LinkMenuWindow(IDD, doc, parent) {}

// Measures everything first, since the window width is needed to centre the title, and then
// creates the labels from top to bottom.
void CLinkMenuDlg::RebuildControls(int dy) {
  DestroyControls();
  setWindowTitle(vn::ToQString(m_title));
  MeasureDc measure;
  SIZE title{0, 0};
  if (!m_title.empty()) title = LinkTextExtent(measure, m_titleStyle, m_title);
  int widest = title.cx;
  int heights = m_title.empty() ? 0 : title.cy + 8;
  std::vector<SIZE> sizes;
  for (const LinkMenuItem& item : m_items) {
    sizes.push_back(LinkTextExtent(measure, m_itemStyle, item.name));
    widest = std::max<int>(widest, sizes.back().cx);
    heights += sizes.back().cy;
  }
  const int n = static_cast<int>(m_items.size());
  // The 18 is a left margin of 8 and a right one of 10. With a 16 pixel title and two 12 pixel
  // names the height is 48 + 8 + 14 = 70; the labels start at 32 and 48, which leaves 10 pixels
  // below the last.
  Resize(dy, widest + 18, heights + 4 * n + 14);
  int y = 8;
  if (!m_title.empty()) {
    m_titleLabel = MakeTitleLabel(width(), title);
    y = title.cy + 16;
  }
  const QFont font = LinkFontOf(m_itemStyle);
  for (int i = 0; i < n; ++i) {
    const LinkMenuItem& item = m_items[static_cast<std::size_t>(i)];
    auto* label = new CHrefStatic(this);
    label->setText(vn::ToQString(item.name));
    label->setFont(font);
    label->m_link = item.link;
    label->SetToolTip(item.link);
    label->SetColors(LinkColour(m_itemStyle.color), kLinkHoverColour);
    // Captures the position and not the item. That holds because the methods changing the items
    // rebuild the labels, so each label's number matches its current place.
    label->SetOpener([this, i](const std::string&) { OpenItem(i); });
    const SIZE size = sizes[static_cast<std::size_t>(i)];
    label->setGeometry(8, y, size.cx, size.cy);
    label->show();
    m_itemControls.push_back(label);
    y += size.cy + 4;
  }
  update();
}

void CLinkMenuDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(LinkColour(m_itemStyle.backColor)));
  painter.setPen(QColor(Qt::darkGray));
  // An outline one pixel wide reaches one pixel beyond the rectangle's width and height, so
  // without the adjustment the right and bottom edges would fall outside the window.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Button type -----------------------------------------------------------------------------------------------

CLinkBtnMenuDlg::CLinkBtnMenuDlg(CPuxDoc* doc, QWidget* parent) : LinkMenuWindow(IDD, doc, parent) {
  setAutoFillBackground(true);
}

// All buttons share one size, taken from the widest and the tallest name, unlike the text type
// where each label has its own.
void CLinkBtnMenuDlg::RebuildControls(int dy) {
  DestroyControls();
  setWindowTitle(vn::ToQString(m_title));
  MeasureDc measure;
  int m = 40;
  int t = 0;
  SIZE title{0, 0};
  if (!m_title.empty()) {
    title = LinkTextExtent(measure, m_titleStyle, m_title);
    m = std::max<int>(title.cx + 16, 40);
    t = title.cy + 8;
  }
  int widest = 0;
  int tallest = 0;
  for (const LinkMenuItem& item : m_items) {
    const SIZE size = LinkTextExtent(measure, m_itemStyle, item.name);
    widest = std::max<int>(widest, size.cx);
    tallest = std::max<int>(tallest, size.cy);
  }
  const int bw = widest + 12;
  const int bh = tallest + 12;
  const int n = static_cast<int>(m_items.size());
  const int clientWidth = std::max(bw + 16, m);
  // One step is the button height plus a gap of 6, that is tallest + 18. Names up to 60 by 12
  // without a title give buttons of 72 by 24 in a window of 88 by 70, at y = 8 and y = 38 for two
  // items.
  Resize(dy, clientWidth, t + (tallest + 18) * n + 10);
  if (!m_title.empty()) m_titleLabel = MakeTitleLabel(clientWidth, title);
  const QFont font = LinkFontOf(m_itemStyle);
  // 0 is left and 2 is right, matching the order of the alignment list in the editor. Other values
  // set no style sheet and keep the button's normal centred text.
  const char* align = m_itemStyle.horizontal == 0   ? "text-align: left;"
                      : m_itemStyle.horizontal == 2 ? "text-align: right;"
                                                    : "";
  int y = 8 + t;
  for (int i = 0; i < n; ++i) {
    auto* button = new QPushButton(vn::ToQString(m_items[static_cast<std::size_t>(i)].name), this);
    button->setFont(font);
    if (*align) button->setStyleSheet(QString::fromLatin1("QPushButton { %1 padding: 0 4px; }").arg(align));
    button->setGeometry((clientWidth - bw) / 2, y, bw, bh);
    const int id = kFirstButtonId + i;
    connect(button, &QPushButton::clicked, this, [this, id]() { OnButton(id); });
    button->show();
    m_itemControls.push_back(button);
    y += bh + 6;
  }
  update();
}

// Button ids are kFirstButtonId plus the item's position, so subtracting gives the index back;
// OpenItem checks its range.
void CLinkBtnMenuDlg::OnButton(int id) { OpenItem(id - kFirstButtonId); }

// ---- Item editor -----------------------------------------------------------------------------------------------

CLinkmenuItemDlg::CLinkmenuItemDlg(LinkMenuItem& item, QWidget* parent) : vn::CDialog(IDD, parent), m_item(item) {
  setWindowTitle(vn::ToQString("リンクメニュー項目"_sj));
}

void CLinkmenuItemDlg::CreateControls() {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(vn::ToQString("項目名"_sj), this), 0, 0);
  auto* name = new QLineEdit(this);
  RegisterControl(IDC_NAME, name);
  grid->addWidget(name, 0, 1, 1, 2);
  grid->addWidget(new QLabel(vn::ToQString("リンク"_sj), this), 1, 0);
  auto* link = new QLineEdit(this);
  RegisterControl(IDC_LINK, link);
  grid->addWidget(link, 1, 1);
  auto* browse = new QPushButton(vn::ToQString("参照"_sj), this);
  RegisterControl(IDC_BROWSE, browse);
  connect(browse, &QPushButton::clicked, this, [this]() { OnBrowse(); });
  grid->addWidget(browse, 1, 2);
  grid->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj), 2, 0, 1, 3);
}

bool CLinkmenuItemDlg::OnInitDialog() {
  SetDlgItemText(IDC_NAME, m_item.name);
  SetDlgItemText(IDC_LINK, m_item.link);
  return true;
}

// Starts in the folder of the link now in the field, and a cancelled choice leaves that field as
// it was.
void CLinkmenuItemDlg::OnBrowse() {
  vn::FileDialogRequest request;
  request.title = "リンクの選択"_sj;
  request.filter = "すべてのﾌｧｲﾙ (*.*)|*.*||"_sj;
  request.initialFolder = GetFileFolder(GetDlgItemText(IDC_LINK).c_str());
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SetDlgItemText(IDC_LINK, result.paths.front());
}

// Both fields are checked before either is stored, so the caller's item is never half updated. A
// refusal keeps the dialog open.
void CLinkmenuItemDlg::OnOK() {
  const std::string name = GetDlgItemText(IDC_NAME);
  const std::string link = GetDlgItemText(IDC_LINK);
  if (name.empty()) {
    vn::AfxMessageBox("項目名を入力して下さい。"_sj);
    return;
  }
  if (link.empty()) {
    vn::AfxMessageBox("リンク名を入力して下さい。"_sj);
    return;
  }
  m_item.name = name;
  m_item.link = link;
  vn::CDialog::OnOK();
}

// ---- Menu editors ----------------------------------------------------------------------------------------------

CLinkmenuCreateDlg::CLinkmenuCreateDlg(LinkMenuWindow& menu, QWidget* parent)
    : vn::CDialog(menu.IsButtonType() ? 492 : 482, parent), m_menu(menu) {
  setWindowTitle(vn::ToQString(menu.IsButtonType() ? "リンクメニューの作成（ボタンタイプ）"_sj
                                                   : "リンクメニューの作成（テキストタイプ）"_sj));
}

// Which controls exist depends on the menu type: the alignment list for buttons, the item and
// background colours for text. Other methods must check IsButtonType before they use one of these
// ids.
void CLinkmenuCreateDlg::CreateControls() {
  auto* grid = new QGridLayout(this);
  auto* title = new QLineEdit(this);
  RegisterControl(IDC_TITLE_TEXT, title);
  connect(title, &QLineEdit::textChanged, this, [this]() { OnTitleChanged(); });
  grid->addWidget(title, 0, 0, 1, 2);
  auto* titleFont = new QPushButton(this);
  RegisterControl(IDC_TITLE_FONT, titleFont);
  connect(titleFont, &QPushButton::clicked, this, [this]() { OnFont(true); });
  grid->addWidget(titleFont, 0, 2);
  auto* titleColor = new ColorButton(this);
  RegisterControl(IDC_TITLE_COLOR, titleColor);
  connect(titleColor, &ColorButton::colorChanged, this, [this]() { OnColorsChanged(); });
  grid->addWidget(titleColor, 0, 3);
  auto* list = new QListWidget(this);
  RegisterControl(IDC_LIST, list);
  connect(list, &QListWidget::currentRowChanged, this, [this]() { EnableItemButtons(); });
  connect(list, &QListWidget::itemDoubleClicked, this, [this]() { OnChange(); });
  grid->addWidget(list, 1, 0, 6, 2);
  const std::pair<int, const char*> buttons[] = {
      {IDC_ADD, "追加"_sj}, {IDC_DELETE, "削除"_sj}, {IDC_CHANGE, "変更"_sj}, {IDC_UP, "上へ"_sj}, {IDC_DOWN, "下へ"_sj}};
  int row = 1;
  for (const auto& [id, text] : buttons) {
    auto* button = new QPushButton(vn::ToQString(text), this);
    RegisterControl(id, button);
    // The init capture copies the id under its own name, because C++17 does not let a lambda
    // capture a structured binding directly.
    connect(button, &QPushButton::clicked, this, [this, id = id]() {
      switch (id) {
        case IDC_ADD: OnAdd(); break;
        case IDC_DELETE: OnDelete(); break;
        case IDC_CHANGE: OnChange(); break;
        default: OnMove(id == IDC_UP); break;
      }
    });
    grid->addWidget(button, row++, 2);
  }
  auto* itemFont = new QPushButton(this);
  RegisterControl(IDC_ITEM_FONT, itemFont);
  connect(itemFont, &QPushButton::clicked, this, [this]() { OnFont(false); });
  grid->addWidget(itemFont, 7, 0);
  if (m_menu.IsButtonType()) {
    grid->addWidget(new QLabel(vn::ToQString("テキストの配置"_sj), this), 7, 1);
    auto* align = new QComboBox(this);
    for (const char* text : {"左詰め"_sj, "中央"_sj, "右詰め"_sj}) align->addItem(vn::ToQString(text));
    RegisterControl(IDC_ALIGN, align);
    connect(align, &QComboBox::currentIndexChanged, this, [this]() { OnAlignChanged(); });
    grid->addWidget(align, 7, 2);
  } else {
    auto* itemColor = new ColorButton(this);
    RegisterControl(IDC_ITEM_COLOR, itemColor);
    auto* backColor = new ColorButton(this);
    backColor->setText(vn::ToQString("背景の色"_sj));
    RegisterControl(IDC_BACK_COLOR, backColor);
    for (ColorButton* button : {itemColor, backColor}) {
      connect(button, &ColorButton::colorChanged, this, [this]() { OnColorsChanged(); });
    }
    grid->addWidget(itemColor, 7, 1);
    grid->addWidget(backColor, 7, 2);
  }
  grid->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj), 8, 0, 1, 4);
}

bool CLinkmenuCreateDlg::OnInitDialog() {
  // Filling the controls can raise their change signals. The flag makes the handlers ignore them,
  // so controls that are not filled yet cannot be written back to the menu.
  m_initialising = true;
  SetDlgItemText(IDC_TITLE_TEXT, m_menu.GetTitle());
  SetDlgItemText(IDC_TITLE_FONT, m_menu.GetTitleStyle().lf.lfFaceName);
  SetDlgItemText(IDC_ITEM_FONT, m_menu.GetItemStyle().lf.lfFaceName);
  Item<ColorButton>(IDC_TITLE_COLOR)->SetColor(m_menu.GetTitleStyle().color);
  if (m_menu.IsButtonType()) {
    // The clamp keeps the selection inside the three entries: a stored 5 selects the last one.
    SetCurSel(IDC_ALIGN, std::clamp(m_menu.GetItemStyle().horizontal, 0, 2));
  } else {
    Item<ColorButton>(IDC_ITEM_COLOR)->SetColor(m_menu.GetItemStyle().color);
    Item<ColorButton>(IDC_BACK_COLOR)->SetColor(m_menu.GetItemStyle().backColor);
  }
  FillList(-1);
  m_initialising = false;
  return true;
}

// Pass -1 to leave nothing selected.
void CLinkmenuCreateDlg::FillList(int index) {
  auto* list = Item<QListWidget>(IDC_LIST);
  list->clear();
  for (const LinkMenuItem& item : m_menu.Items()) list->addItem(vn::ToQString(item.name));
  list->setCurrentRow(index);
  // Called explicitly because the row signal does not fire when the row stays at -1.
  EnableItemButtons();
}

void CLinkmenuCreateDlg::EnableItemButtons() {
  const bool selected = GetCurSel(IDC_LIST) >= 0;
  for (int id : {IDC_DELETE, IDC_CHANGE, IDC_UP, IDC_DOWN}) EnableDlgItem(id, selected);
}

void CLinkmenuCreateDlg::OnAdd() {
  if (static_cast<int>(m_menu.Items().size()) >= LinkMenuWindow::kMaxItems) {
    vn::AfxMessageBox("１つのリンクメニューに30項目以上は作成できません。"_sj);
    return;
  }
  // A copy of the last confirmed entry serves as the starting text; the remembered one changes
  // only after OK.
  LinkMenuItem item = RememberedLinkItem(m_menu.IsButtonType());
  CLinkmenuItemDlg editor(item, this);
  if (editor.DoModal() != vn::IDOK) return;
  // New items go to the end, so the selected row still names the same item after the list is
  // refilled.
  const int selected = GetCurSel(IDC_LIST);
  m_menu.AppendItem(item);
  RememberedLinkItem(m_menu.IsButtonType()) = item;
  FillList(selected);
}

void CLinkmenuCreateDlg::OnDelete() {
  const int selected = GetCurSel(IDC_LIST);
  if (selected < 0) return;
  m_menu.RemoveItem(selected);
  FillList(-1);
}

void CLinkmenuCreateDlg::OnChange() {
  const int selected = GetCurSel(IDC_LIST);
  if (selected < 0 || selected >= static_cast<int>(m_menu.Items().size())) return;
  // Works on a copy, so Cancel leaves the menu's item as it was.
  LinkMenuItem item = m_menu.Items()[static_cast<std::size_t>(selected)];
  CLinkmenuItemDlg editor(item, this);
  if (editor.DoModal() == vn::IDOK) {
    RememberedLinkItem(m_menu.IsButtonType()) = item;
    m_menu.ReplaceItem(selected, item);
  } else {
    m_menu.RebuildControls(0);
  }
  FillList(selected);
}

void CLinkmenuCreateDlg::OnMove(bool up) {
  const int selected = GetCurSel(IDC_LIST);
  const int count = static_cast<int>(m_menu.Items().size());
  if (selected < 0 || (up && selected == 0) || (!up && selected >= count - 1)) return;
  m_menu.MoveItem(selected, up);
  // The selection follows the moved item: row 2 moved up is selected as row 1, ready for another
  // press.
  FillList(up ? selected - 1 : selected + 1);
}

void CLinkmenuCreateDlg::OnTitleChanged() {
  if (!m_initialising) m_menu.SetTitle(GetDlgItemText(IDC_TITLE_TEXT));
}

void CLinkmenuCreateDlg::OnFont(bool title) {
  // Starting from the full current style keeps its colours and alignment when only the font is
  // chosen.
  FontRecord style = title ? m_menu.GetTitleStyle() : m_menu.GetItemStyle();
  if (!ChooseDecorationFont(style.lf, this)) return;
  if (title) {
    m_menu.SetTitleFont(style);
  } else {
    m_menu.SetItemFont(style);
  }
  SetDlgItemText(title ? IDC_TITLE_FONT : IDC_ITEM_FONT, style.lf.lfFaceName);
}

// Any colour picker ends up here and all of them are read again. Setters given an unchanged style
// return early, so one changed colour causes one rebuild. Button menus stop after the title
// because they have no other pickers.
void CLinkmenuCreateDlg::OnColorsChanged() {
  if (m_initialising) return;
  FontRecord title = m_menu.GetTitleStyle();
  title.color = Item<ColorButton>(IDC_TITLE_COLOR)->GetColor();
  m_menu.SetTitleFont(title);
  if (m_menu.IsButtonType()) return;
  FontRecord item = m_menu.GetItemStyle();
  item.color = Item<ColorButton>(IDC_ITEM_COLOR)->GetColor();
  item.backColor = Item<ColorButton>(IDC_BACK_COLOR)->GetColor();
  m_menu.SetItemFont(item);
}

void CLinkmenuCreateDlg::OnAlignChanged() {
  if (m_initialising) return;
  FontRecord style = m_menu.GetItemStyle();
  style.horizontal = GetCurSel(IDC_ALIGN);
  m_menu.SetItemFont(style);
}

// An empty menu is not accepted; such a menu would not be saved, and ReadWorkLine refuses an item
// count of 0.
void CLinkmenuCreateDlg::OnOK() {
  if (m_menu.Items().empty()) {
    vn::AfxMessageBox("リンクを入力して下さい。"_sj);
    return;
  }
  vn::CDialog::OnOK();
}

// The window is marked as present only after the line has been accepted.
bool LinkMenuWindow::TakeWorkLine(int, const std::vector<std::string>& fields, const std::string& folder) {
  if (!ReadWorkLine(fields, folder)) return false;
  SetHasWindow(true);
  return true;
}

std::string LinkMenuWindow::FormatWorkLine(const char* key, const std::string& workPath) const {
  return m_items.empty() ? std::string() : WriteWorkLine(key, workPath);
}
