/*
 * Builds chooser dialogs from tables of buttons; a click ends the dialog with the button's result
 * number. The base class lays out the buttons, opens a group wherever the group number changes
 * and, if it has a document, disables buttons whose kind has nothing open. The derived classes
 * supply the tables. The open choosers pass no document, so their buttons stay enabled and may
 * return numbers that are not layer kinds; the close and save choosers need a real kind in each
 * button.
 */
#include "gui/background/BakMenuDlg.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

// Tells whether the document holds nothing of a kind. Kinds with their own container are named in
// the switch, elevation kinds are caught by range, and the rest are tried as images. A number that
// matches none of these counts as empty, which leaves its button disabled.
bool IsBackgroundKindEmpty(CPuxDoc& doc, int kind) {
  switch (kind) {
    case LK_BKL: return doc.BklLayers().empty();
    case LK_KKD: return doc.KkdLayers().empty();
    case LK_SAL: return doc.SalLayers().empty();
    case LK_SHP_LATLON:
    case LK_SHP_PLANE:
    case LK_SHP_UTM: return doc.ShpLayers(kind)->empty();
    case LK_DM: return doc.IsDmEmpty();
    case LK_DXF: return doc.DxfLayers().empty();
    case LK_KBN:
    case LK_KBN2500:
    case LK_KBN25000: return doc.IsKbnEmpty(kind);
    default: break;
  }
  if (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) return doc.IsDemHandlerEmpty(kind);
  // A null list means that the number is no image kind, and the function falls through to true.
  if (LayerList* images = doc.ImageLayers(kind)) return images->empty();
  return true;
}

CBakMenuDlg::CBakMenuDlg(int templateId, const char* caption, std::vector<Button> buttons,
                         std::vector<const char*> groups, CPuxDoc* doc, QWidget* parent)
    : vn::CDialog(templateId, parent),
      m_pDoc(doc),
      m_caption(caption),
      m_buttons(std::move(buttons)),
      m_groups(std::move(groups)) {}

CBakMenuDlg::~CBakMenuDlg() = default;

// Returns the layout that takes the buttons that follow. The group number is an index into
// m_groups, so it must be 0 or more and have a caption there.
QBoxLayout* CBakMenuDlg::BeginGroup(int group, QBoxLayout* outer) {
  auto* box = new QGroupBox(vn::ToQString(m_groups[static_cast<size_t>(group)]), this);
  auto* row = new QHBoxLayout(box);
  outer->addWidget(box);
  return row;
}

void CBakMenuDlg::CreateControls() {
  QFont font(QStringLiteral("MS UI Gothic"));
  font.setPointSize(9);
  setFont(font);
  auto* layout = new QVBoxLayout(this);
  QBoxLayout* target = layout;
  // Matches the number of ungrouped buttons, so that a table starting with them goes straight into
  // the main layout.
  int group = -1;
  for (const Button& b : m_buttons) {
    // A group opens at each change of number, so its buttons must stand together in the table: the
    // order 0, 1, 0 would draw the first box twice.
    if (b.group != group) {
      group = b.group;
      // Going back to -1 returns to the main layout, below the groups already placed.
      target = group >= 0 ? BeginGroup(group, layout) : layout;
    }
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    // Kind buttons read as a list; the short mesh-size buttons inside a group stay centred.
    if (target == layout) button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
    // Keeps Qt from making one of these the default button that Return would press.
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    target->addWidget(button);
    // Copied so that the handler holds the number itself and does not refer to the loop's button.
    const int result = b.result;
    connect(button, &QPushButton::clicked, this, [this, result] { EndDialog(result); });
  }
}

bool CBakMenuDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(m_caption));
  if (m_pDoc) {
    // Reads the result as a layer kind, so a table used with a document must not contain cache or
    // open-mode numbers.
    for (const Button& b : m_buttons) EnableDlgItem(b.id, !IsBackgroundKindEmpty(*m_pDoc, b.result));
  }
  return true;
}

