/*
 * Edits the environment settings in a dialog and writes them back only on a valid OK.
 * CreateControls builds and registers the controls by id, OnInitDialog fills them from the
 * settings block, and OnOK checks the two numeric entries before it stores anything. The check
 * boxes are driven by one table in all three steps, so a new on/off setting needs only a new row
 * there.
 */
#include "app/SysEnvDlg.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "controls/ColorButton.h"
#include "controls/combos/ComboMarks.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"
#include "view/AppSettings.h"
#include "view/VcCoord.h"

namespace {

// Ties a check box to its setting through a pointer to member, so that loops can load and store
// the switches without naming them.
struct SwitchControl {
  int id;
  int AppSettings::*field;
  const char* text;
};

// In the order the dialog shows them.
const SwitchControl kSwitches[] = {
    {CSysEnvDlg::IDC_TITLE_FULLPATH, &AppSettings::titleFullpath, "タイトルバーにファイルのパス名を表示する"_sj},
    {CSysEnvDlg::IDC_SET_CUR_LAYER, &AppSettings::setCurLayer, "表示項目の設定ウィンドウで編集レイヤを切り替える"_sj},
    {CSysEnvDlg::IDC_ASK_SAVE_LAYER, &AppSettings::askSaveLayer, "編集レイヤの切り替えでファイルの保存を確認する"_sj},
    {CSysEnvDlg::IDC_DESELECT_ALL, &AppSettings::deselectAllData, "編集レイヤの切り替えで選択解除する"_sj},
    {CSysEnvDlg::IDC_SET_SELECT_LAYER, &AppSettings::setSelectLayer,
     "[選択]、[エリアで選択]、[属性情報の確認・変更]、［情報ウィンドウの表示］で、\n選択対象レイヤを指定する"_sj},
    {CSysEnvDlg::IDC_CTRL_RECT_SELECT, &AppSettings::ctrlRectSelect, "Ctrlキーを押しながら矩形で選択した場合、選択解除しない"_sj},
    {CSysEnvDlg::IDC_NOT_DESELECT, &AppSettings::notDeselect, "［移動］、［拡大・縮小］、［回転］の実行後、選択解除しない"_sj},
    {CSysEnvDlg::IDC_CONTINUOUS_EXEC, &AppSettings::continuousExec, "［拡大・縮小］、［回転］で連続実行を行う"_sj},
    {CSysEnvDlg::IDC_MOVE_DIALOG, &AppSettings::moveDialog, "メインウィンドウと連動して子ウィンドウを移動する"_sj},
    {CSysEnvDlg::IDC_MOUSE_WHEEL, &AppSettings::mouseWheel, "マウスホイールのズーム方向を反転する"_sj},
    {CSysEnvDlg::IDC_COLOR_DIALOG, &AppSettings::mfcColorDialog, "「色の設定」ダイアログを六角形パレットに変更する"_sj},
    {CSysEnvDlg::IDC_GET_SYSENV_MODE, &AppSettings::getSysEnvMode,
     "ワークファイルから環境設定を取得する（下の２項目は取得しません）"_sj},
    {CSysEnvDlg::IDC_PROJ_MERCA, &AppSettings::projMerca, "Web Mercator 投影法で表示する"_sj},
    {CSysEnvDlg::IDC_REG_RELATION, &AppSettings::regRelation, "VeldeNokaとワークファイル（拡張子 .wrk）を関連付ける"_sj},
};

// Suggestions only: the combo box is editable and OnOK accepts other values within the limits.
const char* const kMaxScaleEntries[] = {"1", "50", "100", "500", "1,000", "2,500", "5,000"};

// Both bounds are allowed values. The warning text in OnOK spells them out, so it has to change
// with them.
constexpr int kMinLayerBarWidth = 100;
constexpr int kMaxLayerBarWidth = 800;

}  // namespace

// The dialog works on the caller's block, which must outlive it.
CSysEnvDlg::CSysEnvDlg(AppSettings& settings, QWidget* parent)
    : vn::CDialog(IDD, parent),
      m_settings(settings),
      m_bendMarks(std::make_unique<ComboBendMark>()),
      m_nodeMarks(std::make_unique<ComboNodeMark>()) {}

