/*
 * Connects a dialog's style controls to a RankStyle or a Legend row, with polygon, point or line
 * handling chosen by two flags fixed at construction. The dialog first creates its controls,
 * AddAlphaRow adding the slider, then calls Init, which fills the combos; only then can Set select
 * entries by index or code. Read goes the other way through one template, since both record types
 * name these members alike.
 */
#include "attributes/rank/RankStyleControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "styling/Legend.h"
#include "styling/RankStyle.h"

RankStyleControls::RankStyleControls(vn::CDialog& dialog, const Ids& ids, bool polygon, bool point)
    : m_dialog(dialog), m_ids(ids), m_polygon(polygon), m_point(point) {}

RankStyleControls::~RankStyleControls() = default;

QSlider* RankStyleControls::AddAlphaRow(QGridLayout& grid, int row) const {
  auto* label = new QLabel(vn::ToQString("透明度"_sj), &m_dialog);
  m_dialog.RegisterControl(m_ids.alphaLabel, label);
  grid.addWidget(label, row, 0);
  auto* slider = new QSlider(Qt::Horizontal, &m_dialog);
  slider->setRange(0, kSliderMax);
  slider->setPageStep(20);
  slider->setSingleStep(5);
  m_dialog.RegisterControl(m_ids.slider, slider);
  grid.addWidget(slider, row, 1, 1, 2);
  return slider;
}

// Builds only the image lists the geometry needs. Polygon dialogs use the mark id for the boundary
// colour button, which is why lines hide that control and polygons keep it.
void RankStyleControls::Init(bool standardLines) {
  if (m_point) {
    m_dialog.ShowDlgItem(m_ids.lineStyle, false);
    m_dialog.ShowDlgItem(m_ids.alphaLabel, false);
    m_dialog.ShowDlgItem(m_ids.slider, false);
    m_dialog.SetDlgItemText(m_ids.styleLabel, "記号"_sj);
  } else if (!m_polygon) {
    m_dialog.ShowDlgItem(m_ids.mark, false);
  }
  if (m_polygon) {
    m_fillImages = std::make_unique<ComboBrush>();
    m_fillImages->FillCombo(m_dialog.Item<QComboBox>(m_ids.lineStyle));
    m_boundaryImages = std::make_unique<ComboLinePol>();
    m_boundaryImages->FillCombo(m_dialog.Item<QComboBox>(m_ids.boundaryLine));
  } else if (!m_point) {
    if (standardLines) m_lineImages = std::make_unique<ComboLineStd>();
    else m_lineImages = std::make_unique<ComboLine>();
    m_lineImages->FillCombo(m_dialog.Item<QComboBox>(m_ids.lineStyle));
  }
}

void RankStyleControls::Set(const RankStyle& rank) const {
  if (m_polygon) {
    m_dialog.SetCurSel(m_ids.lineStyle, rank.style);
    m_dialog.SetCurSel(m_ids.boundaryLine, rank.boundaryStyle);
    m_dialog.Item<ColorButton>(m_ids.mark)->SetColor(rank.boundaryColor);
  } else if (m_point) {
    m_dialog.Item<MarkButton>(m_ids.mark)->SetMarkCode(rank.style);
  } else if (m_lineImages) {
    m_dialog.SetCurSel(m_ids.lineStyle, m_lineImages->FindCode(rank.style));
  }
  if (!m_point) {
    // The clamp holds alpha to 20-255 before it is inverted: alpha 200 puts the slider at 55,
    // while alpha 0 counts as 20 and puts it at 235.
    m_dialog.Item<QSlider>(m_ids.slider)->setValue(255 - std::clamp(rank.alpha, 255 - kSliderMax, 255));
  }
}

int RankStyleControls::ComboStyle() const {
  if (m_polygon) return std::max(m_dialog.GetCurSel(m_ids.lineStyle), 0);
  auto* combo = m_dialog.Item<QComboBox>(m_ids.lineStyle);
  // For lines the combo position is not the style code, so the code comes from the entry's data;
  // with nothing selected the result is 1.
  return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 1;
}

int RankStyleControls::SliderAlpha() const { return 255 - m_dialog.Item<QSlider>(m_ids.slider)->value(); }

template <class Out>
void RankStyleControls::ReadStyle(Out& out) const {
  if (m_polygon) {
    out.style = ComboStyle();
    // A negative index, for no selection, becomes entry 0.
    out.boundaryStyle = std::max(m_dialog.GetCurSel(m_ids.boundaryLine), 0);
    out.boundaryColor = m_dialog.Item<ColorButton>(m_ids.mark)->GetColor();
    out.alpha = SliderAlpha();
  } else if (m_point) {
    out.style = m_dialog.Item<MarkButton>(m_ids.mark)->MarkCode();
    // The slider is hidden for points, so they are stored fully opaque.
    out.alpha = 255;
  } else {
    out.style = ComboStyle();
    out.alpha = SliderAlpha();
  }
}

void RankStyleControls::Read(RankStyle& rank) const { ReadStyle(rank); }

void RankStyleControls::Read(Legend& row) const {
  row.kind = m_polygon ? LEGEND_AREA : (m_point ? LEGEND_POINT : LEGEND_LINE);
  ReadStyle(row);
}
