/*
 * Builds two pages of link labels from constant tables, one for downloads and one for terms of
 * use. AddLink creates and registers a label under its row's id, and SetWebLinks later finds it by
 * that id and gives it its address and colours, so creation has to come first. The download page
 * does both steps in its constructor and hides instead of closing. Its one push button hands over
 * to the document's tile download.
 */
#include "links/WebDownLoadDlg.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

#include "controls/HrefStatic.h"
#include "document/PuxDoc.h"
#include "links/WebLinks.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// CreateControls picks these rows by position: 0 for vector maps, 1 and 2 for elevation, 3 to 5
// for shapefiles, 6 for CSV, 7 for the census. A row inserted in the middle would shift the later
// links into other groups. The ids start at 1181 because the captions on the same page use 1171 to
// 1178.
constexpr WebLinkRow kDownloadLinks[] = {
    {1181, "国土地理院　基盤地図情報　基本項目", WebSite::Gsi, "/kiban/index.html"},
    {1182, "国土地理院　基盤地図情報　数値標高モデル", WebSite::Gsi, "/kiban/index.html"},
    {1183, "ASTER全球3次元地形データ（ASTER GDEM）", WebSite::AsterGdem, "/ersdac/GDEM/J/index.html"},
    {1184, "環境省　生物多様性センター　自然環境調査Web-GIS", WebSite::BiodicGis, "/webgis/"},
    {1185, "国土交通省　国土数値情報", WebSite::LandInfo, "/ksj/index.html"},
    {1186, "国土交通省　国土調査（土地分類調査・水調査）", WebSite::LandInfo,
     "/kokjo/inspect/landclassification/download.html"},
    {1187, "東京大学　CSVアドレスマッチングサービス", WebSite::Geocoding, "/geocode-cgi/geocode.cgi?action=start"},
    {1188, "総務省統計局　統計地理情報システム", WebSite::Statistics, "/gis"},
};

// These ids equal the caption ids of the download page. That causes no clash, because controls are
// registered per page. The table order is the order on screen.
constexpr WebLinkRow kNoteLinks[] = {
    {1171, "国土地理院　基盤地図情報", WebSite::Gsi, "/kiban/faq.html"},
    {1172, "国土地理院　地理院地図", WebSite::Gsi, "/kikakuchousei/kikakuchousei40182.html"},
    {1173, "国土交通省　国土数値情報", WebSite::LandInfo, "/ksj/other/agreement.html"},
    {1174, "国土交通省　国土調査（土地分類調査・水調査）", WebSite::LandInfo, "/ksj/other/agreement.html"},
    {1175, "環境省　生物多様性センター　自然環境調査Web-GIS", WebSite::Biodic, "/copyright/index.html"},
    {1176, "東京大学　CSVアドレスマッチングサービス", WebSite::Geocoding, "/"},
    {1177, "総務省統計局　統計地理情報システム", WebSite::Statistics, "/terms-of-use"},
    {1178, "ASTER全球3次元地形データ（ASTER GDEM）", WebSite::AsterGdem, "/ersdac/GDEM/J/3.html"},
};

// A COLORREF as a Qt colour value.
QRgb ToRgb(unsigned c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The label gets the page as its Qt parent, which deletes it with the page. It has no target yet;
// SetWebLinks fills that in.
CHrefStatic* AddLink(vn::CDialog& page, QLayout* layout, const WebLinkRow& row) {
  auto* link = new CHrefStatic(&page);
  link->setText(QString::fromUtf8(row.label));
  page.RegisterControl(row.id, link);
  layout->addWidget(link);
  return link;
}

}  // namespace

void SetWebLinks(vn::CDialog& page, const WebLinkRow* rows, int count) {
  for (int i = 0; i < count; ++i) {
    auto* link = page.Item<CHrefStatic>(rows[i].id);
    // A row whose id has no link label on this page is skipped, and the remaining rows are still
    // filled.
    if (!link) continue;
    // The address is built at this moment, so a host changed in the profile later shows up after
    // the next call of this function.
    const std::string url = WebLinkUrl(rows[i].site, rows[i].path);
    link->m_link = url;
    link->SetToolTip(url);
    link->SetColors(ToRgb(kWebLinkColour), ToRgb(kWebLinkHoverColour));
  }
}

