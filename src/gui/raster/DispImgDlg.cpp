/*
 * Shows and edits how raster images are drawn: stretch mode, tone, transparency, multiply,
 * boundary, recolouring and scale limits. The single-image dialog works live: each handler takes a
 * fresh copy of the record from Current, changes its own fields and hands it to Apply, which
 * stores it and may ask the view to repaint. The group dialog merges the members' values on
 * opening, collects the choices into public fields on OK, and ApplyRasterGroupResult then writes
 * them to the members. The rasdlg functions build and fill the controls by id, so a control must
 * be added before it is shown, read or bound.
 */
#include "gui/raster/DispImgDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/ColorButton.h"
#include "controls/ScaleCombo.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "picture/Dib.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "raster/RasterDispSettings.h"

namespace rasdlg {

namespace {

// Qt makes radio buttons with the same parent exclude each other, so the caller passes its group
// box as parent to keep the stretch and tone choices independent.
QRadioButton* AddRadio(vn::CDialog* dlg, int id, const char* text, QWidget* parent, QLayout* layout) {
  auto* radio = new QRadioButton(vn::ToQString(text), parent);
  dlg->RegisterControl(id, radio);
  layout->addWidget(radio);
  return radio;
}

}  // namespace

void AddStretch(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout) {
  auto* box = new QGroupBox(vn::ToQString("画像伸縮モード"_sj), parent);
  auto* inner = new QHBoxLayout(box);
  AddRadio(dlg, IDC_RAS_FAST, "高速"_sj, box, inner);
  AddRadio(dlg, IDC_RAS_QUALITY, "高画質"_sj, box, inner);
  layout->addWidget(box);
}

// The three ids run on from IDC_RAS_TONE0, and ShowTone and ReadTone rely on that: tone value i is
// the button IDC_RAS_TONE0 + i.
void AddTone(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout) {
  auto* box = new QGroupBox(vn::ToQString("色調"_sj), parent);
  auto* inner = new QHBoxLayout(box);
  const char* texts[] = {"そのまま"_sj, "やや薄く"_sj, "薄く"_sj};
  for (int i = 0; i < 3; ++i) AddRadio(dlg, IDC_RAS_TONE0 + i, texts[i], box, inner);
  layout->addWidget(box);
}

// The slider holds transparency, the reverse of the stored alpha: position = 255 - alpha. Its
// range of 0 to 235 therefore gives alpha 255 down to 20, so an image cannot be made wholly
// invisible here.
void AddTrackBar(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout) {
  auto* box = new QGroupBox(vn::ToQString("透明度"_sj), parent);
  auto* slider = new QSlider(Qt::Horizontal, box);
  slider->setRange(0, 235);
  slider->setPageStep(20);
  slider->setSingleStep(5);
  dlg->RegisterControl(IDC_RAS_ALPHA, slider);
  (new QVBoxLayout(box))->addWidget(slider);
  layout->addWidget(box);
}

void AddScaleGroup(vn::CDialog* dlg, QWidget* parent, QBoxLayout* layout) {
  layout->addWidget(CreateScaleRangeGroup(*dlg, parent, IDC_RAS_SCALE_LIMIT, IDC_RAS_MIN, IDC_RAS_MAX));
}

// Stretch mode 4 is shown as high quality and every other value as fast; OnClick writes back 4 or
// 3.
void ShowStretch(vn::CDialog* dlg, int stretchMode) {
  dlg->CheckDlgButton(stretchMode == 4 ? IDC_RAS_QUALITY : IDC_RAS_FAST, true);
}

// A tone outside 0 to 2 checks no button, which also keeps the computed id inside the three tone
// radios.
void ShowTone(vn::CDialog* dlg, int tone) {
  if (tone >= 0 && tone <= 2) dlg->CheckDlgButton(IDC_RAS_TONE0 + tone, true);
}

// With no tone button checked the result is 0, the same as the first choice.
int ReadTone(const vn::CDialog* dlg) {
  for (int i = 0; i < 3; ++i) {
    if (dlg->IsDlgButtonChecked(IDC_RAS_TONE0 + i)) return i;
  }
  return 0;
}

// Each control is given its value before its handler is connected, so filling the dialog stores
// nothing. This matters for the slider, which clamps: a stored alpha of 10 asks for position 245
// and shows 235, yet the record keeps 10 until the user moves it.
void BindTrackAndScale(vn::CDialog* dlg, const RasterDispSettings& shown,
                       const std::function<RasterDispSettings()>& current,
                       const std::function<void(const RasterDispSettings&)>& store) {
  auto* slider = dlg->Item<QSlider>(IDC_RAS_ALPHA);
  slider->setValue(255 - shown.alpha);
  // The callbacks are captured by value because they outlive this call. Each change starts from
  // current() and not from the record shown at opening, so settings changed meanwhile through
  // other controls are kept. Position 55 stores alpha 200.
  QObject::connect(slider, &QSlider::valueChanged, dlg, [current, store](int position) {
    RasterDispSettings changed = current();
    changed.alpha = 255 - position;
    store(changed);
  });
  dlg->CheckDlgButton(IDC_RAS_SCALE_LIMIT, shown.scaleLimitOn != 0);
  for (int id : {static_cast<int>(IDC_RAS_MIN), static_cast<int>(IDC_RAS_MAX)}) {
    auto* combo = dlg->Item<QComboBox>(id);
    ShowScaleDenominator(combo, id == IDC_RAS_MIN ? shown.minScaleDenom : shown.maxScaleDenom);
    // One handler serves both combos; isMin is fixed per combo when the lambda is made and picks
    // the field to write.
    BindScaleDenominatorCombo(combo, [current, store, isMin = id == IDC_RAS_MIN](double value) {
      RasterDispSettings changed = current();
      (isMin ? changed.minScaleDenom : changed.maxScaleDenom) = value;
      store(changed);
    });
  }
}

// Without a parent the window stays where it is. QRect::right() is left + width - 1, hence the +
// 1: a parent at left 100 and 801 wide has right 900, its middle is 1001 / 2 = 500, and a window
// 300 wide goes to 350.
void CentreOnParent(QWidget* window) {
  const QWidget* parent = window->parentWidget();
  if (!parent) return;
  const QRect p = parent->frameGeometry();
  const int left = (p.left() + p.right() + 1) / 2 - window->width() / 2;
  const int top = (p.top() + p.bottom() + 1) / 2 - window->height() / 2;
  window->move(left, top);
}

}  // namespace rasdlg

