/*
 * Edits how Shapefile layers and background-line files are drawn, with one dialog family each for
 * lines, polygons and points. CreateControls builds and registers the controls, and OnInitDialog
 * then fills them from the stored record. In a live dialog a change copies the current record,
 * alters the copy and stores it at once, repainting if a view is set. The dialogs with OK and
 * Cancel have no view and write in OnOK. The functions at the end choose the dialog from the
 * layer's kind and geometry.
 */
#include "gui/shapefile/DispShpDlg.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "controls/CharSetDlg.h"
#include "controls/ColorButton.h"
#include "controls/ScaleCombo.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "formats/shapefile/Shp.h"
#include "gui/layer/DisplayView.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "view/track/GeomKind.h"

namespace {

// The first call installs the vertical layout and later calls get the same one back, so the
// helpers append their parts from top to bottom in the order they are called.
QVBoxLayout* Layout(QWidget* w) {
  if (auto* l = qobject_cast<QVBoxLayout*>(w->layout())) return l;
  return new QVBoxLayout(w);
}

ColorButton* AddColor(vn::CDialog* dlg, QGridLayout* grid, int row, const char* caption, int id) {
  grid->addWidget(new QLabel(vn::ToQString(caption), dlg), row, 0);
  auto* button = new ColorButton(dlg);
  // Keeps Enter from pressing the colour button when it has the focus.
  button->setAutoDefault(false);
  dlg->RegisterControl(id, button);
  grid->addWidget(button, row, 1);
  return button;
}

QComboBox* AddList(vn::CDialog* dlg, QGridLayout* grid, int row, int column, int id) {
  auto* combo = new QComboBox(dlg);
  dlg->RegisterControl(id, combo);
  grid->addWidget(combo, row, column);
  return combo;
}

// Selects the item whose data is `data`; none when no item has it.
void SelectData(QComboBox* combo, int data) { combo->setCurrentIndex(combo->findData(data)); }

}  // namespace

// ---- Common part ---------------------------------------------------------------------------------------------

CDispShpBaseDlg::CDispShpBaseDlg(int templateId, DisplayView* view, PuxData* layer, bool live, QWidget* parent)
    : vn::CDialog(templateId, parent), m_pView(view), m_pLayer(layer), m_live(live) {
  // Stands as the caption when there is no layer; otherwise OnInitDialog replaces it with the
  // layer's name.
  setWindowTitle(vn::ToQString("シェープファイル"_sj));
}

bool CDispShpBaseDlg::OnInitDialog() {
  if (m_pLayer) setWindowTitle(vn::ToQString(m_pLayer->GetName()));
  return true;
}

// Needs a layer; ShowShpDisplayDialog opens no live dialog without one. The record is stored even
// when no view is set, and a false result from SetDisplaySettings ends the call before any
// repaint.
void CDispShpBaseDlg::Store(const VectorDispInfo& disp, bool rect) {
  if (!m_pLayer->SetDisplaySettings(disp) || !m_pView) return;
  if (rect) {
    m_pView->InvalidateLayersInRect(m_pLayer->GetExtent());
  } else {
    m_pView->InvalidateLayerForSettings(m_pLayer);
  }
}

void CDispShpBaseDlg::AddScaleControls(int checkId, int minId, int maxId) {
  Layout(this)->addWidget(CreateScaleRangeGroup(*this, this, checkId, minId, maxId));
}

void CDispShpBaseDlg::InitScaleLists(int minId, int maxId, double min, double max,
                                     const std::function<void(bool isMin, double value)>& store) {
  InitScaleRangeLists(this, minId, maxId, min, max, store);
}

