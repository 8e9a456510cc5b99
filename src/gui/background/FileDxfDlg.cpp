/*
 * Two buttons, each ending the dialog at once with its own result code, so there is no separate OK
 * step. The group box below them holds only labels, which tell the user what files the map choice
 * can work with.
 */
#include "gui/background/FileDxfDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "platform/Sjis.h"

CFileDxfDlg::CFileDxfDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

CFileDxfDlg::~CFileDxfDlg() = default;

void CFileDxfDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  const struct {
    int id;
    const char* text;
    int result;
  } buttons[] = {{IDC_BY_NAME, "ファイル名で選択"_sj, BY_NAME}, {IDC_ON_MAP, "図上で選択"_sj, ON_MAP}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    // Keeps Enter from pressing a button as the dialog's default, which would end it with a
    // choice.
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    layout->addWidget(button);
    // Copied so that the lambda owns the value: the buttons array is local and gone by the time of
    // a click.
    const int result = b.result;
    connect(button, &QPushButton::clicked, this, [this, result] { EndDialog(result); });
  }
  auto* box = new QGroupBox(vn::ToQString("「図上で選択」ができる DXFファイル"_sj), this);
  auto* notes = new QVBoxLayout(box);
  for (const char* line : {"座標： 世界測地系のメートル単位。"_sj, "ファイル単位： 国土基本図2500の1/4　（東西1000m、南北750m）"_sj,
                           "ファイル名： 国土基本図2500の名称の末尾に1～4の番号を加えたもの"_sj}) {
    notes->addWidget(new QLabel(vn::ToQString(line), box));
  }
  layout->addWidget(box);
}

bool CFileDxfDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("DXFファイルの選択"_sj));
  return true;
}