namespace {

// OnInitDialog hides the boundary box for the other kinds and OnClick leaves their stored value
// alone; both ask here so that they agree.
bool HasBoundaryCheck(int kind) { return kind == LK_IMG_NRM || kind == LK_IMG_MAP || kind == LK_IMG_KML; }

// Null means the kind has no fixed caption, and OnInitDialog then takes the image's name.
const char* SharedKindCaption(int kind) {
  switch (kind) {
    case LK_IMG_JMC: return "段彩・陰影画像（日本地図センター）"_sj;
    case LK_IMG_GSI: return "ウォッちず（国土地理院）"_sj;
    case LK_IMG_GSI2: return "地理院地図（手動で読み込み）"_sj;
    case LK_IMG_KML: return "Google Earth イメージ オーバーレイ"_sj;
    default: return nullptr;
  }
}

}  // namespace

// ---- 764 ------------------------------------------------------------------------------------------------------

CDispImgDlg::CDispImgDlg(CPuxDoc* doc, int kind, Ras* image, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_kind(kind), m_pImage(image) {}

// Being modeless, the dialog runs the set-up steps itself. The controls must exist before
// OnInitDialog fills them, and the size must be settled, after some of them have been hidden,
// before the window can be centred.
void CDispImgDlg::Create() {
  CreateControls();
  OnInitDialog();
  adjustSize();
  rasdlg::CentreOnParent(this);
}

void CDispImgDlg::CreateControls() {
  setWindowTitle(vn::ToQString("背景ラスタの表示設定"_sj));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  rasdlg::AddStretch(this, this, layout);
  rasdlg::AddTone(this, this, layout);
  rasdlg::AddTrackBar(this, this, layout);
  auto* checks = new QHBoxLayout;
  const struct {
    int id;
    const char* text;
  } boxes[] = {{IDC_MULTIPLY, "乗算"_sj}, {IDC_BOUNDARY, "画像の境界線"_sj}, {IDC_LOCK, "ロック"_sj}, {IDC_RECOLOR, "色の変更"_sj}};
  for (const auto& b : boxes) {
    auto* check = new QCheckBox(vn::ToQString(b.text), this);
    RegisterControl(b.id, check);
    checks->addWidget(check);
    // The handler listens to clicked, which Qt emits for user action but not for setChecked, so
    // checking a box from code does not count as an edit.
    connect(check, &QCheckBox::clicked, this, [this] { OnClick(); });
  }
  auto* colour = new ColorButton(this);
  colour->setText(vn::ToQString("色"_sj));
  RegisterControl(IDC_COLOR, colour);
  checks->addWidget(colour);
  connect(colour, &ColorButton::colorChanged, this, [this](COLORREF c) { OnColor(c); });
  layout->addLayout(checks);
  rasdlg::AddScaleGroup(this, this, layout);
  // These buttons come from the shared helpers, which connect nothing, so they are looked up by id
  // and wired here once all of them are registered.
  for (int id : {IDC_RAS_FAST, IDC_RAS_QUALITY, IDC_RAS_TONE0, IDC_RAS_TONE0 + 1, IDC_RAS_TONE0 + 2, IDC_RAS_SCALE_LIMIT}) {
    connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { OnClick(); });
  }
}