// Sets up the limit check and both scale lists from the layer's record. `rect` is handed on to
// Store for later changes: lines pass true and repaint the extent, polygons and points pass false.
void CDispShpBaseDlg::InitShapeScale(int checkId, int minId, int maxId, bool rect) {
  const VectorDispInfo& disp = m_pLayer->GetDisplaySettings();
  CheckDlgButton(checkId, disp.shapeScaleLimit != 0);
  InitScaleLists(minId, maxId, disp.shapeMinScaleDenom, disp.shapeMaxScaleDenom, [this, rect](bool isMin, double v) {
    // Read afresh at each change, because the other controls may have stored something since the
    // dialog opened; a copy captured back then would undo it.
    VectorDispInfo changed = m_pLayer->GetDisplaySettings();
    (isMin ? changed.shapeMinScaleDenom : changed.shapeMaxScaleDenom) = v;
    Store(changed, rect);
  });
}

// Counterpart of SelectData: a code missing from the list leaves the index at -1 there and comes
// back as `keep` here. Changing just the colour therefore does not alter such a style code.
int CDispShpBaseDlg::SelectedData(int id, int keep) const {
  auto* combo = Item<QComboBox>(id);
  // A stored code the list does not offer stays until the user picks another.
  if (!combo || combo->currentIndex() < 0) return keep;
  return combo->currentData().toInt();
}

// ---- Lines ---------------------------------------------------------------------------------------------------

namespace {

// Builds the two arrangements of the same pair of controls: style above colour, each with a label,
// for the dialog with OK and Cancel, or both in one row for the live dialog. The ids are the same,
// so InitLineControls serves both.
void CreateLineControls(vn::CDialog* dlg, bool styleFirst) {
  auto* grid = new QGridLayout;
  if (styleFirst) {
    grid->addWidget(new QLabel(vn::ToQString("線種"_sj), dlg), 0, 0);
    AddList(dlg, grid, 0, 1, CDispShpBaseDlg::IDC_STYLE);
    AddColor(dlg, grid, 1, "表示色"_sj, CDispShpBaseDlg::IDC_COLOR);
  } else {
    AddColor(dlg, grid, 0, "線"_sj, CDispShpBaseDlg::IDC_COLOR);
    AddList(dlg, grid, 0, 2, CDispShpBaseDlg::IDC_STYLE);
  }
  Layout(dlg)->addLayout(grid);
}

void InitLineControls(vn::CDialog* dlg, COLORREF colour, int code) {
  auto* list = dlg->Item<QComboBox>(CDispShpBaseDlg::IDC_STYLE);
  // The list must be filled before SelectData, which searches its items for the code.
  ComboLine().FillCombo(list);
  SelectData(list, code);
  dlg->Item<ColorButton>(CDispShpBaseDlg::IDC_COLOR)->SetColor(colour);
}

}  // namespace

// The cast gives null for a layer that is not a background-line file. OnInitDialog and StoreLine
// both branch on m_pBkl, so the record that is shown is also the one that is written.
CDispShparcDlg::CDispShparcDlg(DisplayView* view, PuxData* layer, QWidget* parent)
    : CDispShpBaseDlg(IDD, view, layer, true, parent), m_pBkl(dynamic_cast<Bkl*>(layer)) {}

void CDispShparcDlg::CreateControls() {
  CreateLineControls(this, false);
  AddScaleControls(IDC_LIMIT, IDC_MIN, IDC_MAX);
  // Connected after the controls are registered, since Item looks them up by id. The two scale
  // lists are missing here because they store through the callback given in OnInitDialog.
  connect(Item<ColorButton>(IDC_COLOR), &ColorButton::colorChanged, this, [this] { StoreLine(); });
  // `activated` is sent for a choice by the user, not for a selection made in code, so filling the
  // list in OnInitDialog stores nothing.
  connect(Item<QComboBox>(IDC_STYLE), &QComboBox::activated, this, [this] { StoreLine(); });
  connect(Item<QCheckBox>(IDC_LIMIT), &QCheckBox::clicked, this, [this] { StoreLine(); });
}

