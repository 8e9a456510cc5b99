/*
 * Lists what is open of one background kind and closes what the user picks. FillList reads the
 * document and records what each row stands for: a folder path in m_paths or an object pointer in
 * m_rowData. OnCloseSelected turns the selected row numbers into those paths or pointers and calls
 * the document's close function for the kind. The pointers belong to the document, so the list is
 * filled again after each such close; row number and vector index must stay in step.
 */
#include "gui/background/BakAdminDlg.h"

#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "util/PathUtil.h"

namespace {

// Case-blind order of CP932 names: only single-byte letters fold, trail bytes of double-byte characters stay.
bool LessNameNoCase(const std::string& a, const std::string& b) {
  auto fold = [](const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
      const auto c = static_cast<unsigned char>(out[i]);
      // A lead byte takes its trail byte with it: "ア" is 0x83 0x41, and folding 0x41 as the letter
      // A would turn it into another character. A lead byte at the very end just ends the loop.
      if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
        ++i;
      } else {
        out[i] = static_cast<char>(std::tolower(c));
      }
    }
    return out;
  };
  return fold(a) < fold(b);
}

}  // namespace

// A null doc is allowed: the list stays empty and the handlers close nothing.
CBakAdminDlg::CBakAdminDlg(CPuxDoc* doc, int kind, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_nKind(kind) {}

CBakAdminDlg::~CBakAdminDlg() = default;

// Creates and registers the controls; their texts come in OnInitDialog and their places in
// resizeEvent, both of which find them by id.
void CBakAdminDlg::CreateControls() {
  auto* list = new QListWidget(this);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPixelSize(13);
  list->setFont(font);
  RegisterControl(IDC_LIST, list);
  auto* close = new QPushButton(this);
  RegisterControl(IDC_CLOSE, close);
  auto* closeAll = new QPushButton(this);
  RegisterControl(IDC_CLOSE_ALL, closeAll);
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });
  connect(close, &QPushButton::clicked, this, [this] { OnCloseSelected(); });
  connect(closeAll, &QPushButton::clicked, this, [this] { OnCloseAll(); });
  setMinimumSize(200, 100);
}

bool CBakAdminDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(GetLayerKindCaption(m_nKind)));
  SetDlgItemText(IDC_CLOSE, "閉じる"_sj);
  SetDlgItemText(IDC_CLOSE_ALL, "全て閉じる"_sj);
  resize(350, 350);
  FillList();
  return true;
}

void CBakAdminDlg::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  const int w = event->size().width();
  const int h = event->size().height();
  // At a width of 350 the list spans 4 to 268 and the buttons 272 to 347. The lower bound of 0
  // keeps a very small window from giving a negative size.
  if (QWidget* list = GetDlgItem(IDC_LIST)) list->setGeometry(4, 4, std::max(0, w - 86), std::max(0, h - 8));
  if (QWidget* b = GetDlgItem(IDC_CLOSE)) b->setGeometry(w - 78, 12, 75, 25);
  if (QWidget* b = GetDlgItem(IDC_CLOSE_ALL)) b->setGeometry(w - 78, 44, 75, 25);
}

void CBakAdminDlg::FillList() {
  auto* list = Item<QListWidget>(IDC_LIST);
  list->clear();
  // Both vectors are emptied with the list, or old entries would shift the row numbers.
  m_paths.clear();
  m_rowData.clear();
  std::vector<std::pair<std::string, const void*>> rows;
  if (m_pDoc) {
    const int k = m_nKind;
    if (k == LK_KKD || k == LK_SAL) {
      // One row per folder: the layers read from one folder close together.
      const LayerList& layers = k == LK_KKD ? m_pDoc->KkdLayers() : m_pDoc->SalLayers();
      // Walks backwards, so the last layer of the document's list becomes the top row.
      for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const std::string& path = (*it)->GetPathName();
        if (std::any_of(m_paths.begin(), m_paths.end(),
                        [&](const std::string& p) { return EqualNoCaseSjis(p, path); })) {
          continue;
        }
        // Added together with the row, so that m_paths[i] is the folder of row i.
        m_paths.push_back(path);
        rows.emplace_back(GetFileBaseName(path.c_str()), nullptr);
      }
    } else if (k == LK_BKL || k == LK_DXF || (k >= LK_SHP_LATLON && k <= LK_SHP_UTM)) {
      const LayerList& layers = k == LK_BKL ? m_pDoc->BklLayers() : k == LK_DXF ? m_pDoc->DxfLayers() : *m_pDoc->ShpLayers(k);
      for (auto it = layers.rbegin(); it != layers.rend(); ++it) rows.emplace_back((*it)->GetName(), *it);
    } else if (k == LK_DM) {
      if (const Dm* dm = m_pDoc->GetDmSet()) {
        std::vector<std::pair<std::string, PuxData*>> files;
        dm->FillListBox(files);
        for (const auto& [name, file] : files) rows.emplace_back(name, file);
      }
    } else if (k == LK_KBN || k == LK_KBN2500 || k == LK_KBN25000) {
      if (const Kbn* set = m_pDoc->GetKbnSet(k)) {
        for (const auto& layer : set->GetLayers()) rows.emplace_back(layer->GetName(), layer.get());
      }
    } else if (k == LK_DEM_ASTER || k == LK_DEM_TIFF) {
      // Meshes carry no name of their own: each row tells its extent.
      if (const GsiDem* dem = m_pDoc->GetDemHandler(k)) {
        for (const auto& mesh : dem->GetMeshes()) {
          const MapRect& e = mesh->GetExtent();
          // Lower left corner, then upper right, as in "139.000000, 35.000000 - 140.000000,
          // 36.000000".
          char text[128];
          std::snprintf(text, sizeof text, "%.6f, %.6f - %.6f, %.6f", e.xmin, e.ymin, e.xmax, e.ymax);
          rows.emplace_back(text, mesh.get());
        }
      }
    } else if (LayerList* images = m_pDoc->ImageLayers(k); images && k != 55 && k != 56 && k != 57) {
      // 55 to 57 are ways of opening an image that is then kept as kind 54, so they list nothing
      // here.
      for (auto it = images->rbegin(); it != images->rend(); ++it) {
        if (k == LK_IMG_KML) {
          rows.emplace_back("[" + (*it)->GetName() + "]  [" + (*it)->GetPathName() + "]", *it);
        } else {
          rows.emplace_back((*it)->GetName(), *it);
        }
      }
      // Image series are looked up by sheet name.
      if (k == LK_IMG_JMC || k == LK_IMG_GSI || k == LK_IMG_GSI2) {
        // Sorts text and pointer as pairs, before they are split between the list and m_rowData,
        // so each name keeps its layer. Equal names stay in the reversed order from above.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return LessNameNoCase(a.first, b.first); });
      }
    }
  }
  // The list scrolls sideways to its widest row by itself.
  for (const auto& [text, data] : rows) {
    list->addItem(vn::ToQString(text));
    // Kinds listed by folder store null here and are closed through m_paths instead.
    m_rowData.push_back(data);
  }
  // A fresh list has no selection, so the button waits for OnSelChange.
  EnableDlgItem(IDC_CLOSE, false);
  EnableDlgItem(IDC_CLOSE_ALL, !rows.empty());
}