// A record the document holds for the kind wins over the image's own. With neither, a default
// record is returned, so callers need no null check.
RasterDispSettings CDispImgDlg::Current() const {
  if (const RasterDispSettings* kindRecord = m_pDoc ? m_pDoc->GetRasterKindSettings(m_kind) : nullptr) return *kindRecord;
  return m_pImage ? m_pImage->GetRasterSettings() : RasterDispSettings{};
}

// Tries the document's kind record first, in the same order as Current, so that an edit goes back
// to where it was read from. The image is written when the document does not take the settings,
// and its extent is repainted only if SetDisplaySettings returns true and a view is attached.
void CDispImgDlg::Apply(const RasterDispSettings& settings) {
  if (m_pDoc && m_pDoc->SetRasterKindSettings(settings, m_kind)) return;
  if (m_pImage && m_pImage->SetDisplaySettings(settings) && m_pDoc && m_pDoc->GetViewHooks()) {
    m_pDoc->GetViewHooks()->InvalidateBackgroundInRect(m_pImage->GetExtent());
  }
}

bool CDispImgDlg::OnInitDialog() {
  const char* caption = SharedKindCaption(m_kind);
  // Replaces the general title set in CreateControls: the shared kind's caption if there is one,
  // else the image's name, else nothing.
  setWindowTitle(vn::ToQString(caption ? std::string(caption) : m_pImage ? m_pImage->GetName() : std::string()));
  const RasterDispSettings record = Current();
  // LK_IMG_MAP has no choice of stretch mode: fast is shown checked and both radios are disabled.
  // It is also the one kind that keeps the lock box.
  if (m_kind == LK_IMG_MAP) {
    CheckDlgButton(IDC_RAS_FAST, true);
    EnableDlgItem(IDC_RAS_FAST, false);
    EnableDlgItem(IDC_RAS_QUALITY, false);
    CheckDlgButton(IDC_LOCK, m_pImage && m_pImage->HasLockedFeatures());
  } else {
    rasdlg::ShowStretch(this, record.stretchMode);
    ShowDlgItem(IDC_LOCK, false);
  }
  if (HasBoundaryCheck(m_kind)) {
    CheckDlgButton(IDC_BOUNDARY, record.drawBoundary != 0);
  } else {
    ShowDlgItem(IDC_BOUNDARY, false);
  }
  rasdlg::ShowTone(this, record.tone);
  CheckDlgButton(IDC_RECOLOR, record.recolor != 0);
  CheckDlgButton(IDC_MULTIPLY, record.multiply != 0);
  // Without an image the bit count is 0, so recolorable also implies that m_pImage is set.
  // Recolouring is offered for two kinds, and there for images of 1 or 8 bits per pixel.
  const int bits = m_pImage ? m_pImage->GetDib().BitCount() : 0;
  const bool recolorable = (m_kind == LK_IMG_NRM || m_kind == LK_IMG_MAP) && (bits == 1 || bits == 8);
  if (recolorable) {
    Item<ColorButton>(IDC_COLOR)->SetColor(record.recolorColor);
  } else {
    ShowDlgItem(IDC_RECOLOR, false);
  }
  // The colour button is shown only while recolouring is both possible and switched on; OnClick
  // keeps it in step afterwards.
  ShowDlgItem(IDC_COLOR, recolorable && record.recolor != 0);
  rasdlg::BindTrackAndScale(
      this, record, [this] { return Current(); }, [this](const RasterDispSettings& s) { Apply(s); });
  return true;
}

