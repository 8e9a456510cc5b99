/*
 * Forwards the start-up calls to the document and its operations and keeps no map state; the
 * objects it refers to must outlive it.
 */
#include "app/MapPlaceholderView.h"

#include <QPaintEvent>
#include <QPainter>

#include "app/CommandLine.h"
#include "app/FrameDocOps.h"
#include "app/MainFrame.h"
#include "document/PuxDoc.h"

CMapPlaceholderView::CMapPlaceholderView(CPuxDoc& doc, CMainFrame& frame, FrameDocOps& ops)
    : m_doc(doc), m_frame(frame), m_ops(ops) {
  setObjectName(QStringLiteral("mapView"));
  // Qt no longer clears the background, so paintEvent must fill the whole exposed area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void CMapPlaceholderView::OnInitialUpdate() { m_doc.CreateDataManagers(nullptr, &m_frame); }

void CMapPlaceholderView::OpenCommandLineFiles(const std::vector<std::string>& args) {
  const CommandLineOpen open = SplitCommandLineFiles(args);
  // A work file wins; user layers open only without one.
  if (!open.workFile.empty()) {
    m_ops.OpenWorkFile(open.workFile);
  } else if (!open.userLayerFiles.empty()) {
    m_ops.OpenUserLayerFiles(open.userLayerFiles);
  }
}

void CMapPlaceholderView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), Qt::white);
  if (m_firstPaint) {
    // Emptied before the call, so a paint triggered inside the callback cannot run it again.
    auto done = std::move(m_firstPaint);
    m_firstPaint = nullptr;
    done();
  }
}