bool CDispShparcDlg::OnInitDialog() {
  CDispShpBaseDlg::OnInitDialog();
  if (!m_pLayer) return true;
  // Captures `this` and is copied into the callback below, which is still called after this method
  // has returned.
  auto repaint = [this] {
    if (m_pView) m_pView->InvalidateLayersInRect(m_pLayer->GetExtent());
  };
  if (m_pBkl) {
    const BklLineStyle& style = m_pBkl->GetLineStyle();
    InitLineControls(this, style.color, style.lineStyle);
    CheckDlgButton(IDC_LIMIT, style.scaleLimit != 0);
    // The background-line style keeps the largest denominator as its maximum.
    InitScaleLists(IDC_MIN, IDC_MAX, style.maxScaleDenom, style.minScaleDenom, [this, repaint](bool isMin, double v) {
      // `isMin` means the IDC_MIN list, which was given maxScaleDenom to show, so its value must
      // go back into maxScaleDenom. This crossing has to match the order of the arguments in the
      // call.
      BklLineStyle changed = m_pBkl->GetLineStyle();
      (isMin ? changed.maxScaleDenom : changed.minScaleDenom) = v;
      if (m_pBkl->SetLineStyle(changed)) repaint();
    });
    return true;
  }
  const VectorDispInfo& disp = m_pLayer->GetDisplaySettings();
  InitLineControls(this, disp.lineColor, disp.lineStyle);
  InitShapeScale(IDC_LIMIT, IDC_MIN, IDC_MAX, true);
  return true;
}

// Shared by the colour, style and limit controls, so all three values are written whichever one
// changed. The scale denominators are carried over from the stored record.
void CDispShparcDlg::StoreLine() {
  const COLORREF colour = Item<ColorButton>(IDC_COLOR)->GetColor();
  const int limit = IsDlgButtonChecked(IDC_LIMIT) ? 1 : 0;
  if (m_pBkl) {
    BklLineStyle style = m_pBkl->GetLineStyle();
    style.color = colour;
    style.lineStyle = SelectedData(IDC_STYLE, style.lineStyle);
    style.scaleLimit = limit;
    if (m_pBkl->SetLineStyle(style) && m_pView) m_pView->InvalidateLayersInRect(m_pLayer->GetExtent());
    return;
  }
  VectorDispInfo disp = m_pLayer->GetDisplaySettings();
  disp.lineColor = colour;
  disp.lineStyle = SelectedData(IDC_STYLE, disp.lineStyle);
  disp.shapeScaleLimit = limit;
  Store(disp, true);
}

// Passes no view and `live` false: nothing is stored or repainted while the dialog is open.
CDispShparcDlg2::CDispShparcDlg2(PuxData* layer, BklLineStyle* bklStyle, QWidget* parent)
    : CDispShpBaseDlg(IDD, nullptr, layer, false, parent), m_pStyle(bklStyle) {}

void CDispShparcDlg2::CreateControls() {
  CreateLineControls(this, true);
  Layout(this)->addWidget(CreateOkCancelButtons());
}

bool CDispShparcDlg2::OnInitDialog() {
  CDispShpBaseDlg::OnInitDialog();
  // A style given by the caller takes precedence; the layer then supplies just the caption. OnOK
  // tests in the same order.
  if (m_pStyle) {
    InitLineControls(this, m_pStyle->color, m_pStyle->lineStyle);
  } else if (m_pLayer) {
    const VectorDispInfo& disp = m_pLayer->GetDisplaySettings();
    InitLineControls(this, disp.lineColor, disp.lineStyle);
  }
  return true;
}

