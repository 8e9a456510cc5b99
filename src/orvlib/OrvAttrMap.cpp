/*
 * Keeps each feature's texts as terminated copies in a block pool, with records holding only
 * pointers.
 */
#include "orvlib/OrvAttrMap.h"

#include <cstring>

namespace orvlib {

OrvAttrMap::OrvAttrMap() = default;

const char* OrvAttrMap::Store(std::string_view text) {
  char* bytes = m_bytes.Allocate(static_cast<std::uint32_t>(text.size() + 1));
  if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  return bytes;
}

OrvAttrRecord* OrvAttrMap::Add(std::int32_t id, const std::vector<std::string_view>& texts) {
  // Later insertions leave this reference valid, as unordered_map does not move its elements; an
  // existing record keeps its flag.
  OrvAttrRecord& r = m_records[id];
  r.texts.clear();
  r.texts.reserve(texts.size());
  for (std::string_view t : texts) r.texts.push_back(Store(t));
  return &r;
}

OrvAttrRecord* OrvAttrMap::Find(std::int32_t id) {
  auto it = m_records.find(id);
  return it == m_records.end() ? nullptr : &it->second;
}

}  // namespace orvlib
