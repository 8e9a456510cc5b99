/*
 * Edits the style of one DXF layer and stores it while the dialog is open. OnInitDialog copies the
 * layer's settings into the controls; after that a change to a switch, the colour or the line
 * style runs Apply, which has RecordFromControls build a full record, stores it in the layer and
 * repaints the layer's extent. The scale limits and the label font bypass Apply: the scale lists
 * store through their own callbacks, and the font is left to EditLayerLabelFont. The view may be
 * null, in which case settings are stored without a repaint.
 */
#include "gui/dxf/DispDxfDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "controls/ColorButton.h"
#include "controls/ScaleCombo.h"
#include "controls/combos/ComboBoxImageList.h"
#include "gui/layer/DisplayView.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"

CDispDxfDlg::CDispDxfDlg(DisplayView* view, PuxData* layer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pView(view), m_pLayer(layer) {}

void CDispDxfDlg::CreateControls() {
  setWindowTitle(vn::ToQString("AutoCAD DXF ファイル"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* style = new QGridLayout;
  auto* shapes = new QCheckBox(vn::ToQString("図形"_sj), this);
  RegisterControl(IDC_SHAPES, shapes);
  style->addWidget(shapes, 0, 0);
  auto* colour = new ColorButton(this);
  colour->setAutoDefault(false);
  RegisterControl(IDC_COLOR, colour);
  style->addWidget(colour, 0, 1);
  auto* line = new QComboBox(this);
  RegisterControl(IDC_LINE, line);
  ComboLine().FillCombo(line);
  style->addWidget(line, 0, 2);
  auto* texts = new QCheckBox(vn::ToQString("文字"_sj), this);
  RegisterControl(IDC_TEXTS, texts);
  style->addWidget(texts, 1, 0);
  auto* font = new QPushButton(vn::ToQString("文字設定"_sj), this);
  font->setAutoDefault(false);
  RegisterControl(IDC_FONT, font);
  style->addWidget(font, 1, 1);
  layout->addLayout(style);
  for (const auto& [id, text] : {std::pair{static_cast<int>(IDC_COLOR_NUMBERS), "図形・文字の色番号1-9を使用する"_sj},
                                 std::pair{static_cast<int>(IDC_TEXT_FORM), "文字の高さ、回転、縦書きを使用する"_sj}}) {
    auto* check = new QCheckBox(vn::ToQString(text), this);
    RegisterControl(id, check);
    layout->addWidget(check);
  }
  layout->addWidget(CreateScaleRangeGroup(*this, this, IDC_LIMIT, IDC_MIN, IDC_MAX));
  auto* info = new QHBoxLayout;
  const struct {
    const char* caption;
    const char* lines;
  } groups[] = {{"図形のエンティティタイプ",
                 "LINE（線分）\nPOLYLINE（ポリライン）\nLWPOLYLINE（ライトウェイトポリライン）\nARC（円弧）\nCIRCLE（円）"},
                {"文字のエンティティタイプ", "TEXT（文字）"}};
  for (const auto& g : groups) {
    auto* group = new QGroupBox(vn::ToQString(vn::Utf8ToSjis(g.caption)), this);
    (new QVBoxLayout(group))->addWidget(new QLabel(QString::fromUtf8(g.lines), group));
    info->addWidget(group);
  }
  layout->addLayout(info);
  layout->addWidget(CreateOkCancelButtons());
  for (int id : {IDC_SHAPES, IDC_TEXTS, IDC_COLOR_NUMBERS, IDC_TEXT_FORM, IDC_LIMIT}) {
    connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { Apply(); });
  }
  connect(line, &QComboBox::activated, this, [this] { Apply(); });
  connect(colour, &ColorButton::colorChanged, this, [this] { Apply(); });
  connect(font, &QPushButton::clicked, this, [this] {
    if (m_pLayer) EditLayerLabelFont(m_pView, *m_pLayer, this);
  });
}

// Without a layer the controls stay as created. The early return also keeps the scale callbacks
// from being bound, which lets them use m_pLayer without a test.
bool CDispDxfDlg::OnInitDialog() {
  if (!m_pLayer) return true;
  setWindowTitle(vn::ToQString(m_pLayer->GetName()));
  const VectorDispInfo& disp = m_pLayer->GetDisplaySettings();
  // The line word alone decides how the shape check shows, although RecordFromControls writes the
  // line, circle and arc words alike.
  CheckDlgButton(IDC_SHAPES, disp.elementFlags[VDI_LINE] & VDF_SHAPE);
  CheckDlgButton(IDC_TEXTS, disp.elementFlags[VDI_TEXT] & VDF_LABEL);
  CheckDlgButton(IDC_TEXT_FORM, disp.elementFlags[VDI_TEXT] & kOwnTextForm);
  CheckDlgButton(IDC_COLOR_NUMBERS, disp.elementFlags[VDI_LAYER] & kEntityColours);
  Item<ColorButton>(IDC_COLOR)->SetColor(disp.lineColor);
  auto* line = Item<QComboBox>(IDC_LINE);
  // findData gives -1 for a style the list lacks, which leaves nothing selected;
  // RecordFromControls then stores style 1.
  line->setCurrentIndex(line->findData(disp.lineStyle));
  CheckDlgButton(IDC_LIMIT, disp.shapeScaleLimit != 0);
  for (int id : {static_cast<int>(IDC_MIN), static_cast<int>(IDC_MAX)}) {
    auto* combo = Item<QComboBox>(id);
    ShowScaleDenominator(combo, id == IDC_MIN ? disp.shapeMinScaleDenom : disp.shapeMaxScaleDenom);
    BindScaleDenominatorCombo(combo, [this, isMin = id == IDC_MIN](double value) {
      // Starting from the layer's current settings changes one limit only and keeps what Apply has
      // stored since the dialog opened.
      VectorDispInfo changed = m_pLayer->GetDisplaySettings();
      (isMin ? changed.shapeMinScaleDenom : changed.shapeMaxScaleDenom) = value;
      if (m_pLayer->SetDisplaySettings(changed) && m_pView) m_pView->InvalidateLayerForSettings(m_pLayer);
    });
  }
  return true;
}

// Starts from the layer's record so that values not read here, such as the two scale limits,
// survive. The text word is rebuilt from zero, while the layer word is changed by bits.
VectorDispInfo CDispDxfDlg::RecordFromControls() const {
  VectorDispInfo disp = m_pLayer ? m_pLayer->GetDisplaySettings() : VectorDispInfo{};
  const int shapes = IsDlgButtonChecked(IDC_SHAPES) ? 1 : 0;
  disp.elementFlags[VDI_LINE] = disp.elementFlags[VDI_CIRCLE] = disp.elementFlags[VDI_ARC] = shapes;
  disp.elementFlags[VDI_TEXT] = IsDlgButtonChecked(IDC_TEXTS) ? VDF_LABEL : 0;
  if (IsDlgButtonChecked(IDC_TEXT_FORM)) disp.elementFlags[VDI_TEXT] |= kOwnTextForm;
  if (IsDlgButtonChecked(IDC_COLOR_NUMBERS)) {
    disp.elementFlags[VDI_LAYER] |= kEntityColours;
  } else {
    // Clears the colour-number bit and keeps bits 1, 4 and 8: a word of 7 becomes 5.
    disp.elementFlags[VDI_LAYER] &= 1 | 4 | 8;
  }
  disp.lineColor = Item<ColorButton>(IDC_COLOR)->GetColor();
  const QComboBox* line = Item<QComboBox>(IDC_LINE);
  disp.lineStyle = line->currentIndex() >= 0 ? line->currentData().toInt() : 1;
  disp.shapeScaleLimit = IsDlgButtonChecked(IDC_LIMIT) ? 1 : 0;
  return disp;
}

void CDispDxfDlg::Apply() {
  if (!m_pLayer) return;
  // The store stands first in the condition, so it takes place with no view too, and the repaint
  // is left out when it returns false.
  if (m_pLayer->SetDisplaySettings(RecordFromControls()) && m_pView) m_pView->InvalidateLayersInRect(m_pLayer->GetExtent());
}

// Apply has already stored each change, so OK only adds a repaint, and closing any other way puts
// no old settings back.
void ShowDxfDisplayDialog(DisplayView* view, PuxData* layer, QWidget* parent) {
  if (!layer) return;
  if (CDispDxfDlg(view, layer, parent).DoModal() == vn::IDOK && view) view->InvalidateLayersInRect(layer->GetExtent());
}
