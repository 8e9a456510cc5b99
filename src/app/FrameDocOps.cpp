/*
 * Passes each operation straight to the document, which does the work; it is held by reference and
 * must outlive this object.
 */
#include "app/FrameDocOps.h"

#include "document/PuxDoc.h"

bool DocFrameOps::QuerySaveModified() { return m_doc.QuerySaveModified(); }

void DocFrameOps::OpenDroppedImages(const std::vector<std::string>& images) { m_doc.OnDropFiles(images); }

void DocFrameOps::OpenWorkFile(const std::string& path) { m_doc.OpenWorkFile(path); }

void DocFrameOps::OpenUserLayerFiles(const std::vector<std::string>& paths) { m_doc.OpenUserLayerFiles(paths); }

void DocFrameOps::MoveOverlayWindows(int dx, int dy) { m_doc.MoveOverlayWindows(dx, dy); }
