#pragma once
// "背景ラスタの表示設定": the display record of one georeferenced image or of a shared image kind (764,
// modeless, every change applied at once), and of all member images of a raster group (767, modal; the
// caller applies the result).
#include <functional>

#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;
class QBoxLayout;
class QButtonGroup;
class Ras;
struct RasterDispSettings;

// Control ids the raster and tile display dialogs share.
inline constexpr int IDC_RAS_ALPHA = 1005;
inline constexpr int IDC_RAS_SCALE_LIMIT = 1025;
inline constexpr int IDC_RAS_FAST = 1301;
inline constexpr int IDC_RAS_QUALITY = 1302;
inline constexpr int IDC_RAS_TONE0 = 1303;  // 1303-1305
inline constexpr int IDC_RAS_MIN = 1231;
inline constexpr int IDC_RAS_MAX = 1232;

class CDispImgDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 764 };
  enum : int { IDC_BOUNDARY = 1021, IDC_RECOLOR = 1022, IDC_MULTIPLY = 1023, IDC_LOCK = 1024, IDC_COLOR = 1071 };

  // `image` is the image layer, or null for the shared kinds 50, 51, 52 and 58.
  CDispImgDlg(CPuxDoc* doc, int kind, Ras* image, QWidget* parent = nullptr);
  // Builds and fills the controls and centres the window on its parent; the caller shows it.
  void Create();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  RasterDispSettings Current() const;
  void Apply(const RasterDispSettings& settings);
  void OnClick();
  void OnColor(COLORREF color);

  CPuxDoc* m_pDoc;
  int m_kind;
  Ras* m_pImage;
};

// Dialog 767 over a raster group (35 or 36). After IDOK the choices are in the public fields.
class CDispImggrpDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 767 };
  enum : int { IDC_BOUNDARY = 1021, IDC_MULTIPLY = 1022, IDC_SCALE = 1023 };

  CDispImggrpDlg(PuxData* group, QWidget* parent = nullptr);

  int stretch = -1;      // -1 none, 0 "高速", 1 "高画質"
  int tone = -1;         // -1 none, 0-2
  int boundary = 0;      // 0 off, 1 on, 2 indeterminate
  int multiply = 0;
  int scaleLimit = 0;
  int alpha = 255;
  int minDenom = 0;
  int maxDenom = 0;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  PuxData* m_pGroup;
  QButtonGroup* m_stretch = nullptr;
  QButtonGroup* m_tone = nullptr;
};

// The group dialog's result on every member image; the changed extents are repainted together. True when
// some member changed.
bool ApplyRasterGroupResult(CPuxDoc* doc, PuxData* group, const CDispImggrpDlg& result);

// The parts of the raster dialogs the tile dialogs share.
namespace rasdlg {
// Stretch radios, tone radios, the track bar (0-235) and the scale group, registered in `dlg`.
void AddStretch(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout);
void AddTone(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout);
void AddTrackBar(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout);
void AddScaleGroup(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout);
void ShowStretch(vn::CDialog* dlg, int stretchMode);
void ShowTone(vn::CDialog* dlg, int tone);
int ReadTone(const vn::CDialog* dlg);
// Track bar and scale controls from a record; `store` gets every later change of them as a changed copy
// of `current()`.
void BindTrackAndScale(vn::CDialog* dlg, const RasterDispSettings& shown,
                       const std::function<RasterDispSettings()>& current,
                       const std::function<void(const RasterDispSettings&)>& store);
// Centres a window on its parent in integer arithmetic.
void CentreOnParent(QWidget* window);
}  // namespace rasdlg