// Serves every check box and radio: it reads all of them again instead of asking which one was
// clicked. Alpha, the scale denominators and the colour are not read here and pass through from
// Current, since they have handlers of their own.
void CDispImgDlg::OnClick() {
  RasterDispSettings changed = Current();
  changed.stretchMode = IsDlgButtonChecked(IDC_RAS_QUALITY) ? 4 : 3;
  changed.tone = rasdlg::ReadTone(this);
  // A field whose control is hidden keeps its stored value.
  if (HasBoundaryCheck(m_kind)) changed.drawBoundary = IsDlgButtonChecked(IDC_BOUNDARY) ? 1 : 0;
  // isHidden reports that the control itself was hidden, whereas isVisible would also be false
  // while the dialog is not on screen.
  const bool recolorShown = !GetDlgItem(IDC_RECOLOR)->isHidden();
  if (recolorShown) changed.recolor = IsDlgButtonChecked(IDC_RECOLOR) ? 1 : 0;
  changed.multiply = IsDlgButtonChecked(IDC_MULTIPLY) ? 1 : 0;
  changed.scaleLimitOn = IsDlgButtonChecked(IDC_RAS_SCALE_LIMIT) ? 1 : 0;
  ShowDlgItem(IDC_COLOR, recolorShown && IsDlgButtonChecked(IDC_RECOLOR));
  GetDlgItem(IDC_COLOR)->update();
  Apply(changed);
  // Locking is not part of the display record, so it goes straight to the image after the record
  // has been applied.
  if (m_kind == LK_IMG_MAP && m_pImage) {
    if (IsDlgButtonChecked(IDC_LOCK)) {
      m_pImage->LockMarked();
    } else {
      m_pImage->UnlockAll();
    }
  }
}

// Works on the image's own settings, as the colour button is shown only when there is an image
// that can be recoloured.
void CDispImgDlg::OnColor(COLORREF color) {
  if (!m_pImage) return;
  RasterDispSettings changed = m_pImage->GetRasterSettings();
  changed.recolorColor = color;
  if (m_pImage->SetDisplaySettings(changed) && m_pDoc && m_pDoc->GetViewHooks()) {
    m_pDoc->GetViewHooks()->InvalidateBackgroundInRect(m_pImage->GetExtent());
  }
}

