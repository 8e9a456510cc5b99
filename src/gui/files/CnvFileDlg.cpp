#include "gui/files/CnvFileDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "formats/shapefile/Dbase.h"
#include "formats/shapefile/Shp.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "platform/windows/FileDialog.h"
#include "platform/MessageBox.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/windows/ProgressDlg.h"

CCnvFileDlg::CCnvFileDlg(CPuxDoc* doc, std::string& folder, int mode, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_folderRef(folder), m_mode(mode) {}

CCnvFileDlg::~CCnvFileDlg() = default;

const char* CCnvFileDlg::ModeCaption(int mode) {
  switch (mode) {
    case MODE_DBF_TO_SJIS: return "UTF-8 → Shift_JIS"_sj;
    case MODE_SHP_LATLON: return "日本測地系 → 世界測地系（経緯度座標）"_sj;
    case MODE_SHP_PLANE: return "日本測地系 → 世界測地系（平面直角座標）"_sj;
    default: return "";
  }
}

void CCnvFileDlg::CreateControls() {
  auto* list = new QListWidget(this);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RegisterControl(IDC_FILES, list);
  auto* add = new QPushButton(vn::ToQString("追加"_sj), this);
  RegisterControl(IDC_ADD, add);
  auto* convert = new QPushButton(vn::ToQString("変換"_sj), this);
  RegisterControl(IDC_CONVERT, convert);
  auto* label = new QLabel(vn::ToQString("出力先フォルダ"_sj), this);
  RegisterControl(IDC_FOLDER_LABEL, label);
  auto* folder = new QLineEdit(this);
  RegisterControl(IDC_FOLDER, folder);
  auto* browse = new QPushButton(vn::ToQString("参照"_sj), this);
  RegisterControl(IDC_BROWSE, browse);
  auto* overwrite = new QCheckBox(vn::ToQString("ファイルが存在する場合、上書き保存する"_sj), this);
  RegisterControl(IDC_OVERWRITE, overwrite);
  // Enter in the folder edit must not start a conversion.
  add->setAutoDefault(false);
  convert->setAutoDefault(false);
  browse->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, [this] { OnAddFiles(); });
  connect(convert, &QPushButton::clicked, this, [this] { OnConvert(); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
}

bool CCnvFileDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(ModeCaption(m_mode)));
  setSizeGripEnabled(true);
  setMinimumSize(300, 300);
  resize(450, 500);
  EnableDlgItem(IDC_CONVERT, false);
  return true;
}

void CCnvFileDlg::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  const int cx = width();
  const int cy = height();
  auto place = [this](int id, int x, int y, int w, int h) {
    if (QWidget* w2 = GetDlgItem(id)) w2->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
  };
  place(IDC_FILES, 4, 6, cx - 76, cy - 82);
  place(IDC_ADD, cx - 68, 12, 64, 30);
  place(IDC_CONVERT, cx - 68, 54, 64, 30);
  place(IDC_FOLDER_LABEL, 6, cy - 64, 120, 21);
  place(IDC_FOLDER, 4, cy - 48, cx - 50, 21);
  place(IDC_BROWSE, cx - 42, cy - 48, 38, 22);
  place(IDC_OVERWRITE, 8, cy - 24, 300, 21);
}

void CCnvFileDlg::FillList() {
  auto* list = Item<QListWidget>(IDC_FILES);
  if (!list) return;
  list->clear();
  for (const std::string& path : m_files) list->addItem(vn::ToQString(path));
}

void CCnvFileDlg::OnAddFiles() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.multiSelect = true;
  if (m_mode == MODE_DBF_TO_SJIS) {
    request.filter = "DBFファイル (*.dbf)|*.dbf||"_sj;
    request.title = "DBFファイルの選択"_sj;
  } else {
    request.filter = "シェープファイル (*.shp)|*.shp||"_sj;
    request.title = "シェープファイルの選択"_sj;
  }
  request.initialFolder = m_folderRef;
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK) return;
  for (const std::string& path : result.paths) {
    m_files.push_back(path);
    m_folderRef = GetFileFolder(path.c_str());
  }
  EnableDlgItem(IDC_CONVERT, !m_files.empty());
  FillList();
}

void CCnvFileDlg::OnBrowseFolder() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kFolder;
  request.title = "保存するフォルダーの選択"_sj;
  const std::string typed = GetDlgItemText(IDC_FOLDER);
  request.initialFolder = typed.empty() ? m_folderRef : typed;
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SetDlgItemText(IDC_FOLDER, AddBackslash(result.paths.front().c_str()));
}