CSysEnvDlg::~CSysEnvDlg() = default;

// Has to run before OnInitDialog, which finds the controls by the ids registered here.
void CSysEnvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("環境設定"_sj));
  auto* layout = new QVBoxLayout(this);
  for (const SwitchControl& s : kSwitches) {
    auto* box = new QCheckBox(vn::ToQString(s.text), this);
    RegisterControl(s.id, box);
    layout->addWidget(box);
  }
  // Qt emits clicked for a user's action but not for setChecked, so filling in the dialog does not
  // count as a change by the user.
  connect(Item<QCheckBox>(IDC_NOT_DESELECT), &QCheckBox::clicked, this, [this] { OnNotDeselectChanged(); });

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("「編集レイヤの選択」ツールバーの幅"_sj), this), 0, 0);
  auto* width = new QLineEdit(this);
  width->setMaximumWidth(80);
  RegisterControl(IDC_LAYER_BAR_WIDTH, width);
  auto* widthRow = new QHBoxLayout;
  widthRow->addWidget(width);
  widthRow->addWidget(new QLabel(vn::ToQString("ピクセル"_sj), this));
  widthRow->addStretch(1);
  grid->addLayout(widthRow, 0, 1);

  grid->addWidget(new QLabel(vn::ToQString("画面の最大縮尺"_sj), this), 1, 0);
  auto* scale = new QComboBox(this);
  scale->setEditable(true);
  // Keeps a typed scale from being added to the list when Enter is pressed.
  scale->setInsertPolicy(QComboBox::NoInsert);
  scale->setMinimumWidth(110);
  RegisterControl(IDC_MAX_SCALE, scale);
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addWidget(new QLabel(vn::ToQString("1 ："_sj), this));
  scaleRow->addWidget(scale);
  scaleRow->addStretch(1);
  grid->addLayout(scaleRow, 1, 1);
  layout->addLayout(grid);

  auto* marks = new QGroupBox(vn::ToQString("編集マーク"_sj), this);
  auto* marksGrid = new QGridLayout(marks);
  // Puts label, colour button and style list in columns 0 to 2 of the given row; the ids decide
  // which mark the row edits.
  auto addMarkRow = [&](int row, const char* label, int colourId, int styleId) {
    marksGrid->addWidget(new QLabel(vn::ToQString(label), marks), row, 0);
    auto* colour = new ColorButton(marks);
    colour->setFixedWidth(60);
    RegisterControl(colourId, colour);
    marksGrid->addWidget(colour, row, 1);
    auto* style = new QComboBox(marks);
    RegisterControl(styleId, style);
    marksGrid->addWidget(style, row, 2);
  };
  addMarkRow(0, "補間点"_sj, IDC_BEND_COLOR, IDC_BEND_STYLE);
  addMarkRow(1, "端点"_sj, IDC_TNODE_COLOR, IDC_TNODE_STYLE);
  // The empty fourth column takes the spare width, so the mark controls stay together at the left.
  marksGrid->setColumnStretch(3, 1);
  layout->addWidget(marks);

  layout->addWidget(CreateOkCancelButtons());
}

