#pragma once
// What the two classification dialogs share: the record they edit, its preview on the map and the entry
// state it puts back on Cancel, the style and transparency controls, the legend fonts, the settings file,
// OK and Cancel.
#include <memory>

#include "platform/windows/Dialog.h"
#include "styling/FontRecord.h"
#include "styling/RankStyle.h"

class CPuxDoc;
class PuxData;
class RankPreview;
class RankStyleControls;

class CRankDlgBase : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_SLIDER = 1005,
    IDC_UNMATCH = 1021,
    IDC_STYLE_LABEL = 1171,
    IDC_ALPHA_LABEL = 1172,
    IDC_LINE_STYLE = 1281,  // polygons: the fill pattern
    IDC_BOUNDARY_LINE = 1282,
  };
  ~CRankDlgBase() override;

  // The number of previews so far.
  int PreviewCount() const;
  // Collects the controls into `out`; false, with the message shown, when they do not make a record.
  virtual bool CollectSettings(RankStyle& out) = 0;

 protected:
  // `markId`: the dialog's mark button (polygons: the boundary colour).
  CRankDlgBase(CPuxDoc* doc, PuxData& layer, bool polygon, int templateId, int markId, QWidget* parent);
  void OnOK() override;
  void OnCancel() override;

  // A fresh record from the controls; null, with the message shown, when they do not make one.
  std::unique_ptr<RankStyle> Collect();
  // The controls' record previewed on the map; false when they do not make one.
  bool Preview();
  void OnFonts();
  void OnSave();
  // A settings file the user picks, when it holds a record of `method`; else null, with `otherKind` shown
  // for a file of the other method.
  std::unique_ptr<RankStyle> LoadFile(int method, const char* otherKind);

  CPuxDoc* m_pDoc;  // may be null
  PuxData& m_layer;
  bool m_polygon;
  bool m_point;
  std::unique_ptr<RankPreview> m_preview;
  std::unique_ptr<RankStyle> m_rank;
  std::unique_ptr<RankStyleControls> m_style;
  FontRecord m_titleFont;
  FontRecord m_itemFont;
  int m_source = 0;
};

// Runs the dialog that fits the layer (polygons `PolDlg`, others `Dlg`); after OK the browse tool is selected
// and the main window activated again. True on OK.
bool RunRankDialog(CPuxDoc& doc, std::unique_ptr<CRankDlgBase> dialog);
