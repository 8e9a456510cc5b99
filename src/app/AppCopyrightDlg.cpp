/*
 * Shows four fixed texts in read-only fields, each under a bold label. CreateControls builds the
 * label and field pairs and registers them by id, and OnInitDialog then fills the fields from the
 * static text functions. The texts are composed in CP932; the manual's path is the only part that
 * varies, and it is handed over at construction.
 */
#include "app/AppCopyrightDlg.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

CAppCopyrightDlg::CAppCopyrightDlg(std::string manualPath, QWidget* parent)
    : vn::CDialog(IDD, parent), m_manualPath(std::move(manualPath)) {}

// Starting from a std::string turns the rest into string concatenation. Literals of plain ASCII
// need no _sj, since their bytes are the same in CP932. The version is a literal here, separate
// from the string resource the version box uses.
std::string CAppCopyrightDlg::NoticesText() {
  return std::string("VeldeNoka v5.4.0  Copyright (C) ORV\n\n") +
         "海岸線データ（data/coastline.dat）は、GSHHG（Global Self-consistent, Hierarchical, High-resolution "
         "Geography Database）version 2.3.7 の海岸線と湖岸線から作成したものです。\n"_sj +
         "GSHHG: Copyright (c) 1996-2017 Paul Wessel and Walter H. F. Smith; 2014 The GMT Team.\n" +
         "GSHHG は、GNU Lesser General Public License（LGPL）バージョン3またはそれ以降のバージョンの条件で"
         "配布されています（https://www.gnu.org/licenses/lgpl-3.0.html）。\n"_sj +
         "地域メッシュデータ（data/mesh.dat）は、この海岸線データから本プログラムが算出したものです。\n\n"_sj +
         "旧日本測地系から JGD2011 への変換に使う補正パラメータファイルは同梱していません。利用者がデータ"
         "フォルダに置いたファイルを読み込みます。その利用条件は、各ファイルの提供元の定めに従って下さい。"_sj;
}

std::string CAppCopyrightDlg::RestrictionsText() {
  return std::string("１．データは、緯度経度（度単位）の地理座標で作成されていることを前提としています。\n"_sj) +
         "２．データの測地系は、JGD2011（日本測地系2011）を前提としています。\n"_sj +
         "３．表示速度は、搭載メモリの容量に大きく左右されます。必要なデータだけを読み込んで下さい。"_sj;
}

// The path is appended unchanged, so it must already be CP932 like the text before it.
std::string CAppCopyrightDlg::ManualText(const std::string& manualPath) {
  return std::string("「veldedoc」フォルダには、VeldeNokaのHTML版簡易マニュアルが入っています。"
                     "ヘルプメニューから開くには、このフォルダをプログラムファイルと同じフォルダに置いて下さい。\n"_sj) +
         "探す場所: "_sj + manualPath;
}

// A tab parts each name from its value; the tab stop set in CreateControls lines the values up.
std::string CAppCopyrightDlg::RequirementsText() {
  return std::string("OS\tDebian 12 などの Linux（64ビット版）\n"_sj) + "ライブラリ\tQt 6\n"_sj +
         "画面\t1024 x 768 以上\n"_sj + "ネットワーク\t地図タイルの表示には、インターネット接続が必要です。"_sj;
}

void CAppCopyrightDlg::CreateControls() {
  setWindowTitle(vn::ToQString("著作権や制限事項等について"_sj));
  auto* layout = new QVBoxLayout(this);
  QPalette fieldPalette = palette();
  // A COLORREF keeps red in its lowest byte, so 0xE0E4E6 is taken apart as red 230, green 228 and
  // blue 224.
  fieldPalette.setColor(QPalette::Base, QColor(kFieldColor & 0xFF, (kFieldColor >> 8) & 0xFF, (kFieldColor >> 16) & 0xFF));
  // Adds one label and its field. The line count sets both the minimum height and the stretch, so
  // spare height is shared out 11 : 3 : 3 : 4.
  auto addField = [&](int labelId, const char* label, int fieldId, int lines) {
    auto* caption = new QLabel(vn::ToQString(label), this);
    RegisterControl(labelId, caption);
    layout->addWidget(caption);
    auto* field = new QPlainTextEdit(this);
    field->setReadOnly(true);
    field->setPalette(fieldPalette);
    field->setTabStopDistance(field->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 14);
    field->setMinimumSize(560, field->fontMetrics().lineSpacing() * lines + 12);
    RegisterControl(fieldId, field);
    layout->addWidget(field, lines);
  };
  addField(IDC_NOTICES_LABEL, "著作権と使用データ"_sj, IDC_NOTICES, 11);
  addField(IDC_RESTRICTIONS_LABEL, "制限事項"_sj, IDC_RESTRICTIONS, 3);
  addField(IDC_MANUAL_LABEL, "veldedoc", IDC_MANUAL, 3);
  addField(IDC_REQUIREMENTS_LABEL, "動作環境等"_sj, IDC_REQUIREMENTS, 4);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  RegisterControl(vn::IDOK, buttons->button(QDialogButtonBox::Ok));
  connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { OnOK(); });
  layout->addWidget(buttons);
}

bool CAppCopyrightDlg::OnInitDialog() {
  QFont bold = GetDlgItem(IDC_NOTICES_LABEL)->font();
  bold.setBold(true);
  // Relies on the four label ids being consecutive and all registered; the result of GetDlgItem is
  // used without a test, so a gap in the run would dereference null.
  for (int id = IDC_NOTICES_LABEL; id <= IDC_REQUIREMENTS_LABEL; ++id) GetDlgItem(id)->setFont(bold);
  SetDlgItemText(IDC_NOTICES, NoticesText());
  SetDlgItemText(IDC_RESTRICTIONS, RestrictionsText());
  SetDlgItemText(IDC_MANUAL, ManualText(m_manualPath));
  SetDlgItemText(IDC_REQUIREMENTS, RequirementsText());
  return true;
}