// ---- 767 ------------------------------------------------------------------------------------------------------

CDispImggrpDlg::CDispImggrpDlg(PuxData* group, QWidget* parent) : vn::CDialog(IDD, parent), m_pGroup(group) {}

void CDispImggrpDlg::CreateControls() {
  setWindowTitle(vn::ToQString("背景ラスタの表示設定"_sj));
  auto* layout = new QVBoxLayout(this);
  rasdlg::AddStretch(this, this, layout);
  rasdlg::AddTone(this, this, layout);
  rasdlg::AddTrackBar(this, this, layout);
  // Radios that can show no choice: the groups keep them exclusive only among checked ones.
  m_stretch = new QButtonGroup(this);
  m_tone = new QButtonGroup(this);
  // The button ids are the values OnOK hands out in stretch and tone, and checkedId gives -1 when
  // nothing is checked.
  m_stretch->addButton(Item<QAbstractButton>(IDC_RAS_FAST), 0);
  m_stretch->addButton(Item<QAbstractButton>(IDC_RAS_QUALITY), 1);
  for (int i = 0; i < 3; ++i) m_tone->addButton(Item<QAbstractButton>(IDC_RAS_TONE0 + i), i);
  auto* checks = new QHBoxLayout;
  for (const auto& [id, text] : {std::pair{static_cast<int>(IDC_MULTIPLY), "乗算"_sj},
                                 std::pair{static_cast<int>(IDC_BOUNDARY), "画像の境界線"_sj}}) {
    auto* check = new QCheckBox(vn::ToQString(text), this);
    // The third state stands for members that differ. The user can also return to it, and
    // ApplyRasterGroupResult then leaves each member's own value.
    check->setTristate(true);
    RegisterControl(id, check);
    checks->addWidget(check);
  }
  layout->addLayout(checks);
  layout->addWidget(CreateScaleRangeGroup(*this, this, IDC_SCALE, IDC_RAS_MIN, IDC_RAS_MAX, true));
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

namespace {

// 0 all off, 1 all on, 2 mixed.
int GroupState(const std::vector<int>& values) {
  bool on = false, off = false;
  for (int v : values) (v ? on : off) = true;
  return on && off ? 2 : on ? 1 : 0;
}

Qt::CheckState ToCheckState(int state) {
  return state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked;
}

int FromCheckState(Qt::CheckState state) { return state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0; }

// Members that are not Ras objects are skipped, and a null group gives an empty list, so callers
// can loop without checks.
std::vector<Ras*> GroupImages(PuxData* group) {
  std::vector<Ras*> images;
  if (!group) return images;
  for (PuxData* member : group->GetMembers()) {
    if (auto* image = dynamic_cast<Ras*>(member)) images.push_back(image);
  }
  return images;
}

}  // namespace

// Compares the members field by field. A value they share is shown; differing ones leave the
// radios unchecked or the boxes partially checked. The slider and the scale combos cannot show a
// mixture and take the values of the last image, or the defaults if there is none.
bool CDispImggrpDlg::OnInitDialog() {
  if (m_pGroup) setWindowTitle(vn::ToQString(m_pGroup->GetName()));
  if (m_pGroup && m_pGroup->GetKind() == LK_GROUP_IMGMAP) {
    EnableDlgItem(IDC_RAS_FAST, false);
    EnableDlgItem(IDC_RAS_QUALITY, false);
  }
  std::vector<int> quality, boundary, mult, scale;
  std::vector<int> tones;
  RasterDispSettings last;
  for (Ras* image : GroupImages(m_pGroup)) {
    const RasterDispSettings& s = image->GetRasterSettings();
    quality.push_back(s.stretchMode == 4 ? 1 : 0);
    tones.push_back(s.tone);
    boundary.push_back(s.drawBoundary);
    mult.push_back(s.multiply);
    scale.push_back(s.scaleLimitOn);
    last = s;
  }
  // Exclusive mode is lifted while the initial state is set, so that a group may stay without a
  // checked button, and restored for the user's clicks.
  m_stretch->setExclusive(false);
  m_tone->setExclusive(false);
  // An empty list also gives state 0, which would check fast, so the empty case is tested first.
  if (!quality.empty() && GroupState(quality) != 2) CheckDlgButton(GroupState(quality) == 1 ? IDC_RAS_QUALITY : IDC_RAS_FAST, true);
  if (!tones.empty() && std::all_of(tones.begin(), tones.end(), [&](int t) { return t == tones.front(); })) {
    rasdlg::ShowTone(this, tones.front());
  }
  m_stretch->setExclusive(true);
  m_tone->setExclusive(true);
  Item<QCheckBox>(IDC_BOUNDARY)->setCheckState(ToCheckState(GroupState(boundary)));
  Item<QCheckBox>(IDC_MULTIPLY)->setCheckState(ToCheckState(GroupState(mult)));
  Item<QCheckBox>(IDC_SCALE)->setCheckState(ToCheckState(GroupState(scale)));
  Item<QSlider>(IDC_RAS_ALPHA)->setValue(255 - last.alpha);
  ShowScaleDenominator(Item<QComboBox>(IDC_RAS_MIN), last.minScaleDenom);
  ShowScaleDenominator(Item<QComboBox>(IDC_RAS_MAX), last.maxScaleDenom);
  return true;
}

// The choices are copied into the public fields before the base class ends the dialog, because the
// caller reads the fields and not the controls.
void CDispImggrpDlg::OnOK() {
  alpha = 255 - Item<QSlider>(IDC_RAS_ALPHA)->value();
  minDenom = ParseScaleDenominator(GetDlgItemText(IDC_RAS_MIN).c_str());
  maxDenom = ParseScaleDenominator(GetDlgItemText(IDC_RAS_MAX).c_str());
  stretch = m_stretch->checkedId();
  tone = m_tone->checkedId();
  boundary = FromCheckState(Item<QCheckBox>(IDC_BOUNDARY)->checkState());
  multiply = FromCheckState(Item<QCheckBox>(IDC_MULTIPLY)->checkState());
  scaleLimit = FromCheckState(Item<QCheckBox>(IDC_SCALE)->checkState());
  vn::CDialog::OnOK();
}

// Each member starts from its own settings, and fields left undecided (-1 for the radios, 2 for
// the boxes) are not touched. Alpha has no undecided value and is written to every member: slider
// position 100 gives them all 155.
bool ApplyRasterGroupResult(CPuxDoc* doc, PuxData* group, const CDispImggrpDlg& r) {
  std::vector<MapRect> changed;
  for (Ras* image : GroupImages(group)) {
    RasterDispSettings s = image->GetRasterSettings();
    if (r.stretch >= 0) s.stretchMode = r.stretch == 1 ? 4 : 3;
    if (r.tone >= 0) s.tone = r.tone;
    if (r.boundary != 2) s.drawBoundary = r.boundary;
    if (r.multiply != 2) s.multiply = r.multiply;
    s.alpha = r.alpha;
    // Switching the limit off keeps each member's stored denominators; they are replaced only when
    // it is switched on.
    if (r.scaleLimit == 0) s.scaleLimitOn = 0;
    if (r.scaleLimit == 1) {
      s.scaleLimitOn = 1;
      s.minScaleDenom = r.minDenom;
      s.maxScaleDenom = r.maxDenom;
    }
    // The extents are collected so that the view gets one repaint request for all changed images.
    if (image->SetDisplaySettings(s)) changed.push_back(image->GetExtent());
  }
  if (!changed.empty() && doc && doc->GetViewHooks()) doc->GetViewHooks()->InvalidateBackgroundInRects(changed);
  return !changed.empty();
}
