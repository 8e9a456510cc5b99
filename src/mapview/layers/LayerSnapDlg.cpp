/*
 * Edits the snap modes of the user layers and the background vectors in two lists of the same
 * build. For each list m_rows runs parallel to the control's rows and says whether a row stands
 * for a layer or for a data kind. A mode is 0 when the box is off; otherwise it is read back from
 * the text of the mode cell. Ticks and mode choices both end in StoreMode, which writes to the
 * layer or to the document's display record. m_notify is off while the code changes rows itself,
 * so that filling a list does not store anything.
 */
#include "mapview/layers/LayerSnapDlg.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "controls/lists/ComboListCtrl.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/PuxDoc.h"
#include "layer/DrawOrderEntry.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/FontFace.h"
#include "view/track/GeomKind.h"

namespace {

// Built once on first use. This text is both what the cell shows and what ModeOfText compares
// with, so cells must be filled from here.
const std::string& VertexText() {
  static const std::string text = "頂点"_sj;
  return text;
}
const std::string& VertexSegmentText() {
  static const std::string text = "頂点と線分"_sj;
  return text;
}

// Turns a mode cell back into a number: the vertex text gives 1, and anything else gives 3. It
// never gives 0, which comes from the check box alone.
int ModeOfText(const std::string& text) { return text == VertexText() ? 1 : 3; }

bool IsGroupLayer(const PuxData& layer) {
  // The range test relies on the group kinds lying next to each other between these two constants.
  return layer.IsGroup() || (layer.GetKind() >= LK_GROUP_USER && layer.GetKind() <= LK_GROUP_IMGMAP);
}

QFont SnapLabelFont() {
  LOGFONT lf;
  // A negative height asks for the character height, without the internal leading of the cell.
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  const std::string face = "ＭＳ Ｐゴシック"_sj;
  // The extra one takes the terminator along when the name fits; the cap leaves the last byte of
  // the field untouched.
  std::copy_n(face.c_str(), std::min<std::size_t>(face.size() + 1, sizeof(lf.lfFaceName) - 1), lf.lfFaceName);
  QFont font;
  vn::LogFontToQFont(lf, font);
  return font;
}

}  // namespace

CLayerSnapDlg::CLayerSnapDlg(CPuxView& view, QWidget* parent) : ToolDialog(IDD, parent), m_view(view) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(vn::ToQString("スナップレイヤの設定"_sj));
  setMinimumSize(200, 250);
  const char* labels[2] = {"ユーザレイヤ"_sj, "背景地図（ベクタ）"_sj};
  const int labelIds[2] = {IDC_USER_LABEL, IDC_BACK_LABEL};
  const int listIds[2] = {IDC_USER_LIST, IDC_BACK_LIST};
  const QFont font = SnapLabelFont();
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel(vn::ToQString(labels[i]), this);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(64, 64, 64));
    label->setPalette(pal);
    m_labels[i] = label;
    RegisterControl(labelIds[i], label);

    auto* list = new CComboListCtrl(this);
    list->SetControlId(listIds[i]);
    list->SetIdentifier(i + 1);
    list->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_CHECKBOXES | vn::LVS_EX_GRIDLINES);
    list->InsertColumn(0, "レイヤ"_sj, vn::LVCFMT_LEFT, 120);
    list->InsertColumn(1, "モード"_sj, vn::LVCFMT_LEFT, 80);
    list->SetComboColumn(1, true);
    // List numbers start at 1 and the arrays at 0. The handler outlives the loop, so it captures
    // this copy by value.
    const int number = i + 1;
    list->SetNotifyHandler([this, number](vn::ListNotify& n) {
      if (n.code == vn::LVN_ITEMCHANGED) OnCheckChanged(number, n.item);
      return 0;
    });
    // The slot writes into a vector the emitter passed by pointer, so it has to run before the
    // emit returns; a queued connection would fill it too late.
    connect(list, &CComboListCtrl::ChoicesRequested, this,
            [this](int identifier, int column, int row, std::vector<std::string>* choices) {
              *choices = ModeChoices(identifier, column, row);
            });
    connect(list, &CComboListCtrl::CellChanged, this, [this](int row, int identifier) { OnModeChosen(row, identifier); });
    m_lists[i] = list;
    RegisterControl(listIds[i], list);
  }
  const QPoint at = QCursor::pos() + QPoint(50, -50);
  setGeometry(at.x(), at.y(), 230, 350);
  Refresh();
}

