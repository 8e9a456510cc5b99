#include "gui/files/CnvSokuchiDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "gui/files/CnvFileDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

CCnvSokuchiDlg::CCnvSokuchiDlg(CPuxDoc* doc, std::string& folder, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_folderRef(folder) {}

CCnvSokuchiDlg::~CCnvSokuchiDlg() = default;

void CCnvSokuchiDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(vn::ToQString("日本測地系 → 世界測地系"_sj), this);
  auto* inner = new QVBoxLayout(group);
  auto* latlon = new QPushButton(vn::ToQString("　シェープファイル （経緯度座標系）"_sj), group);
  auto* plane = new QPushButton(vn::ToQString("　シェープファイル （平面直角座標系）"_sj), group);
  for (QPushButton* b : {latlon, plane}) {
    b->setAutoDefault(false);
    b->setStyleSheet("text-align: left; padding: 4px 8px;");
    inner->addWidget(b);
  }
  RegisterControl(IDC_LATLON, latlon);
  RegisterControl(IDC_PLANE, plane);
  inner->addWidget(new QLabel(vn::ToQString("日本測地系：　旧日本測地系（Tokyo Datum）"_sj), group));
  inner->addWidget(new QLabel(vn::ToQString("世界測地系：　日本測地系2011（JGD2011）"_sj), group));
  layout->addWidget(group);
  const struct {
    int id;
    const char* text;
    bool red;
  } notes[] = {
      {IDC_NOTE, "注意："_sj, true},
      {IDC_NOTE_TEXT, "完全な変換を保証できませんので、VeldeNokaでの読み込みに限って使用して下さい。"_sj, true},
      {IDC_NOTE_MZ, "・M値やZ値を持つシェープタイプを変換すると、　M値やZ値無しのタイプになります。"_sj, false},
      {IDC_NOTE_MULTILINE, "・マルチラインはシングルラインになります。"_sj, false},
      {IDC_NOTE_REFUSED, "・MultiPointとMultiPatchは変換できません。"_sj, false},
  };
  for (const auto& n : notes) {
    auto* label = new QLabel(vn::ToQString(n.text), this);
    label->setWordWrap(true);
    if (n.red) label->setStyleSheet("color: rgb(224, 0, 0);");
    RegisterControl(n.id, label);
    layout->addWidget(label);
  }
  connect(latlon, &QPushButton::clicked, this, [this] { RunFileList(CCnvFileDlg::MODE_SHP_LATLON); });
  connect(plane, &QPushButton::clicked, this, [this] { RunFileList(CCnvFileDlg::MODE_SHP_PLANE); });
}

bool CCnvSokuchiDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("測地系変換"_sj));
  return true;
}

void CCnvSokuchiDlg::RunFileList(int mode) {
  CCnvFileDlg dlg(m_pDoc, m_folderRef, mode, this);
  dlg.DoModal();
}
