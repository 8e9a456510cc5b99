#pragma once
// The display settings of Shapefile background layers and background-line files, by geometry: lines
// (`CDispShparcDlg` 754 live, `CDispShparcDlg2` 755), polygons (756, 757) and points (758, 759). The live
// dialogs store and repaint every change at once; the ...Dlg2 dialogs run right after a Shapefile is read
// and store on OK only (Cancel makes the opener drop the layer).
#include <functional>

#include "formats/shapefile/Bkl.h"
#include "platform/windows/Dialog.h"
#include "styling/VectorDispInfo.h"

class ColorButton;
class DisplayView;
class PuxData;

class CDispShpBaseDlg : public vn::CDialog {
  Q_OBJECT
 public:
  // Ids shared by the six dialogs.
  enum : int { IDC_COLOR = 1071, IDC_COLOR2 = 1072, IDC_STYLE = 1281, IDC_STYLE2 = 1282 };

 protected:
  // Live with a view's dialog id (754, 756, 758); with OK and Cancel otherwise.
  CDispShpBaseDlg(int templateId, DisplayView* view, PuxData* layer, bool live, QWidget* parent);

  // Caption from the layer's name.
  bool OnInitDialog() override;
  // Stores the record; repaints the extent (`rect`) or for the settings when it changed and a view is set.
  void Store(const VectorDispInfo& disp, bool rect);
  // A "縮尺による表示制御" row of a check and two lists, shown from and stored into `min`/`max`.
  void AddScaleControls(int checkId, int minId, int maxId);
  void InitScaleLists(int minId, int maxId, double min, double max,
                      const std::function<void(bool isMin, double value)>& store);
  // The limit check and both lists on the record's shape range.
  void InitShapeScale(int checkId, int minId, int maxId, bool rect);
  // The selected item's data (a style code), or `keep` when nothing is selected.
  int SelectedData(int id, int keep) const;

  DisplayView* m_pView;
  PuxData* m_pLayer;  // not owned
  bool m_live;
};

// Lines, live: colour 1071, style 1281, limit 1021, minimum 1231, maximum 1232.
class CDispShparcDlg : public CDispShpBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 754 };
  enum : int { IDC_LIMIT = 1021, IDC_MIN = 1231, IDC_MAX = 1232 };
  CDispShparcDlg(DisplayView* view, PuxData* layer, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void StoreLine();
  Bkl* m_pBkl = nullptr;  // the layer when it is a background-line file
};

// Lines with OK and Cancel: style 1281, colour 1071. With `bklStyle` it edits that background-line style
// (an export) instead of the layer.
class CDispShparcDlg2 : public CDispShpBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 755 };
  CDispShparcDlg2(PuxData* layer, BklLineStyle* bklStyle = nullptr, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  BklLineStyle* m_pStyle;  // not owned; null for a Shapefile layer
};

// Polygons: fill colour 1071 and pattern 1281, boundary colour 1072 and style 1282.
class CDispShppolDlg : public CDispShpBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 756 };
  enum : int { IDC_LIMIT = 1021, IDC_MIN = 1231, IDC_MAX = 1232 };
  CDispShppolDlg(DisplayView* view, PuxData* layer, QWidget* parent = nullptr);

 protected:
  CDispShppolDlg(int templateId, PuxData* layer, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  VectorDispInfo StyleFromControls() const;
};

class CDispShppolDlg2 : public CDispShppolDlg {
  Q_OBJECT
 public:
  enum { IDD = 757 };
  explicit CDispShppolDlg2(PuxData* layer, QWidget* parent = nullptr);

 protected:
  void OnOK() override;
};

// Points: the DBF field drawn as text 1231, anchor mark 1021, "文字設定" 1071.
class CDispShppntDlg : public CDispShpBaseDlg {
  Q_OBJECT
 public:
  enum { IDD = 758 };
  enum : int { IDC_FIELD = 1231, IDC_ANCHOR = 1021, IDC_FONT = 1071, IDC_LIMIT = 1022, IDC_MIN = 1232, IDC_MAX = 1233 };
  CDispShppntDlg(DisplayView* view, PuxData* layer, QWidget* parent = nullptr);

 protected:
  CDispShppntDlg(int templateId, PuxData* layer, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnFont();
};

class CDispShppntDlg2 : public CDispShppntDlg {
  Q_OBJECT
 public:
  enum { IDD = 759 };
  explicit CDispShppntDlg2(PuxData* layer, QWidget* parent = nullptr);

 protected:
  void OnOK() override;
};

// Opens the live dialog of a Shapefile layer by its geometry (points, lines, polygons) or of a background-line
// file; false when the layer has none.
bool ShowShpDisplayDialog(DisplayView* view, PuxData* layer, QWidget* parent);
// Runs the dialog with OK and Cancel for a Shapefile just read; true for OK (and for a geometry without one).
bool RunShpOpeningDialog(PuxData* layer, QWidget* parent);
// Runs `CDispShparcDlg2` on the style of background lines about to be written; OK stores it and gives true.
bool RunBackLineExportDialog(PuxData& lines, QWidget* parent);
