/*
 * Keeps a grid of one line's vertices and turns typed cells into vertex moves. Create builds the
 * controls; Refresh then copies the vertices into m_vertices and, in plane mode, converts that
 * copy in place, so cell texts, markers and edits read the units on show. A point leaving the
 * window therefore goes back to degrees first and on to Mercator if the layer uses it. An edit
 * goes to the document and not into the copy, so the grid shows it after the next Refresh.
 */
#include "attributes/lists/CoordListDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"
#include "document/CoordUi.h"
#include "document/PuxDoc.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "platform/CLocaleNumber.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "view/PuxDraw.h"

namespace {

// The list holds degrees while the projection works in radians: 90 degrees become about 1.5708.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Both directions of conversion build their projection here, so a point taken to the plane and
// back meets the same datum and zone. Setup comes last, after the values it works from.
ProjGK PlaneProjection(int zone) {
  ProjGK gk;
  gk.SetDatum("GRS80");
  gk.SetPlaneZone(zone);
  gk.Setup();
  return gk;
}

}  // namespace

CCoordListDlg::CCoordListDlg(CPuxDoc* doc, PuxData* layer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_pLayer(layer) {
  setWindowFlag(Qt::Tool);
}

CCoordListDlg::~CCoordListDlg() {
  // The guarded pointer is null once the editor has been destroyed, so Detach is called on a live
  // editor only.
  if (m_editor) m_editor->Detach();
}

void CCoordListDlg::Create() {
  // The flag is set before the work, so a repeated call returns at once and adds no second set of
  // controls or columns. CreateControls must run first, as OnInitDialog uses m_grid without a
  // test.
  if (m_bCreated) return;
  m_bCreated = true;
  CreateControls();
  OnInitDialog();
}

void CCoordListDlg::CreateControls() {
  m_grid = new GridListCtrl(this);
  m_grid->SetControlId(IDC_LIST);
  m_grid->SetNotifyHandler([this](vn::ListNotify& n) { return OnListNotify(n); });
  // Paging and moving up and down act in the list; other keys only while a cell is edited.
  m_grid->SetUnhandledKeyFilter([this](int key, Qt::KeyboardModifiers) {
    if (m_editor) return false;
    return key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Up && key != Qt::Key_Down &&
           key != Qt::Key_Escape;
  });
  RegisterControl(IDC_LIST, m_grid);
  auto* plane = new QCheckBox(vn::ToQString("平面直角座標値で入力"_sj), this);
  RegisterControl(IDC_PLANE, plane);
  connect(plane, &QCheckBox::clicked, this, [this] { OnPlaneClicked(); });
  RegisterControl(IDC_ZONE, new QLabel(vn::ToQString("系番号："_sj), this));
  setMinimumSize(300, 180);
}

bool CCoordListDlg::OnInitDialog() {
  setWindowIcon(QApplication::windowIcon());
  char caption[300];
  std::snprintf(caption, sizeof caption, "%s %s", m_pLayer ? m_pLayer->GetName().c_str() : "", "座標値"_sj);
  setWindowTitle(vn::ToQString(caption));
  m_grid->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_HEADERDRAGDROP | vn::LVS_EX_GRIDLINES);
  m_grid->InsertColumn(0, "#", vn::LVCFMT_RIGHT, 30);
  m_grid->InsertColumn(1, "経度"_sj, vn::LVCFMT_RIGHT, 130);
  m_grid->InsertColumn(2, "緯度"_sj, vn::LVCFMT_RIGHT, 130);
  m_columns = 3;
  m_grid->SetTextSource([this](int row, int column) { return CellText(row, column); });
  if (QItemSelectionModel* selection = m_grid->selectionModel()) {
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { ShowSelectedMarkers(); });
  }
  move(pos().x(), pos().y() + 50);
  resize(340, 400);
  LayOut(width(), height());
  return true;
}