// ---- The download page -----------------------------------------------------------------------------------

CWebDownLoadDlg::CWebDownLoadDlg(CPuxDoc& doc, QWidget* parent) : ToolDialog(IDD, parent), m_doc(doc) {
  setWindowFlags(windowFlags() | Qt::Tool);
  // Both steps are called here directly, and in this order, since OnInitDialog looks up the labels
  // that CreateControls registers.
  CreateControls();
  OnInitDialog();
}

CWebDownLoadDlg::~CWebDownLoadDlg() = default;

void CWebDownLoadDlg::CreateControls() {
  setWindowTitle(QString::fromUtf8("背景地図や各種データのダウンロード"));
  auto* layout = new QVBoxLayout(this);
  // Captions 1171-1178 and the links under them.
  const auto group = [this](QLayout* into, int id, const char* caption) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), this);
    box->setStyleSheet(QStringLiteral("QGroupBox { color: #C04040; }"));
    RegisterControl(id, box);
    into->addWidget(box);
    // Returning the inner layout lets a group hold further groups: caption 1171 contains 1173,
    // 1174 and 1175.
    auto* inner = new QVBoxLayout(box);
    return inner;
  };
  QVBoxLayout* maps = group(layout, 1171, "背景地図");
  QVBoxLayout* vector = group(maps, 1173, "ベクタ");
  AddLink(*this, vector, kDownloadLinks[0]);
  QVBoxLayout* raster = group(maps, 1174, "ラスタ（地図画像）");
  auto* gsimap = new QPushButton(QString::fromUtf8(" 国土地理院　地理院地図"), this);
  RegisterControl(IDC_GSIMAP, gsimap);
  raster->addWidget(gsimap);
  QVBoxLayout* dem = group(maps, 1175, "標高メッシュ");
  AddLink(*this, dem, kDownloadLinks[1]);
  AddLink(*this, dem, kDownloadLinks[2]);
  QVBoxLayout* data = group(layout, 1172, "各種データ");
  QVBoxLayout* shp = group(data, 1176, "シェープファイル（経緯度座標系）");
  for (int i = 3; i <= 5; ++i) AddLink(*this, shp, kDownloadLinks[i]);
  QVBoxLayout* csv = group(data, 1177, "CSVファイル");
  AddLink(*this, csv, kDownloadLinks[6]);
  QVBoxLayout* census = group(data, 1178, "国勢調査、事業所・企業統計調査データ");
  AddLink(*this, census, kDownloadLinks[7]);
  connect(gsimap, &QPushButton::clicked, this, [this] { OnGsimap(); });
}

bool CWebDownLoadDlg::OnInitDialog() {
  adjustSize();
  const QPoint cursor = QCursor::pos();
  // Opens around the mouse: a cursor at (500, 300) puts the window at (300, 290).
  move(cursor.x() - 200, cursor.y() - 10);
  SetWebLinks(*this, kDownloadLinks, static_cast<int>(std::size(kDownloadLinks)));
  return false;
}

void CWebDownLoadDlg::closeEvent(QCloseEvent* event) {
  // Made once: closing only hides it.
  event->ignore();
  hide();
}

void CWebDownLoadDlg::OnGsimap() {
  // The page is hidden before the document takes over, so it does not stay in front of what the
  // download shows. The window object is kept.
  hide();
  m_doc.StartGsiDownload();
}

// ---- The terms-of-use page -------------------------------------------------------------------------------

CWebNoteDlg::CWebNoteDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

CWebNoteDlg::~CWebNoteDlg() = default;

void CWebNoteDlg::CreateControls() {
  setWindowTitle(QString::fromUtf8("ダウンロードデータの使用上の注意"));
  auto* layout = new QVBoxLayout(this);
  auto* notice = new QLabel(QString::fromUtf8(
                                "ダウンロードしたデータを使用する前に、各サイトの利用規約を必ずお読み下さい。"),
                            this);
  notice->setWordWrap(true);
  layout->addWidget(notice);
  for (const WebLinkRow& row : kNoteLinks) AddLink(*this, layout, row);
  layout->addWidget(CreateOkCancelButtons("OK"));
}

bool CWebNoteDlg::OnInitDialog() {
  SetWebLinks(*this, kNoteLinks, static_cast<int>(std::size(kNoteLinks)));
  return true;
}
