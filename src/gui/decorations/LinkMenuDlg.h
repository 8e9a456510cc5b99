#pragma once
// Link menus on the map: a small window with an optional title and a list of items, each opening its link
// (an http/https address or a file) through the desktop; a program or script asks first. The text type
// shows the items as link labels, the button type as push buttons. They are neither pinned nor printed.
#include <memory>
#include <string>
#include <vector>

#include "gui/decorations/DecorationBehaviour.h"
#include "document/windows/DecorationWindows.h"
#include "platform/windows/Dialog.h"
#include "styling/FontRecord.h"

class CPuxDoc;
class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;

struct LinkMenuItem {
  std::string name;
  std::string link;
  friend bool operator==(const LinkMenuItem&, const LinkMenuItem&) = default;
};

// Opens a link as a menu item does; false when nothing was opened.
bool OpenMenuLink(const std::string& link);

// What both kinds of menu share: title, two styles, the items and the window's behaviour.
class LinkMenuWindow : public vn::CDialog, public WidgetDecoration, public ListedDecoration {
  Q_OBJECT
 public:
  static constexpr int kMaxItems = 29;
  enum : int { ID_CHANGE = 33002, ID_HIDE = 33003, ID_CLOSE = 33004 };
  enum : int { IDC_TITLE = 1171 };

  LinkMenuWindow(int templateId, CPuxDoc* doc, QWidget* parent);
  ~LinkMenuWindow() override;

  virtual bool IsButtonType() const = 0;
  // Destroys the controls, sizes the window (kept left edge, moved down by dy) and makes them again.
  virtual void RebuildControls(int dy) = 0;

  const std::string& GetTitle() const { return m_title; }
  const FontRecord& GetTitleStyle() const { return m_titleStyle; }
  const FontRecord& GetItemStyle() const { return m_itemStyle; }
  const std::vector<LinkMenuItem>& Items() const { return m_items; }
  // Each does nothing for a value equal to the current one, else rebuilds.
  void SetTitle(const std::string& title);
  void SetTitleFont(const FontRecord& style);
  void SetItemFont(const FontRecord& style);
  // Takes the items in order and rebuilds.
  void SetItems(std::vector<LinkMenuItem> items);
  // Item operations, each followed by a rebuild; an index outside the list does nothing.
  void AppendItem(LinkMenuItem item);
  void RemoveItem(int index);
  void MoveItem(int index, bool up);
  void ReplaceItem(int index, const LinkMenuItem& item);
  void DestroyControls();

  // The whole line ("LinkMenu" or "LinkBtnMenu") with its line end; links to existing files relative to
  // the work file `workPath`.
  std::string WriteWorkLine(const char* key, const std::string& workPath) const;
  // Checks and applies the line's fields: false (nothing changed) when fewer than 22, no items or not
  // exactly 2n + 26 fields. Links are made absolute from `workFolder` where that file exists. Shows the window.
  bool ReadWorkLine(const std::vector<std::string>& fields, const std::string& workFolder);
  bool TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string& folder) override;
  // Empty for a menu without items.
  std::string FormatWorkLine(const char* key, const std::string& workPath) const override;

  // "リンクメニュー変更": the editor on this window; Cancel gives back items, styles and title.
  void ChangeMenu();
  void OnCommand(int id);
  std::string GetTitleText() const override { return m_title; }
  void OnDecorationCommand(int id) override { OnCommand(id); }

  // What a click on the item at `index` opens (tests replace it).
  void OpenItem(int index);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The title label at the top, centred; its height, or 0 without a title.
  QLabel* MakeTitleLabel(int clientWidth, SIZE titleSize);
  // Keeps the left edge, moves by dy and sizes the window.
  void Resize(int dy, int width, int height);

  CPuxDoc* m_pDoc;  // not owned
  std::string m_title;
  FontRecord m_titleStyle;
  FontRecord m_itemStyle;
  std::vector<LinkMenuItem> m_items;
  QLabel* m_titleLabel = nullptr;        // owned by the window
  std::vector<QWidget*> m_itemControls;  // owned by the window

 private:
  bool m_dragging = false;
  QPoint m_dragStart;
  QPoint m_dragPos;
};

class CLinkMenuDlg : public LinkMenuWindow {
  Q_OBJECT
 public:
  enum { IDD = 480 };
  explicit CLinkMenuDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  bool IsButtonType() const override { return false; }
  void RebuildControls(int dy) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CLinkBtnMenuDlg : public LinkMenuWindow {
  Q_OBJECT
 public:
  enum { IDD = 491 };
  static constexpr int kFirstButtonId = 1071;
  explicit CLinkBtnMenuDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  bool IsButtonType() const override { return true; }
  void RebuildControls(int dy) override;
  // A button's command: opens item id - 1071 when there is one.
  void OnButton(int id);
};

// The item editor (dialog 493 "リンクメニュー項目").
class CLinkmenuItemDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 493 };
  enum : int { IDC_NAME = 1121, IDC_LINK = 1122, IDC_BROWSE = 1071 };
  CLinkmenuItemDlg(LinkMenuItem& item, QWidget* parent = nullptr);
  void OnBrowse();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  LinkMenuItem& m_item;
};

// The menu editors: dialog 482 for the text type, 492 for the button type. Both work on the window live.
class CLinkmenuCreateDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_TITLE_TEXT = 1121,
    IDC_TITLE_FONT = 1079,
    IDC_TITLE_COLOR = 1080,
    IDC_LIST = 1011,
    IDC_ADD = 1071,
    IDC_DELETE = 1072,
    IDC_CHANGE = 1073,
    IDC_UP = 1074,
    IDC_DOWN = 1075,
    IDC_ITEM_FONT = 1076,
    IDC_ITEM_COLOR = 1077,
    IDC_BACK_COLOR = 1078,
    IDC_ALIGN = 1231,
  };
  explicit CLinkmenuCreateDlg(LinkMenuWindow& menu, QWidget* parent = nullptr);

  void OnAdd();
  void OnDelete();
  void OnChange();
  void OnMove(bool up);
  void OnTitleChanged();
  void OnFont(bool title);
  void OnColorsChanged();
  void OnAlignChanged();
  // Refills the list and selects `index` (-1 none); the item buttons follow the selection.
  void FillList(int index);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void EnableItemButtons();

  LinkMenuWindow& m_menu;
  bool m_initialising = false;
};

// The button type's editor is the same dialog over a button menu (template 492, its own caption).
using CLinkmenu2CreateDlg = CLinkmenuCreateDlg;
