// The download-links page the document keeps: made once, then shown and hidden by its command.
#include "document/PuxDoc.h"
#include "document/windows/ToolWindow.h"

void CPuxDoc::OnWebDownload() {
  if (!m_windows.webDownload) {
    if (!m_webDownloadMaker) return;
    std::unique_ptr<ToolWindow> made = m_webDownloadMaker(*this);
    if (!made) return;
    m_windows.webDownload.reset(made.release());
    m_windows.webDownload->SetShown(true);
    return;
  }
  if (IsWindowShown(m_windows.webDownload.get())) {
    m_windows.webDownload->SetShown(false);
  } else {
    m_windows.webDownload->ActivateOrShow();
  }
}