void CDispShparcDlg2::OnOK() {
  const COLORREF colour = Item<ColorButton>(IDC_COLOR)->GetColor();
  if (m_pStyle) {
    // Written to the caller's structure, not to the layer; RunBackLineExportDialog passes a copy
    // and stores it after OK.
    m_pStyle->color = colour;
    m_pStyle->lineStyle = SelectedData(IDC_STYLE, m_pStyle->lineStyle);
  } else if (m_pLayer) {
    VectorDispInfo disp = m_pLayer->GetDisplaySettings();
    disp.lineColor = colour;
    disp.lineStyle = SelectedData(IDC_STYLE, disp.lineStyle);
    m_pLayer->SetDisplaySettings(disp);
  }
  vn::CDialog::OnOK();
}

// ---- Polygons ------------------------------------------------------------------------------------------------

CDispShppolDlg::CDispShppolDlg(DisplayView* view, PuxData* layer, QWidget* parent)
    : CDispShpBaseDlg(IDD, view, layer, true, parent) {}

// For the derived dialog, which brings its own template id and runs without a view and not live.
CDispShppolDlg::CDispShppolDlg(int templateId, PuxData* layer, QWidget* parent)
    : CDispShpBaseDlg(templateId, nullptr, layer, false, parent) {}

void CDispShppolDlg::CreateControls() {
  auto* grid = new QGridLayout;
  AddColor(this, grid, 0, "塗り"_sj, IDC_COLOR);
  AddList(this, grid, 0, 2, IDC_STYLE);
  AddColor(this, grid, 1, "境界線"_sj, IDC_COLOR2);
  AddList(this, grid, 1, 2, IDC_STYLE2);
  Layout(this)->addLayout(grid);
  // The dialog with OK and Cancel ends here, without scale controls or store handlers, so its
  // values wait for OnOK.
  if (!m_live) {
    Layout(this)->addWidget(CreateOkCancelButtons());
    return;
  }
  AddScaleControls(IDC_LIMIT, IDC_MIN, IDC_MAX);
  for (int id : {IDC_COLOR, IDC_COLOR2}) {
    connect(Item<ColorButton>(id), &ColorButton::colorChanged, this, [this] { Store(StyleFromControls(), true); });
  }
  for (int id : {IDC_STYLE, IDC_STYLE2}) {
    connect(Item<QComboBox>(id), &QComboBox::activated, this, [this] { Store(StyleFromControls(), true); });
  }
  // Changes the limit flag alone and repaints through InvalidateLayerForSettings, as a new scale
  // range does; colours and styles repaint the layer's extent instead.
  connect(Item<QCheckBox>(IDC_LIMIT), &QCheckBox::clicked, this, [this] {
    VectorDispInfo disp = m_pLayer->GetDisplaySettings();
    disp.shapeScaleLimit = IsDlgButtonChecked(IDC_LIMIT) ? 1 : 0;
    Store(disp, false);
  });
}

bool CDispShppolDlg::OnInitDialog() {
  CDispShpBaseDlg::OnInitDialog();
  if (!m_pLayer) return true;
  const VectorDispInfo& disp = m_pLayer->GetDisplaySettings();
  Item<ColorButton>(IDC_COLOR)->SetColor(disp.fillColor);
  Item<ColorButton>(IDC_COLOR2)->SetColor(disp.borderColor);
  ComboBrush().FillCombo(Item<QComboBox>(IDC_STYLE));
  SelectData(Item<QComboBox>(IDC_STYLE), disp.fillPattern);
  ComboLinePol().FillCombo(Item<QComboBox>(IDC_STYLE2));
  SelectData(Item<QComboBox>(IDC_STYLE2), disp.borderStyle);
  // The scale controls exist in the live dialog alone, so the other one must leave before they are
  // set.
  if (!m_live) return true;
  InitShapeScale(IDC_LIMIT, IDC_MIN, IDC_MAX, false);
  return true;
}