namespace {

// Texts shared by the open and close choosers.
const char* VecText(int kind) {
  // Looked up by kind because button ids differ between the choosers: LK_KKD is button 1075 when
  // opening and 1074 when closing. A kind without an entry gets a blank caption.
  switch (kind) {
    case LK_KBN: return "　国土地理院　基盤地図情報　基本項目"_sj;
    case LK_KBN2500: return "　国土地理院　基盤地図情報 （縮尺レベル2500）"_sj;
    case LK_KBN25000: return "　国土地理院　基盤地図情報 （縮尺レベル25000）"_sj;
    case LK_KKD: return "　国土地理院　数値地図２５００ （空間データ基盤）"_sj;
    case LK_SAL: return "　国土地理院　数値地図２５０００ （空間データ基盤）"_sj;
    case LK_SHP_LATLON: return "　シェープファイル （経緯度座標系）"_sj;
    case LK_SHP_PLANE: return "　シェープファイル （平面直角座標系）"_sj;
    case LK_SHP_UTM: return "　シェープファイル （UTM座標系）"_sj;
    case LK_DM: return "　DMデータファイル（デジタルマッピング）"_sj;
    case LK_DXF: return "　AutoCAD DXF ファイル（平面直角座標系）"_sj;
    case LK_BKL: return "　VeldeNoka用　背景ラインファイル（*.vnb）"_sj;
    default: return "";
  }
}

const char* RasText(int kind) {
  // LK_IMG_MAP has no entry: its caption covers one way of opening in the open chooser and four in
  // the close chooser, so each table spells out its own.
  switch (kind) {
    case LK_IMG_GSI2: return "　国土地理院　地理院地図（手動で読み込み）"_sj;
    case LK_IMG_GSI: return "　国土地理院　2万5千分1 ウォッちず"_sj;
    case LK_IMG_JMC: return "　日本地図センター　25000段彩・陰影画像"_sj;
    case LK_IMG_KML: return "　Google Earth KML ファイル （イメージ オーバーレイ）"_sj;
    case LK_IMG_NRM: return "　位置情報のある地図・航空写真画像（経緯度座標系）"_sj;
    default: return "";
  }
}

// The open choices of registered images: how the files are opened; all become kind 54.
constexpr int kOpenImagePlane = 57;
constexpr int kOpenImageAligned = 55;
constexpr int kOpenImageScaled = 56;
// Cache file kinds of the open choosers.
constexpr int kDemCacheFile = 3;
// Returned through the same EndDialog as the layer kinds, so no kind offered in the same chooser
// may share these values.
constexpr int kKbnCacheFile = 4;

// The elevation buttons 1071-1083 of the open and close choosers, in their groups.
std::vector<CBakMenuDlg::Button> DemButtons(bool withCache) {
  // The last number in each entry is an index into DemGroups. The order here is the order on
  // screen, whatever the ids are.
  std::vector<CBakMenuDlg::Button> b = {
      {1071, "1mﾒｯｼｭ"_sj, LK_DEM_GML1, 0},   {1072, "5mﾒｯｼｭ"_sj, LK_DEM_GML5, 0},
      {1073, "10mﾒｯｼｭ"_sj, LK_DEM_GML10, 0}, {1074, "50mﾒｯｼｭ"_sj, LK_DEM_GML50, 0},
      {1075, "250mﾒｯｼｭ"_sj, LK_DEM_GML250, 0}, {1076, "2mﾒｯｼｭ"_sj, LK_DEM_NUM2, 1},
      {1077, "5mﾒｯｼｭ"_sj, LK_DEM_NUM5, 1},   {1078, "50mﾒｯｼｭ"_sj, LK_DEM_NUM50, 1},
      {1079, "250mﾒｯｼｭ"_sj, LK_DEM_NUM250, 1}, {1080, "1kmﾒｯｼｭ"_sj, LK_DEM_NUM1KM, 1},
      {1081, "0.5mﾒｯｼｭ"_sj, LK_DEM_LASER, 2},
  };
  // Added for the open chooser alone, since its result is a file type that IsBackgroundKindEmpty
  // cannot look up as a kind. It stands above 1082 and 1083 despite its higher id.
  if (withCache) b.push_back({1084, "　VeldeNoka用　標高メッシュ形式（*.vne）"_sj, kDemCacheFile, -1});
  b.push_back({1082, "　GeoTIFFファイル （標高データ）"_sj, LK_DEM_TIFF, -1});
  b.push_back({1083, "　ASTER全球3次元地形データ （ASTER GDEM）"_sj, LK_DEM_ASTER, -1});
  return b;
}

std::vector<const char*> DemGroups() {
  // The order must follow the group numbers 0, 1 and 2 in DemButtons.
  return {"国土地理院　基盤地図情報　数値標高モデル"_sj, "国土地理院　数値地図 CD-ROM版"_sj, "航空レーザ　LEM形式"_sj};
}

}  // namespace