CLayerSnapDlg::~CLayerSnapDlg() = default;

CComboListCtrl* CLayerSnapDlg::List(int list) const {
  return list == kUserList ? m_lists[0] : list == kBackList ? m_lists[1] : nullptr;
}

// Checks both the list number and the row, so the other row lookups can pass on whatever they get.
// The pointer holds only until the list is refilled.
const CLayerSnapDlg::Row* CLayerSnapDlg::RowAt(int list, int row) const {
  if (list != kUserList && list != kBackList) return nullptr;
  const std::vector<Row>& rows = m_rows[list - 1];
  return row >= 0 && row < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(row)] : nullptr;
}

PuxData* CLayerSnapDlg::RowLayer(int list, int row) const {
  const Row* r = RowAt(list, row);
  return r ? r->layer : nullptr;
}

int CLayerSnapDlg::RowKind(int list, int row) const {
  const Row* r = RowAt(list, row);
  return r ? r->kind : 0;
}

// ---- Filling -------------------------------------------------------------------------------------------------

void CLayerSnapDlg::Refresh() {
  // Inserting and checking rows raises item changes, which OnCheckChanged would otherwise store as
  // if the user had made them.
  m_notify = false;
  FillUserList();
  FillBackList();
  m_notify = true;
  // Comes after the fills because the split between the lists depends on their row counts.
  Arrange(width(), height());
}

// Appends to m_rows and to the control together, so both use the same index. Mode 3 gives a ticked
// row with the segment text and mode 1 a ticked row with the vertex text. Mode 0 gives an unticked
// row with the vertex text, so ticking it as it stands stores 1.
void CLayerSnapDlg::AddRow(int list, const Row& row, const std::string& name, int mode) {
  CComboListCtrl* ctrl = List(list);
  const int index = ctrl->GetItemCount();
  m_rows[list - 1].push_back(row);
  ctrl->InsertItem(index, name);
  ctrl->SetItemText(index, 1, mode == 3 ? VertexSegmentText() : VertexText());
  ctrl->SetItemData(index, row.layer);
  ctrl->SetCheck(index, mode != 0);
}

// The stored modes, not GetEditModeFlags: that answers 0 while 無変換 suspends snapping, and the window
// would show and then store that pause as the user's choice.
void CLayerSnapDlg::FillUserList() {
  m_lists[0]->DeleteAllItems();
  m_rows[0].clear();
  LayerList& layers = m_view.GetDocument().UserLayers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    PuxData* layer = *it;
    // Text layers get no row here; the background list makes no such exception.
    if (IsGroupLayer(*layer) || layer->GetGeomType() == GEOM_TEXT) continue;
    AddRow(kUserList, {layer, 0}, layer->GetName(), layer->GetSnapFlags());
  }
}

void CLayerSnapDlg::FillBackList() {
  m_lists[1]->DeleteAllItems();
  m_rows[1].clear();
  CPuxDoc& doc = m_view.GetDocument();
  const BackgroundDisplayFlags& flags = doc.DisplayFlags();
  DrawOrderList& order = doc.VectorOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    // An entry of the draw order is either a data kind or a layer. Two kinds get a row, with a
    // null layer and the kind as its mark; the others are passed over.
    if (it->IsKind()) {
      if (it->GetKind() == LK_KKD) {
        AddRow(kBackList, {nullptr, LK_KKD}, "数値地図2500（空間データ基盤）"_sj, flags.GetSnapModeKkd());
      } else if (it->GetKind() == LK_SAL) {
        AddRow(kBackList, {nullptr, LK_SAL}, "数値地図25000（空間データ基盤）"_sj, flags.GetSnapModeSal());
      }
      continue;
    }
    PuxData* layer = it->GetLayer();
    if (!layer || IsGroupLayer(*layer)) continue;
    AddRow(kBackList, {layer, 0}, layer->GetName(), layer->GetSnapFlags());
  }
}

// ---- Arrangement ---------------------------------------------------------------------------------------------