bool CCnvFileDlg::ConvertOne(const std::string& source, const std::string& target) const {
  switch (m_mode) {
    case MODE_DBF_TO_SJIS: {
      Dbase table;
      return ConvertDbfToShiftJis(table, source.c_str(), target.c_str());
    }
    case MODE_SHP_LATLON: return Shp::ConvertLatLonFileToJgd(source.c_str(), target.c_str());
    case MODE_SHP_PLANE: return Shp::ConvertPlaneFileToJgd(source.c_str(), target.c_str());
    default: return false;
  }
}

void CCnvFileDlg::OnConvert() {
  std::string folder = GetDlgItemText(IDC_FOLDER);
  if (folder.empty()) {
    ShowWarning("%s", "出力先フォルダーを指定して下さい。"_sj);
    return;
  }
  folder = AddBackslash(folder.c_str());
  if (!CheckOrCreateFolder(folder.c_str())) return;
  const bool overwrite = IsDlgButtonChecked(IDC_OVERWRITE);
  const char* ext = m_mode == MODE_DBF_TO_SJIS ? "dbf" : "shp";

  CProgressDlg progress;
  // Owned by this dialog: it stays disabled while the files are written.
  progress.Create(this);
  progress.SetTitle(ModeCaption(m_mode));
  progress.SetRange(0, static_cast<int>(m_files.size()));
  int converted = 0;
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    const std::string& source = m_files[i];
    const std::string target =
        FormatMessageText("%s%s.%s", folder.c_str(), GetFileBaseName(source.c_str()).c_str(), ext);
    if (!overwrite && vn::PathExists(target.c_str())) {
      const std::string question = FormatMessageText("%s は既に存在します。\n上書きしますか？"_sj, target.c_str());
      if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONWARNING) != vn::IDYES) {
        progress.DestroyWindow();
        return;
      }
    }
    if (m_mode == MODE_DBF_TO_SJIS || CheckShapefile(source.c_str())) {
      progress.SetMessage(FormatMessageText("%s 出力中"_sj, target.c_str()).c_str());
      if (ConvertOne(source, target)) ++converted;
    }
    progress.SetPos(static_cast<int>(i) + 1);
    if (progress.CheckCancel()) break;
  }
  progress.DestroyWindow();
  const char* word = m_mode == MODE_DBF_TO_SJIS ? "DBF" : "シェープ"_sj;
  if (converted == 0) {
    ShowWarning("変換できる%sファイルがありませんでした。"_sj, word);
  } else {
    ShowWarning("%d 個の%sファイルを出力しました。"_sj, converted, word);
  }
}

bool CCnvFileDlg::CheckShapefile(const char* path) {
  const char* refused = "このファイルの変換を中止します。"_sj;
  Shp shp;
  const FileResult header = shp.ReadFileHeader(path);
  if (header != FR_SUCCESS) {
    ShowFileError(header, path);
    return false;
  }
  const int type = shp.GetShapeType();
  if (!Shp::IsWritableType(type)) {
    ShowWarning("%s はサポートしていないシェープタイプ %s [%d] です。\n%s"_sj, path, Shp::ShapeTypeName(type), type,
                refused);
    return false;
  }
  if (m_mode == MODE_SHP_LATLON && !shp.IsExtentGeographic()) {
    ShowWarning("%s は度単位ではありません。\n%s"_sj, path, refused);
    return false;
  }
  // A set without a readable ".prj" is taken as the mode says.
  if (shp.ReadPrjFile(Shp::SiblingFile(path, ".prj").c_str()) != FR_SUCCESS) return true;
  const int datum = shp.GetDatum();
  if (datum == DATUM_JGD2000 || datum == DATUM_JGD2011 || datum == DATUM_WGS84) {
    ShowWarning("%s は世界測地系のファイルです。\n%s"_sj, path, refused);
    return false;
  }
  const int unit = shp.GetCoordUnit();
  if (m_mode == MODE_SHP_LATLON) {
    if (shp.GetCoordSystem() == COORD_PLANE) {
      ShowWarning("%s は平面直角座標系のファイルです。\n%s"_sj, path, refused);
      return false;
    }
    if (unit != UNIT_NONE && unit != UNIT_DEGREE) {
      ShowWarning("%s は度単位ではありません。\n%s"_sj, path, refused);
      return false;
    }
    return true;
  }
  if (shp.GetCoordSystem() == COORD_LATLON) {
    ShowWarning("%s は経緯度座標のファイルです。\n%s"_sj, path, refused);
    return false;
  }
  if (unit != UNIT_NONE && unit != UNIT_METRE) {
    ShowWarning("%s はメートル単位ではありません。\n%s"_sj, path, refused);
    return false;
  }
  return true;
}
