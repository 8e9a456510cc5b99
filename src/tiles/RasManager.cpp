#include "tiles/RasManager.h"

#include "platform/windows/Dialog.h"
#include "util/windows/WindowUtil.h"

RasManager::~RasManager() { DestroyAndDeleteWindow(m_pLegend); }

void RasManager::SetCacheFolder(const char* folder) {
  m_cacheFolder = folder ? folder : "";
  if (!m_cacheFolder.empty() && m_cacheFolder.back() != '/') m_cacheFolder += '/';
}

void RasManager::SetLegendWindow(vn::CDialog* window) {
  if (window == m_pLegend) return;
  DestroyAndDeleteWindow(m_pLegend);
  m_pLegend = window;
}
