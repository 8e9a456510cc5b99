/*
 * Lets the user switch the read-only flag of the document's layers through check boxes. Refresh
 * copies the flags into the list, and a tick sends OnCheckChanged over all rows to carry the
 * differences back to the layers. m_filling mutes that handler whenever the code itself sets a
 * check. Closing only hides the window, so its rows can be older than the document's layer list.
 */
#include "mapview/layers/LayerSetDlg.h"

#include <QCloseEvent>
#include <QCursor>

#include "controls/lists/CheckListBox.h"
#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"

CLayerSetDlg::CLayerSetDlg(CPuxView& view, QWidget* parent) : ToolDialog(IDD, parent), m_view(view) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(vn::ToQString("読み取り専用レイヤの設定"_sj));
  setMinimumSize(125, 120);
  m_list = new CheckListBox(this);
  RegisterControl(IDC_LIST, m_list);
  connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!m_filling) OnCheckChanged();
  });
  const QPoint at = QCursor::pos() + QPoint(-50, -50);
  setGeometry(at.x(), at.y(), 250, 400);
  if (!m_view.GetDocument().UserLayers().empty()) Refresh();
}

CLayerSetDlg::~CLayerSetDlg() = default;

void CLayerSetDlg::Refresh() {
  m_filling = true;
  m_list->clear();
  LayerList& layers = m_view.GetDocument().UserLayers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    PuxData* layer = *it;
    if (layer->IsGroup() || layer->GetKind() == LK_GROUP_USER) continue;
    const int row = m_list->AddString(layer->GetName(), layer);
    m_list->SetCheck(row, layer->IsReadOnly());
  }
  m_filling = false;
}

void CLayerSetDlg::OnCheckChanged() {
  CPuxDoc& doc = m_view.GetDocument();
  for (int row = 0; row < m_list->count(); ++row) {
    auto* layer = static_cast<PuxData*>(const_cast<void*>(m_list->GetItemData(row)));
    // The row keeps a bare pointer and the layer may have left the document since the last
    // Refresh, so ownership is tested before the layer is used.
    if (!layer || !doc.OwnsLayer(layer)) continue;
    const bool checked = m_list->GetCheck(row);
    if (checked == layer->IsReadOnly()) continue;
    // Only lifting the flag asks about the file; setting a layer read-only needs no such test.
    if (!checked && layer->IsFileLockedByOther(layer->GetPathName().c_str())) {
      vn::AfxMessageBox("他のプログラムによって上書き禁止でファイルが開かれています。"_sj, vn::MB_OK);
      // Putting the tick back emits itemChanged, which would run this method again inside its own
      // loop.
      m_filling = true;
      m_list->SetCheck(row, true);
      m_filling = false;
      continue;
    }
    layer->SetReadOnly(checked);
    doc.TakeReadOnlyAsChosen(layer);
  }
  doc.RefreshSnapLayerWindow();
  m_view.SelectBrowseTool();
}

void CLayerSetDlg::resizeEvent(QResizeEvent* e) {
  vn::CDialog::resizeEvent(e);
  m_list->setGeometry(3, 6, width() - 6, height() - 10);
}

void CLayerSetDlg::closeEvent(QCloseEvent* e) {
  // Ignoring the event stops Qt from closing the window; the object stays for the next opening.
  e->ignore();
  hide();
}
