/*
 * Two helpers that put style controls into a dialog's grid and move values between those controls
 * and the caller. The widgets belong to the dialog and are found again by control id, so the
 * helpers keep just the dialog reference and the image lists that filled the combos. Create must
 * run first, then the Init methods, and after that the getters or Take can read the user's choice.
 * Both helpers use some of the same id numbers, so one dialog can't hold both.
 */
#include "gui/imports/ImportStyleControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "view/marks/MarkLib.h"

PointLineStyleControls::PointLineStyleControls(vn::CDialog& dialog) : m_dialog(dialog) {}

PointLineStyleControls::~PointLineStyleControls() = default;

void PointLineStyleControls::Create(QGridLayout* grid, const char* label, bool withMark, bool withLine) {
  grid->addWidget(new QLabel(vn::ToQString("表示色"_sj), &m_dialog), 0, 0);
  auto* colour = new ColorButton(&m_dialog);
  m_dialog.RegisterControl(IDC_COLOR, colour);
  grid->addWidget(colour, 0, 1);
  auto* styleLabel = label ? new QLabel(vn::ToQString(label), &m_dialog) : new QLabel(&m_dialog);
  m_dialog.RegisterControl(IDC_STYLE_LABEL, styleLabel);
  grid->addWidget(styleLabel, 0, 2);
  // The next free grid column: the line type list lands in column 4 after a mark button, or in
  // column 3 without one.
  int column = 3;
  if (withMark) {
    auto* mark = new MarkButton(GetMarkLib(), &m_dialog);
    m_dialog.RegisterControl(IDC_MARK, mark);
    grid->addWidget(mark, 0, column++);
    // The handler captures this helper while the connection lasts as long as the dialog, so the
    // helper must live as long as the mark button can signal.
    QObject::connect(mark, &MarkButton::markChanged, &m_dialog, [this](int code) { OnMarkChanged(code); });
  }
  if (withLine) {
    auto* style = new QComboBox(&m_dialog);
    m_dialog.RegisterControl(IDC_LINE_STYLE, style);
    grid->addWidget(style, 0, column);
  }
}

void PointLineStyleControls::InitColour(COLORREF colour) { m_dialog.Item<ColorButton>(IDC_COLOR)->SetColor(colour); }

// Needs a Create with withMark. It doesn't call OnMarkChanged itself, which is public so that a
// dialog can apply the colour lock to an initial mark.
void PointLineStyleControls::InitMark(int mark) { m_dialog.Item<MarkButton>(IDC_MARK)->SetMarkCode(mark); }

void PointLineStyleControls::InitLineStyles(std::unique_ptr<ComboBoxImageList> images, int selected) {
  // Held in the member so that the image list lives on beside the combo it fills. Filling comes
  // before selecting, as an empty combo has no entry to select.
  m_lineImages = std::move(images);
  m_lineImages->FillCombo(m_dialog.Item<QComboBox>(IDC_LINE_STYLE));
  m_dialog.SetCurSel(IDC_LINE_STYLE, selected);
}

// A vector mark brings its own default colour and disables the colour button. Going back to
// another mark enables the button again but leaves that default colour in place; the earlier
// colour isn't restored.
void PointLineStyleControls::OnMarkChanged(int code) {
  if (!m_markLocksColour) return;
  const bool drawn = IsVectorMark(code);
  if (drawn) m_dialog.Item<ColorButton>(IDC_COLOR)->SetColor(VectorMarkDefaultColor(code));
  m_dialog.EnableDlgItem(IDC_COLOR, !drawn);
}

COLORREF PointLineStyleControls::Colour() const { return m_dialog.Item<ColorButton>(IDC_COLOR)->GetColor(); }

int PointLineStyleControls::Mark() const { return m_dialog.Item<MarkButton>(IDC_MARK)->MarkCode(); }

int PointLineStyleControls::LineStyle(int fallback) const {
  auto* combo = m_dialog.Item<QComboBox>(IDC_LINE_STYLE);
  // A dialog created without the line type list has no combo, which counts as no selection and
  // gives the fallback. The result is the entry's data, not its position in the list.
  const int sel = combo ? combo->currentIndex() : -1;
  return sel >= 0 ? combo->itemData(sel).toInt() : fallback;
}

PolygonStyleControls::PolygonStyleControls(vn::CDialog& dialog) : m_dialog(dialog) {}

PolygonStyleControls::~PolygonStyleControls() = default;

void PolygonStyleControls::Create(QGridLayout* grid, const char* fillTitle, bool colourFirst) {
  // The order of the two controls changes their grid columns alone; the ids stay the same, so Init
  // and Take work for either layout.
  auto addRow = [&](int row, const char* title, int patternId, int colourId) {
    grid->addWidget(new QLabel(vn::ToQString(title), &m_dialog), row, 0);
    auto* pattern = new QComboBox(&m_dialog);
    m_dialog.RegisterControl(patternId, pattern);
    grid->addWidget(pattern, row, colourFirst ? 2 : 1);
    auto* colour = new ColorButton(&m_dialog);
    m_dialog.RegisterControl(colourId, colour);
    grid->addWidget(colour, row, colourFirst ? 1 : 2);
  };
  addRow(0, fillTitle, IDC_FILL_PATTERN, IDC_FILL_COLOR);
  addRow(1, "境界線"_sj, IDC_BORDER_LINE, IDC_BORDER_COLOR);
}

void PolygonStyleControls::Init(COLORREF fillColour, int fillPattern, COLORREF borderColour, int borderLine) {
  m_fillImages = std::make_unique<ComboBrush>();
  m_fillImages->FillCombo(m_dialog.Item<QComboBox>(IDC_FILL_PATTERN));
  m_dialog.SetCurSel(IDC_FILL_PATTERN, fillPattern);
  m_dialog.Item<ColorButton>(IDC_FILL_COLOR)->SetColor(fillColour);
  m_borderImages = std::make_unique<ComboLinePol>();
  m_borderImages->FillCombo(m_dialog.Item<QComboBox>(IDC_BORDER_LINE));
  m_dialog.SetCurSel(IDC_BORDER_LINE, borderLine);
  m_dialog.Item<ColorButton>(IDC_BORDER_COLOR)->SetColor(borderColour);
}

void PolygonStyleControls::Take(COLORREF& fillColour, int& fillPattern, COLORREF& borderColour,
                                int& borderLine) const {
  fillColour = m_dialog.Item<ColorButton>(IDC_FILL_COLOR)->GetColor();
  // Patterns and border lines travel as list positions, the same values Init selects. With nothing
  // selected, a position of -1 becomes 0, the first entry.
  fillPattern = std::max(0, m_dialog.GetCurSel(IDC_FILL_PATTERN));
  borderColour = m_dialog.Item<ColorButton>(IDC_BORDER_COLOR)->GetColor();
  borderLine = std::max(0, m_dialog.GetCurSel(IDC_BORDER_LINE));
}
