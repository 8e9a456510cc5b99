#include "layer/PuxUndo.h"

PuxUndo::~PuxUndo() = default;

void PuxUndo::Clear() {
  std::vector<std::uint8_t>().swap(m_log);
  m_vGroup.clear();
  m_vGroupName.clear();
  m_nCapacity = 0;
  m_nLength = 0;
}

void PuxUndo::BeginGroup(const char* name, bool clearPartner) {
  m_vGroup.push_back(m_nLength);
  m_vGroupName.emplace_back(name ? name : "");
  if (clearPartner && m_pPartner) m_pPartner->Clear();
}

const char* PuxUndo::GetLastGroupName() const {
  return m_vGroupName.empty() ? nullptr : m_vGroupName.back().c_str();
}