bool CSysEnvDlg::OnInitDialog() {
  // Any nonzero setting shows as ticked, while OnOK writes back only 1 or 0; a stored 2 becomes 1
  // after OK.
  for (const SwitchControl& s : kSwitches) CheckDlgButton(s.id, m_settings.*s.field != 0);
  // Continuous execution goes only with keeping the selection.
  if (m_settings.notDeselect == 0) CheckDlgButton(IDC_CONTINUOUS_EXEC, false);
  // With notDeselect 0 and continuousExec 1 in the block, the box appears cleared and disabled,
  // and OK then stores 0 for it.
  EnableDlgItem(IDC_CONTINUOUS_EXEC, m_settings.notDeselect != 0);
  SetDlgItemInt(IDC_LAYER_BAR_WIDTH, m_settings.layerBarWidth);

  for (const char* entry : kMaxScaleEntries) AddString(IDC_MAX_SCALE, entry);
  SetDlgItemText(IDC_MAX_SCALE, FormatThousands(std::to_string(m_settings.maxDenomi).c_str()));

  m_bendMarks->FillCombo(Item<QComboBox>(IDC_BEND_STYLE));
  m_nodeMarks->FillCombo(Item<QComboBox>(IDC_TNODE_STYLE));
  // The stored style is the position in the list, so the lists must be filled first, and
  // reordering their entries would change what saved settings mean.
  SetCurSel(IDC_BEND_STYLE, m_settings.bendStyle);
  SetCurSel(IDC_TNODE_STYLE, m_settings.tnodeStyle);
  Item<ColorButton>(IDC_BEND_COLOR)->SetColor(static_cast<COLORREF>(m_settings.bendColor));
  Item<ColorButton>(IDC_TNODE_COLOR)->SetColor(static_cast<COLORREF>(m_settings.tnodeColor));
  return true;
}

// Continuous execution follows this box both ways. The user's earlier choice is not remembered:
// clearing the box and ticking it again leaves continuous execution on, even if it was off before.
void CSysEnvDlg::OnNotDeselectChanged() {
  const bool keep = IsDlgButtonChecked(IDC_NOT_DESELECT);
  CheckDlgButton(IDC_CONTINUOUS_EXEC, keep);
  EnableDlgItem(IDC_CONTINUOUS_EXEC, keep);
}

// Every check comes before the first assignment. A refused entry returns without calling the base
// class, so the dialog stays open and the block is unchanged; the width is tested first, so one OK
// gives at most one warning.
void CSysEnvDlg::OnOK() {
  bool isNumber = false;
  const int width = GetDlgItemInt(IDC_LAYER_BAR_WIDTH, &isNumber);
  if (!isNumber || width < kMinLayerBarWidth || width > kMaxLayerBarWidth) {
    ShowWarning("%s", "「編集レイヤの選択」ツールバーの幅は、100～800の範囲で指定して下さい。"_sj);
    return;
  }
  const double scale = ParseNumberText(GetDlgItemText(IDC_MAX_SCALE).c_str());
  // Not a number ("nan", "1e999") has no rounded value: it is refused as too small is.
  if (std::isfinite(scale) && scale > kMaxScaleLimit) {
    ShowWarning("%s", "縮尺は、100,000以下で指定して下さい。"_sj);
    return;
  }
  // The upper limit was compared before rounding, so a value a fraction above it is refused, not
  // rounded down to it. Below, 0.4 rounds to 0 and is refused while 0.5 becomes 1.
  const int denominator = std::isfinite(scale) ? RoundHalfAwayFromZero(scale) : 0;
  if (denominator < 1) {
    ShowWarning("%s", "縮尺は、1以上で指定して下さい。"_sj);
    return;
  }
  // A disabled box is read as well; continuous execution is then unticked and stores 0.
  for (const SwitchControl& s : kSwitches) m_settings.*s.field = IsDlgButtonChecked(s.id) ? 1 : 0;
  m_settings.layerBarWidth = width;
  m_settings.maxDenomi = denominator;
  m_settings.bendColor = static_cast<int>(Item<ColorButton>(IDC_BEND_COLOR)->GetColor());
  m_settings.tnodeColor = static_cast<int>(Item<ColorButton>(IDC_TNODE_COLOR)->GetColor());
  const int bendStyle = GetCurSel(IDC_BEND_STYLE);
  const int nodeStyle = GetCurSel(IDC_TNODE_STYLE);
  // The index is negative when nothing is selected; the former style is then kept.
  if (bendStyle >= 0) m_settings.bendStyle = bendStyle;
  if (nodeStyle >= 0) m_settings.tnodeStyle = nodeStyle;
  // Comes last so that the block is complete when the dialog reports OK; writing it to the profile
  // is left to the caller.
  vn::CDialog::OnOK();
}
