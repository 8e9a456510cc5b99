#pragma once
// The display settings of user layers: `CDispGenDlg` for one layer (shapes, labels, the label source and
// item, the label style, the two scale ranges) and `CDispGenGrpDlg` for several (shapes, labels and the
// two scale limits as three-state boxes). Both work live: every change is stored in the layer at once and
// repainted; they have no OK or Cancel and undo nothing when they close.
#include <vector>

#include "platform/windows/Dialog.h"
#include "styling/VectorDispInfo.h"

class DisplayView;
class PuxData;

class CDispGenDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 751 };
  enum : int {
    IDC_SHAPES = 1021,
    IDC_LABELS = 1022,
    IDC_SHAPE_LIMIT = 1023,
    IDC_LABEL_LIMIT = 1024,
    IDC_FONT = 1071,
    IDC_EXPRESSION = 1072,
    IDC_TABLE = 1301,
    IDC_ATTRIBUTES = 1302,
    IDC_LABEL_ITEM = 1231,
    IDC_SHAPE_MIN = 1232,
    IDC_SHAPE_MAX = 1233,
    IDC_LABEL_MIN = 1234,
    IDC_LABEL_MAX = 1235,
  };

  // `view` may be null (nothing is repainted).
  CDispGenDlg(DisplayView* view, PuxData* layer, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void Store(const VectorDispInfo& disp);
  void OnSource();
  void OnChange();
  void OnFont();
  // "複数項目の表示": the expression dialog; its expression becomes the label item.
  void OnExpression();
  int Source() const { return IsDlgButtonChecked(IDC_TABLE) ? 0 : 1; }

  DisplayView* m_pView;
  PuxData* m_pLayer;  // not owned
  int m_geom = 0;
  int m_fieldCount = 0;
  bool m_loading = false;
};

class CDispGenGrpDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 753 };
  enum : int { IDC_SHAPES = 1021, IDC_LABELS = 1022, IDC_SHAPE_LIMIT = 1023, IDC_LABEL_LIMIT = 1024, IDC_FONT = 1071 };

  // `caption` (CP932) names a chosen group; null or empty keeps "ユーザレイヤ".
  CDispGenGrpDlg(DisplayView* view, std::vector<PuxData*> members, const char* caption, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnCheck();
  void OnFont();
  void StoreFont(const FontRecord& font);

  DisplayView* m_pView;
  std::vector<PuxData*> m_members;  // not owned
  std::string m_caption;
};

// The element word of a geometry kind (1 point, 2 line, 3 polygon, 5 annotation); -1 for another.
int DisplayFlagWord(int geom);
// `flags` with shapes and labels switched as the display dialogs switch them: shapes set or clear bit 0
// (polygons bits 0 and 1); labels set bit 3 or keep only bits 0-2.
int SwitchShapes(int flags, int geom, bool on);
int SwitchLabels(int flags, bool on);
