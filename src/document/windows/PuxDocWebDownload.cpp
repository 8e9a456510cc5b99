// The download-links page the document keeps: made once, then shown and hidden by its command.
#include "document/PuxDoc.h"
#include "document/windows/ToolWindow.h"

template <class Doc>
void DocDownloads<Doc>::OnWebDownload() {
  WindowPtr<ToolWindow>& page = Self().m_windows.webDownload;
  if (!page) {
    if (!m_webDownloadMaker) return;
    std::unique_ptr<ToolWindow> made = m_webDownloadMaker(Self());
    if (!made) return;
    page.reset(made.release());
    page->SetShown(true);
    return;
  }
  if (IsWindowShown(page.get())) {
    page->SetShown(false);
  } else {
    page->ActivateOrShow();
  }
}

template void DocDownloads<CPuxDoc>::OnWebDownload();