// Button 1074 returns the cache file number, the others a layer kind. The caller has to tell them
// apart by value.
CBakVecOpenMenuDlg::CBakVecOpenMenuDlg(QWidget* parent)
    : CBakMenuDlg(IDD, "ベクタ地図を開く"_sj,
                  {{1071, VecText(LK_KBN), LK_KBN, -1},
                   {1072, VecText(LK_KBN2500), LK_KBN2500, -1},
                   {1073, VecText(LK_KBN25000), LK_KBN25000, -1},
                   {1074, "　VeldeNoka用　基盤地図情報形式（*.vnk）"_sj, kKbnCacheFile, -1},
                   {1075, VecText(LK_KKD), LK_KKD, -1},
                   {1076, VecText(LK_SAL), LK_SAL, -1},
                   {1077, VecText(LK_SHP_LATLON), LK_SHP_LATLON, -1},
                   {1078, VecText(LK_SHP_PLANE), LK_SHP_PLANE, -1},
                   {1079, VecText(LK_SHP_UTM), LK_SHP_UTM, -1},
                   {1080, VecText(LK_DM), LK_DM, -1},
                   {1081, VecText(LK_DXF), LK_DXF, -1},
                   {1082, VecText(LK_BKL), LK_BKL, -1}},
                  {}, nullptr, parent) {}

// Has no cache button, so the ids after 1073 are one lower than in the open chooser: the same id
// can mean another kind there.
CBakVecCloseMenuDlg::CBakVecCloseMenuDlg(CPuxDoc* doc, QWidget* parent)
    : CBakMenuDlg(IDD, "ベクタ地図を閉じる"_sj,
                  {{1071, VecText(LK_KBN), LK_KBN, -1},
                   {1072, VecText(LK_KBN2500), LK_KBN2500, -1},
                   {1073, VecText(LK_KBN25000), LK_KBN25000, -1},
                   {1074, VecText(LK_KKD), LK_KKD, -1},
                   {1075, VecText(LK_SAL), LK_SAL, -1},
                   {1076, VecText(LK_SHP_LATLON), LK_SHP_LATLON, -1},
                   {1077, VecText(LK_SHP_PLANE), LK_SHP_PLANE, -1},
                   {1078, VecText(LK_SHP_UTM), LK_SHP_UTM, -1},
                   {1079, VecText(LK_DM), LK_DM, -1},
                   {1080, VecText(LK_DXF), LK_DXF, -1},
                   {1081, VecText(LK_BKL), LK_BKL, -1}},
                  {}, doc, parent) {}

// Buttons 1076, 1077 and 1079 return an open mode (57, 55 and 56) and not the kind the image ends
// up with.
CBakRasOpenMenuDlg::CBakRasOpenMenuDlg(QWidget* parent)
    : CBakMenuDlg(IDD, "ラスタ地図を開く"_sj,
                  {{1071, RasText(LK_IMG_GSI2), LK_IMG_GSI2, -1},
                   {1072, RasText(LK_IMG_GSI), LK_IMG_GSI, -1},
                   {1073, RasText(LK_IMG_JMC), LK_IMG_JMC, -1},
                   {1074, RasText(LK_IMG_KML), LK_IMG_KML, -1},
                   {1075, RasText(LK_IMG_NRM), LK_IMG_NRM, -1},
                   {1076, "　位置情報のある地図・航空写真画像（平面直角座標系）"_sj, kOpenImagePlane, -1},
                   {1077, "　VeldeNokaで画像位置合せをした地図・航空写真画像"_sj, kOpenImageAligned, -1},
                   {1078, "　位置情報のない地図・航空写真画像【要：画像位置合せ】"_sj, LK_IMG_MAP, -1},
                   {1079, "　位置情報のない地図・航空写真画像（縮尺あり）【要：画像位置合せ】"_sj, kOpenImageScaled, -1}},
                  {}, nullptr, parent) {}

// The four captions of the last button share one result, so they are enabled and chosen together.
CBakRasCloseMenuDlg::CBakRasCloseMenuDlg(CPuxDoc* doc, QWidget* parent)
    : CBakMenuDlg(IDD, "ラスタ地図を閉じる"_sj,
                  {{1071, RasText(LK_IMG_GSI2), LK_IMG_GSI2, -1},
                   {1072, RasText(LK_IMG_GSI), LK_IMG_GSI, -1},
                   {1073, RasText(LK_IMG_JMC), LK_IMG_JMC, -1},
                   {1074, RasText(LK_IMG_KML), LK_IMG_KML, -1},
                   {1075, RasText(LK_IMG_NRM), LK_IMG_NRM, -1},
                   // Every registered image is kind 54, whichever way it was opened.
                   {1076,
                    "　位置情報のある地図・航空写真画像（平面直角座標系）\n"
                    "　VeldeNokaで画像位置合せをした地図・航空写真画像\n"
                    "　位置情報のない地図・航空写真画像【要：画像位置合せ】\n"
                    "　位置情報のない地図・航空写真画像（縮尺あり）【要：画像位置合せ】"_sj,
                    LK_IMG_MAP, -1}},
                  {}, doc, parent) {}

