#pragma once
// The terrain-profile callout: a floating window that shows the ground height along one line feature as a
// graph with a summary, a red marker the user drags along the graph while the same place is marked on the
// map and described in a tip, two display modes, CSV export, pinning to the map and closing from its menu.
// The browse tool moves the same marker from the map side.
#include <memory>
#include <string>
#include <vector>

#include "gui/windows/LeadDlg.h"
#include "elevation/Profile.h"

class CTipWnd2;
class QWidget;

class CLeadProfDlg : public CLeadDlg {
 public:
  enum : int {
    IDD = 512,
    IDM_CALLOUT = 143,
    ID_MODE1 = 32943,
    ID_MODE2 = 32944,
    ID_SHOW_LEADER = 32946,
    ID_EXPORT_CSV = 32947,
    ID_PIN = 32948,
    ID_CLOSE = 32949,
  };
  // The smallest window the user can size (and the size a pinned window renders at least).
  static constexpr int kMinTrackWidth = 150;
  static constexpr int kMinTrackHeight = 220;
  static constexpr int kInitialWidth = 500;
  static constexpr int kInitialHeight = 300;
  // The caption band and sizing frame drawn around the client area while the window is not pinned
  // (floating windows are frameless children of the map view).
  static constexpr int kCaptionHeight = 20;
  static constexpr int kFrameWidth = 3;
  // Within this many pixels (strictly) of the marker, in x and in y, the mouse takes it.
  static constexpr int kMarkerReach = 8;

  explicit CLeadProfDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  // On another dialog template (stand-ins of tests).
  CLeadProfDlg(int templateId, CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLeadProfDlg() override;

  // Binds the window to the line and builds its profile: an interval of 0 is asked, proposing the
  // resolution of the elevation data over the line's bounds ("標高データがありません。" and false without data,
  // false on Cancel). False when no profile can be made; the window must then be deleted.
  bool InitProfile(const LeadTarget& target, int mode, double interval, bool vertices);
  // What the window does once made: 500 x 300 at `topLeft` (view position), the title as caption, the content
  // drawn.
  void CreateProfileWindow(const POINT& topLeft);

  // The sample the marker shows; null while the window holds no profile.
  virtual const ProfileSample* GetCurrentSample() const;
  bool HasProfileSample() const override { return GetCurrentSample() != nullptr; }
  bool GetProfileState(ProfileCalloutState& out) const override;
  // The sample nearest to a map point (owned by the window); null while it holds no profile.
  virtual const ProfileSample* FindProfilePoint(const MapPoint& p);
  // Moves the marker, on the map and in the profile, to the sample and repaints both places.
  virtual void ShowCursorAt(const ProfileSample& sample);
  // A pinned window restored from a work file: frameless, rendered at the rectangle's size, marker placed.
  void RestoreLayout(const RECT& r);
  // Repaints the map around the current sample (the map marker).
  void RedrawMapMarker();

  // The current sample's position while the marker is shown.
  bool GetProfileMarker(MapPoint& out) const override;

  // Samples the target line at the window's interval, asks each sample's height of the document and
  // replaces the profile; false (after "標高データがありません。") with fewer than two samples or heights. An
  // interval that would give more than kProfileMaxSamples samples is widened, with a message naming it.
  bool ComputeProfile();
  void SetInterval(double metres, bool vertices) {
    m_interval = metres;
    m_vertices = vertices;
  }
  double GetInterval() const { return m_interval; }
  bool GetVerticesFlag() const { return m_vertices; }
  int GetMode() const { return m_mode; }
  CProfile* GetProfile() const { return m_profile.get(); }
  const std::string& GetTitle() const { return m_title; }

  // The framed content: grey raised border, title, white area with the graph.
  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;
  void RenderForPrint(CDC* dc, const RECT& target, int dpi, double scale) override;
  // The feature changed: the profile is made again, or the window closes when it cannot be.
  void Recalc(PuxData* layer, int id) override;
  void RecalcContent();

  // The context menu and its commands.
  void OnContextMenu();
  void OnCommand(int id);
  void SetMode(int mode);
  void ExportCsv();
  void OnPin();
  void OnShowLeader();
  // Closes the window: the leader and the map marker are repainted and the document lets go of it.
  void CloseCallout() override;

  // The client area (graph coordinates start at its top-left corner) in window positions.
  RECT GetClientArea() const;
  // Where the marker is drawn in the graph, and whether it is.
  POINT GetGraphMarker() const { return m_graphMarker; }
  bool IsMarkerShown() const { return m_bMarkerShown; }
  bool IsGraphValid() const { return m_bGraphValid; }
  bool IsContentReady() const { return m_bContentReady; }
  bool IsDragging() const { return m_bDragging; }
  CTipWnd2* GetTipWindow() const { return m_tip.get(); }

 protected:
  void OnPaint(CDC* dc) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  std::unique_ptr<CProfile> m_profile;
  double m_interval = 0.0;
  bool m_vertices = true;
  int m_mode = 0;

 private:
  // Draws the profile unscaled into the window's own bitmap at the client size.
  void RenderOwnBitmap();
  void Refresh();
  // Frameless at the present size, rendered into the base's bitmap, marker placed.
  void EnterPinnedLayout(int cx, int cy);
  void SyncMarker();
  // Repaints the marker's box in the window at once.
  void DrawMarker();
  void HideMarkerBox();
  void ShowTip();
  void HideTip();
  POINT ClientToWindow(const POINT& p) const;
  bool NearMarker(const POINT& client) const;
  void RedrawMapAround(const ProfileSample& sample);
  void SetTitleFromAttributes();
  void ApplyMinimumSize();

  std::string m_title;
  ProfileSample m_current;
  bool m_hasCurrent = false;
  POINT m_graphMarker{};
  std::vector<CProfile::Plotted> m_plotted;
  bool m_bMarkerShown = true;
  bool m_bGraphValid = true;
  bool m_bKeepLayout = true;
  bool m_bDragging = false;
  bool m_bContentReady = false;
  bool m_bResizing = false;
  POINT m_lastMouse{};
  std::unique_ptr<CTipWnd2> m_tip;
};

// Makes the terrain-profile window of a work-file "ProfWnd" line, kept by the document: the profile built
// at the line's interval (asked when it has none), pin state, design size and leader restored. A line whose
// profile cannot be made leaves no window. Installed through InstallProfileCalloutRestorer.
bool RestoreProfileCallout(CPuxDoc& doc, PuxData* layer, int record, const ProfWndLine& line);