// Also runs when the selection becomes empty, so the button can be on with nothing selected;
// OnCloseSelected returns early in that case.
void CBakAdminDlg::OnSelChange() { EnableDlgItem(IDC_CLOSE, true); }

void CBakAdminDlg::OnCloseSelected() {
  auto* list = Item<QListWidget>(IDC_LIST);
  // Row numbers are gathered before anything closes, while they still match the vectors.
  std::vector<int> selected;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) selected.push_back(i);
  }
  if (selected.empty() || !m_pDoc) return;
  const int k = m_nKind;
  if (k == LK_KKD || k == LK_SAL) {
    std::vector<std::string> paths;
    for (int i : selected) paths.push_back(m_paths[static_cast<size_t>(i)]);
    m_pDoc->CloseVectorLayerFiles(k, paths);
  } else if (k == LK_DEM_ASTER || k == LK_DEM_TIFF) {
    std::vector<const GsiDemMesh*> meshes;
    // The static type is lost in m_rowData; the kind alone tells that these rows hold meshes, so
    // this test must match the branch that filled them.
    for (int i : selected) meshes.push_back(static_cast<const GsiDemMesh*>(m_rowData[static_cast<size_t>(i)]));
    m_pDoc->CloseDemMeshes(k, meshes);
  } else {
    std::vector<PuxData*> layers;
    for (int i : selected) {
      layers.push_back(const_cast<PuxData*>(static_cast<const PuxData*>(m_rowData[static_cast<size_t>(i)])));
    }
    // The ranges rely on the numeric order of the LK_ values. A kind in neither group closes
    // nothing.
    const bool vector = k == LK_BKL || (k >= LK_SHP_LATLON && k <= LK_DXF) || (k >= LK_KBN && k <= LK_KBN25000);
    const bool raster = (k >= LK_IMG_JMC && k <= LK_IMG_MAP) || k == LK_IMG_KML;
    if (vector) m_pDoc->CloseVectorLayers(k, layers);
    if (raster) m_pDoc->CloseRasterLayers(k, layers);
  }
  // The closed rows' pointers must not be used again, and the refill also turns both buttons off
  // once nothing is left.
  FillList();
}

void CBakAdminDlg::OnCloseAll() {
  auto* list = Item<QListWidget>(IDC_LIST);
  list->selectAll();
  // Paints at once instead of waiting for the event loop, so the full selection shows while the
  // document is closing.
  list->repaint();
  if (m_pDoc) m_pDoc->CloseBackgroundKind(m_nKind);
  EndDialog(vn::IDOK);
}

std::vector<std::string> CBakAdminDlg::RowTexts() const {
  std::vector<std::string> out;
  auto* list = Item<QListWidget>(IDC_LIST);
  // Gives an empty result when the list control does not exist yet.
  for (int i = 0; list && i < list->count(); ++i) out.push_back(vn::FromQString(list->item(i)->text()));
  return out;
}

void CBakAdminDlg::SelectRow(int row, bool selected) {
  auto* list = Item<QListWidget>(IDC_LIST);
  // Row numbers outside the list are ignored.
  if (list && row >= 0 && row < list->count()) list->item(row)->setSelected(selected);
}