std::string CCoordListDlg::CellText(int row, int column) const {
  // m_rowCount, not the size of m_vertices, says what is listed: Refresh can set it to 0 and leave
  // the former vertices in the vector.
  if (row < 0 || row >= m_rowCount || row >= static_cast<int>(m_vertices.size())) return {};
  const LineVertexEntry& v = m_vertices[static_cast<std::size_t>(row)];
  char text[64];
  if (column == 0) {
    std::snprintf(text, sizeof text, "%d", v.index);
  } else {
    // EndCellEdit compares a typed value with these same formats, so a change of decimals has to
    // be made in both places.
    std::snprintf(text, sizeof text, m_plane ? "%.4f" : "%.12f", column == 1 ? v.x : v.y);
  }
  return text;
}

void CCoordListDlg::Refresh() {
  if (!m_grid) return;
  // An open editor belongs to a row that is about to be replaced, so it is closed first.
  CloseEditor();
  m_rowCount = 0;
  // Both tests must hold: exactly one selected feature, and a line number above 0 for it.
  // Otherwise the count stays 0 and the plane box is disabled below.
  if (m_pLayer && m_pLayer->CountSelected(0) == 1) {
    std::vector<LineVertexEntry> vertices;
    const int line = m_pLayer->GetSelectedLineVertices(vertices);
    if (line > 0) {
      m_vertices = std::move(vertices);
      m_line = line;
      m_rowCount = static_cast<int>(m_vertices.size());
    }
  }
  if (m_plane) {
    const ProjGK gk = PlaneProjection(m_zone);
    for (LineVertexEntry& v : m_vertices) {
      const GeoPoint xy = gk.LonLatToXY(v.x * kRadiansPerDegree, v.y * kRadiansPerDegree);
      v.x = xy.x;
      v.y = xy.y;
    }
  }
  m_grid->SetItemCount(m_rowCount);
  if (QItemSelectionModel* selection = m_grid->selectionModel()) {
    // Clearing the selection would otherwise run ShowSelectedMarkers in the middle of the reload.
    // The view misses the signal as well, so the markers are cleared and the viewport is repainted
    // explicitly below.
    const QSignalBlocker block(selection);
    selection->clear();
  }
  if (m_pLayer && m_pLayer->GetDrawer()) m_pLayer->GetDrawer()->ClearMarkers();
  if (m_rowCount > 0) m_grid->RedrawItems(0, m_rowCount - 1);
  m_grid->viewport()->update();
  EnableDlgItem(IDC_PLANE, m_rowCount > 0);
}

GeoPoint CCoordListDlg::ToLonLat(const GeoPoint& plane) const {
  const ProjGK gk = PlaneProjection(m_zone);
  const GeoPoint radians = gk.XYToLonLat(plane);
  return GeoPoint{radians.x / kRadiansPerDegree, radians.y / kRadiansPerDegree};
}

void CCoordListDlg::ShowSelectedMarkers() {
  PuxDraw* drawer = m_pLayer ? m_pLayer->GetDrawer() : nullptr;
  if (!drawer || !m_grid) return;
  std::vector<MapPoint> points;
  // The walk starts before the first row and ends when no further selected row is found; the bound
  // keeps the index inside the listed vertices.
  for (int row = m_grid->GetNextItem(-1, vn::LVNI_SELECTED); row >= 0 && row < m_rowCount;
       row = m_grid->GetNextItem(row, vn::LVNI_SELECTED)) {
    const LineVertexEntry& v = m_vertices[static_cast<std::size_t>(row)];
    GeoPoint p{v.x, v.y};
    if (m_plane) p = ToLonLat(p);
    // The conversion expects degrees, so plane values must have been turned back by now.
    if (m_pLayer->GetCoordSystem() == COORD_MERCATOR) LonLatToMercator(p);
    points.push_back(MapPoint{p.x, p.y});
  }
  // The old markers go even when no row is selected, so deselecting the last row also empties the
  // map of them.
  drawer->ClearMarkers();
  if (!points.empty()) drawer->ShowMarkers(points);
}

