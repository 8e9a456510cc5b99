#include "app/FrameDocOps.h"

#include "document/PuxDoc.h"
#include "util/Messages.h"

bool DocFrameOps::QuerySaveModified() { return m_doc.QuerySaveModified(); }

void DocFrameOps::OpenDroppedImages(const std::vector<std::string>& images) { m_doc.OnDropFiles(images); }

// The work-file reader is not part of the program yet: a work file is refused as an unsupported format.
void DocFrameOps::OpenWorkFile(const std::string& path) { ShowFileError(FR_UNSUPPORTED_FORMAT, path.c_str()); }

void DocFrameOps::OpenUserLayerFiles(const std::vector<std::string>& paths) { m_doc.OpenUserLayerFiles(paths); }

void DocFrameOps::MoveOverlayWindows(int dx, int dy) {
  (void)dx;
  (void)dy;
}
