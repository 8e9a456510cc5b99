// The download-links page the document keeps: made once, then shown and hidden by its command.
#include "document/PuxDoc.h"
#include "platform/windows/Dialog.h"
#include "util/windows/WindowUtil.h"

void CPuxDoc::OnWebDownload() {
  if (!m_windows.webDownload) {
    if (!m_webDownloadMaker) return;
    std::unique_ptr<vn::CDialog> made = m_webDownloadMaker(*this);
    if (!made) return;
    m_windows.webDownload.reset(made.release());
    m_windows.webDownload->show();
    return;
  }
  if (IsWindowOpenAndVisible(m_windows.webDownload.get())) {
    m_windows.webDownload->hide();
  } else {
    ActivateOrShow(*m_windows.webDownload);
  }
}