bool CCoordListDlg::SetPlaneMode(bool on) {
  CheckDlgButton(IDC_PLANE, on);
  // The click handler is called directly and unticks the box when no zone is chosen, so comparing
  // the box with the wish tells whether the switch took place.
  OnPlaneClicked();
  return IsDlgButtonChecked(IDC_PLANE) == on;
}

void CCoordListDlg::OnPlaneClicked() {
  const bool on = IsDlgButtonChecked(IDC_PLANE);
  if (on) {
    bool following = false;
    const int zone = CoordUi::Get().AskFileZone("座標値入力"_sj, false, following, this);
    // An answer outside the zones 1 to 19 counts as a cancel: the box is unticked and the list
    // stays as it was.
    if (zone < 1 || zone > 19) {
      CheckDlgButton(IDC_PLANE, false);
      return;
    }
    m_zone = zone;
    char label[64];
    std::snprintf(label, sizeof label, "%s%d", "系番号："_sj, zone);
    SetDlgItemText(IDC_ZONE, label);
  }
  // Set before the two calls below, which both read it. Refresh takes the vertices from the layer
  // again, so switching back to degrees brings no rounding from the projection.
  m_plane = on ? 1 : 0;
  SetHeaders();
  Refresh();
}

void CCoordListDlg::SetHeaders() {
  auto* model = m_grid ? m_grid->model() : nullptr;
  if (!model) return;
  model->setHeaderData(1, Qt::Horizontal, vn::ToQString(m_plane ? "X座標"_sj : "経度"_sj));
  model->setHeaderData(2, Qt::Horizontal, vn::ToQString(m_plane ? "Y座標"_sj : "緯度"_sj));
}

void CCoordListDlg::CloseEditor() { CloseCellEditor(m_editor); }

void CCoordListDlg::EndCellEdit(int row, int column, const std::string& text) {
  if ((column != 1 && column != 2) || row < 0 || row >= m_rowCount) return;
  // A copy, so the list keeps the former value whether or not the document moves the vertex.
  LineVertexEntry v = m_vertices[static_cast<std::size_t>(row)];
  const double typed = vn::StrtodC(text.c_str());
  double& value = column == 1 ? v.x : v.y;
  // The value as shown: typing it back is no change.
  char shown[64];
  std::snprintf(shown, sizeof shown, m_plane ? "%.4f" : "%.12f", value);
  // A plane value of 1234.56789 is shown as 1234.5679. Leaving that text unchanged must not move
  // the vertex by 0.00001, so the comparison is with the shown text and not with the full value.
  if (typed == vn::StrtodC(shown)) return;
  value = typed;
  GeoPoint p{v.x, v.y};
  if (m_plane) p = ToLonLat(p);
  // Rows exist only when Refresh found a layer, so the row check above also covers this use of
  // m_pLayer.
  if (m_pLayer->GetCoordSystem() == COORD_MERCATOR) LonLatToMercator(p);
  // The document moves vertices of the edit layer only.
  if (!m_pDoc || m_pDoc->GetEditLayer() != m_pLayer) return;
  // The vertex is named by its own index from the layer, not by its row in the grid.
  m_pDoc->MoveInterpolationPoint(0, MapPoint{p.x, p.y}, m_line, v.index);
}

int CCoordListDlg::OnListNotify(vn::ListNotify& n) {
  if (n.code == vn::NM_CLICK) {
    // Clicking a row that is already selected changes no selection and sends no selectionChanged,
    // so the markers are set again here.
    ShowSelectedMarkers();
    return 0;
  }
  if (n.code == vn::LVN_BEGINLABELEDIT) {
    if (!m_pLayer || m_pLayer->IsReadOnly() || n.subItem == 0) return 1;
    OpenCellEditor(m_grid, m_editor, n.item, n.subItem, n.text);
    // The answer 1 refuses the list's own label edit; the cell editor opened above takes its
    // place. Column 0 and read-only layers get no editor at all.
    return 1;
  }
  if (n.code == vn::LVN_ENDLABELEDIT) {
    // Noted before CloseEditor, which ends the editor. An end notice that arrives with no editor
    // open must not move a vertex.
    const bool open = m_editor != nullptr;
    CloseEditor();
    if (open && n.hasText) EndCellEdit(n.item, n.subItem, n.text);
    return 0;
  }
  return 0;
}

