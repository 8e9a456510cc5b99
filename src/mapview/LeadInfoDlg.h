#pragma once
// The information window: a callout that shows one feature of a user layer, its title in the caption, its
// keywords, its photo and its contents text, in one of five layouts and four sizes, with a button that opens
// its link. It floats over the map as the other callouts do, so its caption is drawn by the window itself.
#include <memory>
#include <string>
#include <vector>

#include "gui/windows/LeadDlg.h"
#include "platform/draw/Gdi.h"
#include "styling/FontRecord.h"

class CPuxView;
class QMouseEvent;
class QPainter;
class Ras;
class QRect;

// The message of a link's open result; empty for success and for results the opener has already told the
// user about (it shows its own box when the desktop cannot open the link).
std::string LinkOpenMessage(int result);

class CLeadInfoDlg : public CLeadDlg {
 public:
  enum : int {
    IDD = 427,
    IDC_KEYWORDS = 1121,
    IDC_LINK = 1071,
    IDC_PHOTO = 1072,
    IDC_PICTURE = 1171,
    IDC_CONTENTS = 1172,
    ID_LAYOUT1 = 32931,  // 32931 to 32935: layouts 1 to 5
    ID_SHOW_LEADER = 32936,
    ID_PIN = 32937,
    ID_FONT = 32938,
    ID_CLOSE = 32939,
    // Fetches a photo given by an http or https address; nothing is fetched before this is chosen. Our own
    // item, outside the callout menus' range.
    ID_FETCH_PHOTO = 34100,
  };
  // The height of the caption the window draws in layouts 1, 2 and 4.
  static constexpr int kCaptionHeight = 20;
  // The extra height of a layout over layout 3 (46, 20, 0, 38, 18); 0 outside 1-5.
  static int ExtraHeight(int layout);
  // The smallest size the user may give the window in a layout while it is not pinned.
  static SIZE MinTrackSize(int layout);
  // The side of the square window a size kind opens with (360, 180, 90, 45); kind 0's for others.
  static int SideOfSizeKind(int kind);

  explicit CLeadInfoDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLeadInfoDlg() override;

  // Binds the window to the feature before it is created: texts, fonts, the photo of a file (an http or
  // https photo waits for ID_FETCH_PHOTO), layouts 4 and 5 without both a photo and contents become 2 and 3.
  void SetTarget(const LeadTarget& target, int layout, int sizeKind);
  // Makes the controls and places the window by the target's placement mode.
  void Create();

  // Pinned display: no caption or controls; the content rendered at the rectangle's size.
  void EnterPinnedMode(const RECT& rect);
  // A text style from the style dialog or the work file (see the commands).
  void ApplyFontRecord(const FontRecord& style);
  // The information-window default style, keeping the current alignment.
  void ResetFontRecord();

  // "layout,photo shown,leader shown,left,top,right,bottom", the ten fields of the text style, the pin group
  // and the design-size group.
  std::string FormatInfoFields() const override;
  // The window a work-file line describes (those fields), created and set up as it was; not shown yet.
  void RestoreFromFields(const std::vector<std::string>& fields);

  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;
  void RenderForPrint(CDC* dc, const RECT& target, int dpi, double scale) override;

  // The window's commands (ids above, 1071 and 1072 included).
  void OnCommand(int id);
  // The context menu at the pointer; the commands it offers, with their enable and check rules.
  void OnContextMenu();
  bool IsMenuItemEnabled(int id) const;
  bool IsMenuItemChecked(int id) const;
  // A right click on the caption: the attribute form when the attribute tool is current, else the menu.
  void OnCaptionRightClick();
  // Double click on the caption: maximised over the view, or back.
  void ToggleMaximized();
  void CloseWindow() { CloseCallout(); }

  int GetLayout() const { return m_layout; }
  int GetPreviousLayout() const { return m_previousLayout; }
  int GetSizeKind() const { return m_sizeKind; }
  bool IsPhotoShown() const { return m_bPhotoShown; }
  bool HasPhoto() const;
  bool IsMaximized() const { return m_bMaximized; }
  bool HasCaption() const;
  const std::string& GetContents() const { return m_contents; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetLinkText() const { return m_link; }
  const std::string& GetPhotoPath() const { return m_photoPath; }
  const FontRecord& GetCurrentStyle() const { return *m_pStyle; }
  // The photo's size as shown (after turning it upright); 0 x 0 without one.
  SIZE GetPhotoSize() const;
  // What area 1171 shows as text (empty while it shows the photo).
  std::string GetPictureAreaText() const;

 protected:
  void OnPaint(CDC* dc) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void CreateControls() override;
  bool OnInitDialog() override;
  void ApplyLayoutStyle();
  void ApplyLayout();
  void LayOutControls(int cx, int cy);
  void MakeBrushes();
  void LoadPhoto(bool allowDownload);
  void OnLink();
  void OnTogglePhoto();
  void SetLayout(int layout);
  void OnPin();
  void OnFont();
  // Caption height now shown (0 without a caption).
  int CaptionHeight() const { return HasCaption() ? kCaptionHeight : 0; }
  void PaintArea(QPainter& painter, const QRect& r, bool photo);
  CPuxView* View() const;

  std::string m_title;
  std::string m_keywords;
  std::string m_contents;
  std::string m_link;
  std::string m_photoPath;
  std::unique_ptr<Ras> m_photo;
  int m_bMaximized = 0;
  RECT m_normalRect{};
  int m_previousLayout = 1;
  int m_layout = 1;
  int m_sizeKind = 0;
  bool m_bPhotoShown = false;
  bool m_bCreated = false;
  FontRecord* m_pStyle = nullptr;
  FontRecord m_styles[2];
  RECT m_unpinnedRect{};
};