void CLayerSnapDlg::Arrange(int width, int height) {
  // Shares the height by row count. Limiting each count to 1 to 20 keeps room for an empty list,
  // stops a long one from crowding out the other, and keeps the divisor above zero. With 5 and 15
  // rows and a height of 350, g is 264 / 20 = 13.2, so the lists get 66 + 20 = 86 and 198 + 20 =
  // 218 pixels. The second one then runs from y = 128 to 346.
  const int nU = std::clamp(static_cast<int>(m_rows[0].size()), 1, 20);
  const int nV = std::clamp(static_cast<int>(m_rows[1].size()), 1, 20);
  const double g = (height - 86) / static_cast<double>(nU + nV);
  const int hU = static_cast<int>(std::lround(nU * g)) + 20;
  const int hV = static_cast<int>(std::lround(nV * g)) + 20;
  m_labels[0]->setGeometry(5, 4, width - 10, 16);
  m_lists[0]->setGeometry(3, 20, width - 6, hU);
  m_labels[1]->setGeometry(5, hU + 26, width - 10, 16);
  m_lists[1]->setGeometry(3, hU + 42, width - 6, hV);
  update();
}

void CLayerSnapDlg::resizeEvent(QResizeEvent* e) {
  vn::CDialog::resizeEvent(e);
  Arrange(width(), height());
}

void CLayerSnapDlg::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}

// ---- Changes -------------------------------------------------------------------------------------------------

bool CLayerSnapDlg::StoreMode(int list, int row, int mode) {
  const Row* r = RowAt(list, row);
  if (!r) return false;
  if (r->layer) {
    r->layer->SetSnapFlags(mode);
    return true;
  }
  CPuxDoc& doc = m_view.GetDocument();
  // Works on a copy: one mode is changed and the whole record is handed back, which leaves the
  // other settings as they were.
  BackgroundDisplayFlags flags = doc.DisplayFlags();
  // FillBackList creates rows without a layer for two kinds only, so the other branch means
  // LK_SAL.
  if (r->kind == LK_KKD) {
    flags.SetSnapModeKkd(mode);
  } else {
    flags.SetSnapModeSal(mode);
  }
  // The snap search reads the same record.
  doc.SetInfoModeSettings(flags, false);
  return true;
}

void CLayerSnapDlg::OnCheckChanged(int list, int row) {
  if (!m_notify) return;
  CComboListCtrl* ctrl = List(list);
  if (!ctrl || !RowAt(list, row)) return;
  const bool checked = ctrl->GetCheck(row);
  // Unticking stores 0 but leaves the cell text alone, so ticking the row again brings its former
  // mode back.
  bool stored = StoreMode(list, row, checked ? ModeOfText(ctrl->GetItemText(row, 1)) : 0);
  if (ctrl->GetItemState(row, vn::LVIS_SELECTED)) {
    m_notify = false;
    for (int other = ctrl->GetNextItem(-1, vn::LVNI_SELECTED); other >= 0;
         other = ctrl->GetNextItem(other, vn::LVNI_SELECTED)) {
      if (other == row) continue;
      // Selected rows follow the tick but keep their own modes: one showing the vertex text stores
      // 1, another showing the segment text stores 3. With notifications off SetCheck stores
      // nothing, hence the direct call.
      stored |= StoreMode(list, other, checked ? ModeOfText(ctrl->GetItemText(other, 1)) : 0);
      ctrl->SetCheck(other, checked);
    }
    m_notify = true;
  }
  // Done once after all rows are stored, and only for the user layers.
  if (list == kUserList && stored) m_view.UpdateVertexDisplay();
}

std::vector<std::string> CLayerSnapDlg::ModeChoices(int list, int column, int row) const {
  if (column != 1 || !RowAt(list, row)) return {};
  const PuxData* layer = RowLayer(list, row);
  // A point layer has no segments to snap to, so vertices are its only choice.
  if (list == kUserList && layer && layer->GetGeomType() == GEOM_POINT) return {VertexText()};
  return {VertexText(), VertexSegmentText()};
}

// Takes the row before the list, the reverse of the other methods here. On an unticked row the new
// text just stays in the cell, and OnCheckChanged reads it when the row is ticked.
void CLayerSnapDlg::OnModeChosen(int row, int list) {
  CComboListCtrl* ctrl = List(list);
  if (!ctrl || !RowAt(list, row) || !ctrl->GetCheck(row)) return;
  StoreMode(list, row, ModeOfText(ctrl->GetItemText(row, 1)));
}