void CCoordListDlg::keyPressEvent(QKeyEvent* e) {
  // Escape drops the selection and empties the list but leaves the window open; the key is not
  // passed to the base class.
  if (e->key() == Qt::Key_Escape) {
    if (m_pLayer) m_pLayer->DeselectAllAndRedraw();
    m_vertices.clear();
    m_rowCount = 0;
    if (m_grid) m_grid->SetItemCount(0);
    EnableDlgItem(IDC_PLANE, false);
    e->accept();
    return;
  }
  // Other keys do nothing in the window itself.
  e->accept();
}

void CCoordListDlg::resizeEvent(QResizeEvent* e) {
  vn::CDialog::resizeEvent(e);
  LayOut(e->size().width(), e->size().height());
}

void CCoordListDlg::LayOut(int cx, int cy) {
  if (!m_grid) return;
  // At 340 by 400 the grid is 332 by 364 and ends at 368, with the box below it at 375.
  m_grid->setGeometry(4, 4, cx - 8, cy - 36);
  if (QWidget* plane = GetDlgItem(IDC_PLANE)) plane->setGeometry(8, cy - 25, 150, 20);
  if (QWidget* zone = GetDlgItem(IDC_ZONE)) zone->setGeometry(160, cy - 22, 70, 20);
}

void CCoordListDlg::closeEvent(QCloseEvent* e) {
  if (m_pLayer && m_pLayer->GetDrawer()) m_pLayer->GetDrawer()->ClearMarkers();
  // The close is refused and the window hidden, so its controls and column layout are kept for the
  // next time. The markers are removed first, as they would otherwise stay on the map.
  e->ignore();
  hide();
}

std::string CCoordListDlg::FormatLayout(const RECT& rect) const {
  char head[128];
  std::snprintf(head, sizeof head, "%d,%d,%d,%d,%d,%d,", isVisible() ? 1 : 0, static_cast<int>(rect.left),
                static_cast<int>(rect.top), static_cast<int>(rect.right), static_cast<int>(rect.bottom), m_columns);
  std::string out = head;
  // Each width brings a comma after it and each order entry one before it, so the zeros between
  // need none. Three columns can give "1,10,20,350,420,3,30,130,130,0,0,0,0,0,1,2".
  for (int i = 0; i < m_columns; ++i) out += std::to_string(m_grid ? m_grid->GetColumnWidth(i) : 0) + ",";
  out += "0,0,0,0";
  for (int i = 0; i < m_columns; ++i) out += "," + std::to_string(m_grid ? m_grid->OrderToIndex(i) : i);
  return out;
}

bool CCoordListDlg::WriteLayout(FILE* f, const RECT& rect) const {
  const std::string line = "CoordListWnd=" + FormatLayout(rect) + "\r\n";
  return f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
}

void CCoordListDlg::ApplyColumnLayout(const std::vector<int>& widths, const std::vector<int>& order) {
  if (!m_grid) return;
  m_grid->setUpdatesEnabled(false);
  // Surplus widths are ignored, and columns without a width in the list keep the one they have.
  const int n = std::min<int>(m_columns, static_cast<int>(widths.size()));
  for (int i = 0; i < n; ++i) m_grid->SetColumnWidth(i, widths[static_cast<std::size_t>(i)]);
  if (!order.empty()) m_grid->SetColumnOrder(order);
  m_grid->setUpdatesEnabled(true);
}