// Used by the live handlers and by OnOK of the derived dialog. It overwrites the two colours and
// two styles in a copy of the stored record, so the scale range and the other settings survive.
// Needs a layer.
VectorDispInfo CDispShppolDlg::StyleFromControls() const {
  VectorDispInfo disp = m_pLayer->GetDisplaySettings();
  disp.fillColor = Item<ColorButton>(IDC_COLOR)->GetColor();
  disp.borderColor = Item<ColorButton>(IDC_COLOR2)->GetColor();
  disp.fillPattern = SelectedData(IDC_STYLE, disp.fillPattern);
  disp.borderStyle = SelectedData(IDC_STYLE2, disp.borderStyle);
  return disp;
}

CDispShppolDlg2::CDispShppolDlg2(PuxData* layer, QWidget* parent) : CDispShppolDlg(IDD, layer, parent) {}

void CDispShppolDlg2::OnOK() {
  // Without a layer nothing is stored, but the dialog still ends with OK.
  if (m_pLayer) m_pLayer->SetDisplaySettings(StyleFromControls());
  vn::CDialog::OnOK();
}

// ---- Points --------------------------------------------------------------------------------------------------

CDispShppntDlg::CDispShppntDlg(DisplayView* view, PuxData* layer, QWidget* parent)
    : CDispShpBaseDlg(IDD, view, layer, true, parent) {}

CDispShppntDlg::CDispShppntDlg(int templateId, PuxData* layer, QWidget* parent)
    : CDispShpBaseDlg(templateId, nullptr, layer, false, parent) {}

void CDispShppntDlg::CreateControls() {
  auto* layout = Layout(this);
  layout->addWidget(new QLabel(vn::ToQString("注記として表示する項目"_sj), this));
  auto* field = new QComboBox(this);
  // The field list has id 1231, which is the minimum scale list in the line and polygon dialogs;
  // here the scale lists are therefore 1232 and 1233, and the limit check is 1022 because the
  // anchor has 1021.
  RegisterControl(IDC_FIELD, field);
  layout->addWidget(field);
  auto* anchor = new QCheckBox(vn::ToQString("指示点"_sj), this);
  RegisterControl(IDC_ANCHOR, anchor);
  layout->addWidget(anchor);
  auto* font = new QPushButton(vn::ToQString("文字設定"_sj), this);
  font->setAutoDefault(false);
  RegisterControl(IDC_FONT, font);
  layout->addWidget(font);
  connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
  if (!m_live) {
    layout->addWidget(CreateOkCancelButtons());
    return;
  }
  AddScaleControls(IDC_LIMIT, IDC_MIN, IDC_MAX);
  // Serves both check boxes and writes both states each time; the chosen field has its own handler
  // below.
  auto store = [this] {
    VectorDispInfo disp = m_pLayer->GetDisplaySettings();
    int& flags = disp.elementFlags[VDI_POINT];
    // Bit 0 holds the anchor mark and the other bits are kept: 6 becomes 7 when checked, and 7
    // becomes 6 when cleared.
    flags = IsDlgButtonChecked(IDC_ANCHOR) ? flags | 1 : flags & ~1;
    disp.shapeScaleLimit = IsDlgButtonChecked(IDC_LIMIT) ? 1 : 0;
    Store(disp, false);
  };
  connect(anchor, &QCheckBox::clicked, this, store);
  connect(Item<QCheckBox>(IDC_LIMIT), &QCheckBox::clicked, this, store);
  connect(field, &QComboBox::activated, this, [this](int index) {
    VectorDispInfo disp = m_pLayer->GetDisplaySettings();
    // The list holds the table's field names with no blank entry before them, so the list index is
    // the column number: the third name stores 2.
    disp.pointTableColumn = index;
    Store(disp, false);
  });
}