CBakDemOpenMenuDlg::CBakDemOpenMenuDlg(QWidget* parent)
    : CBakMenuDlg(IDD, "標高メッシュを開く"_sj, DemButtons(true), DemGroups(), nullptr, parent) {}

// Passing false leaves out the cache button, and the document greys out the mesh sizes that are
// not open.
CBakDemCloseMenuDlg::CBakDemCloseMenuDlg(CPuxDoc* doc, QWidget* parent)
    : CBakMenuDlg(IDD, "標高メッシュを閉じる"_sj, DemButtons(false), DemGroups(), doc, parent) {}

// Offers only vector kinds and elevation meshes, and a kind with nothing open is disabled. All
// elevation buttons share group 1, so each caption names its own source, unlike those in
// DemButtons.
CBakSaveMenuDlg::CBakSaveMenuDlg(CPuxDoc* doc, QWidget* parent)
    : CBakMenuDlg(IDD, "背景地図を名前を付けて保存"_sj,
                  {{1071, VecText(LK_KBN), LK_KBN, 0},
                   {1072, VecText(LK_KBN2500), LK_KBN2500, 0},
                   {1073, VecText(LK_KBN25000), LK_KBN25000, 0},
                   {1081, "　基盤地図情報　数値標高モデル　1mﾒｯｼｭ"_sj, LK_DEM_GML1, 1},
                   {1082, "　基盤地図情報　数値標高モデル　5mﾒｯｼｭ"_sj, LK_DEM_GML5, 1},
                   {1083, "　基盤地図情報　数値標高モデル　10mﾒｯｼｭ"_sj, LK_DEM_GML10, 1},
                   {1084, "　基盤地図情報　数値標高モデル　50mﾒｯｼｭ"_sj, LK_DEM_GML50, 1},
                   {1085, "　基盤地図情報　数値標高モデル　250mﾒｯｼｭ"_sj, LK_DEM_GML250, 1},
                   {1086, "　数値地図 CD-ROM版　2mﾒｯｼｭ"_sj, LK_DEM_NUM2, 1},
                   {1087, "　数値地図 CD-ROM版　5mﾒｯｼｭ"_sj, LK_DEM_NUM5, 1},
                   {1088, "　数値地図 CD-ROM版　50mﾒｯｼｭ"_sj, LK_DEM_NUM50, 1},
                   {1089, "　数値地図 CD-ROM版　250mﾒｯｼｭ"_sj, LK_DEM_NUM250, 1},
                   {1090, "　数値地図 CD-ROM版　1kmﾒｯｼｭ"_sj, LK_DEM_NUM1KM, 1},
                   {1091, "　航空レーザ　LEM形式　0.5mﾒｯｼｭ"_sj, LK_DEM_LASER, 1},
                   {1092, "　GeoTIFFファイル （標高データ）"_sj, LK_DEM_TIFF, 1},
                   {1093, "　ASTER全球3次元地形データ （ASTER GDEM）"_sj, LK_DEM_ASTER, 1}},
                  {"ベクタ"_sj, "標高メッシュ"_sj}, doc, parent) {}

// Puts a bold heading into the outer layout where the base class makes a box. Returning `outer`
// means that CreateControls sees the buttons as standing in the main layout, so they are stacked
// and left-aligned like ungrouped ones. The heading texts are chosen here by group number and not
// read from m_groups, so a changed caption has to be changed here too.
QBoxLayout* CBakSaveMenuDlg::BeginGroup(int group, QBoxLayout* outer) {
  auto* heading = new QLabel(vn::ToQString(group == 0 ? "ベクタ"_sj : "標高メッシュ"_sj), this);
  QFont bold(QStringLiteral("ＭＳ Ｐゴシック"));
  bold.setPixelSize(12);
  bold.setBold(true);
  heading->setFont(bold);
  QPalette palette = heading->palette();
  palette.setColor(QPalette::WindowText, QColor(64, 64, 64));
  heading->setPalette(palette);
  // Registered under an id of its own, so the heading can be found like any other control.
  RegisterControl(group == 0 ? IDC_HEAD_VECTOR : IDC_HEAD_DEM, heading);
  outer->addWidget(heading);
  return outer;
}