bool CDispShppntDlg::OnInitDialog() {
  CDispShpBaseDlg::OnInitDialog();
  if (!m_pLayer) return true;
  const VectorDispInfo& disp = m_pLayer->GetDisplaySettings();
  CheckDlgButton(IDC_ANCHOR, (disp.elementFlags[VDI_POINT] & 1) != 0);
  std::vector<std::string> names;
  // A layer that is not a Shp gives no names and leaves the list empty.
  if (const auto* shp = dynamic_cast<const Shp*>(m_pLayer)) shp->GetTable().GetFieldNames(names);
  for (const std::string& name : names) AddString(IDC_FIELD, name);
  const int column = disp.pointTableColumn;
  // A stored column outside the table selects nothing: with three fields, 0 to 2 are accepted,
  // while 3 or -1 gives -1.
  SetCurSel(IDC_FIELD, column >= 0 && column < static_cast<int>(names.size()) ? column : -1);
  if (!m_live) return true;
  InitShapeScale(IDC_LIMIT, IDC_MIN, IDC_MAX, false);
  return true;
}

// Dereferences the layer, so one must be set. The view is passed from the live dialog only.
void CDispShppntDlg::OnFont() { EditLayerLabelFont(m_live ? m_pView : nullptr, *m_pLayer, this); }

CDispShppntDlg2::CDispShppntDlg2(PuxData* layer, QWidget* parent) : CDispShppntDlg(IDD, layer, parent) {}

void CDispShppntDlg2::OnOK() {
  if (m_pLayer) {
    // Read at OK rather than kept from the opening, so a change made to the record in between, as
    // through the font button, is not overwritten.
    VectorDispInfo disp = m_pLayer->GetDisplaySettings();
    // Unlike the style lists there is no fallback to the stored value: the list's current index is
    // written as it is.
    disp.pointTableColumn = GetCurSel(IDC_FIELD);
    int& flags = disp.elementFlags[VDI_POINT];
    flags = IsDlgButtonChecked(IDC_ANCHOR) ? flags | 1 : flags & ~1;
    m_pLayer->SetDisplaySettings(disp);
  }
  vn::CDialog::OnOK();
}

// ---- Openers -------------------------------------------------------------------------------------------------

bool ShowShpDisplayDialog(DisplayView* view, PuxData* layer, QWidget* parent) {
  if (!layer) return false;
  // Decided by kind before the Shp cast below, and without looking at the geometry, since
  // background lines use the line dialog in any case.
  if (layer->GetKind() == LK_BKL) {
    CDispShparcDlg(view, layer, parent).DoModal();
    return true;
  }
  if (!dynamic_cast<Shp*>(layer)) return false;
  // The result says whether a dialog was opened, not how it was closed: a live dialog has already
  // stored its changes by then.
  switch (layer->GetGeomType()) {
    case GEOM_POINT: CDispShppntDlg(view, layer, parent).DoModal(); return true;
    case GEOM_LINE: CDispShparcDlg(view, layer, parent).DoModal(); return true;
    case GEOM_POLYGON: CDispShppolDlg(view, layer, parent).DoModal(); return true;
    default: return false;
  }
}

bool RunBackLineExportDialog(PuxData& lines, QWidget* parent) {
  auto* bkl = dynamic_cast<Bkl*>(&lines);
  if (!bkl) return false;
  // The dialog works on this copy, so Cancel leaves the layer's style untouched. A layer that is
  // not a background-line file gives false without a dialog.
  BklLineStyle style = bkl->GetLineStyle();
  if (CDispShparcDlg2(&lines, &style, parent).DoModal() != vn::IDOK) return false;
  bkl->SetLineStyle(style);
  return true;
}

bool RunShpOpeningDialog(PuxData* layer, QWidget* parent) {
  switch (layer ? layer->GetGeomType() : 0) {
    case GEOM_POINT: return CDispShppntDlg2(layer, parent).DoModal() == vn::IDOK;
    case GEOM_LINE: return CDispShparcDlg2(layer, nullptr, parent).DoModal() == vn::IDOK;
    case GEOM_POLYGON: return CDispShppolDlg2(layer, parent).DoModal() == vn::IDOK;
    // With no dialog for the geometry there is nothing to cancel, so the caller gets the same
    // answer as for OK.
    default: return true;
  }
}
