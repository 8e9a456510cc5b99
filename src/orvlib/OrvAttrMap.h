#pragma once
// The attribute table attached to a layer: field names and, per feature id, the texts of its record.
// Features point at their record through userData (OrvTLayer::SetAttrMap).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvlib/OrvPointPool.h"

namespace orvlib {

struct OrvAttrRecord {
  std::vector<const char*> texts;  // in field order; the map owns the bytes
  bool flag = false;

  // The text of a field, or none for a field the record does not have.
  const char* Text(int field) const {
    return field >= 0 && static_cast<std::size_t>(field) < texts.size() ? texts[static_cast<std::size_t>(field)]
                                                                          : nullptr;
  }
};

class OrvAttrMap {
 public:
  OrvAttrMap();
  OrvAttrMap(const OrvAttrMap&) = delete;
  OrvAttrMap& operator=(const OrvAttrMap&) = delete;

  void SetFieldNames(const std::vector<std::string>& names) { m_names = names; }
  int FieldCount() const { return static_cast<int>(m_names.size()); }
  const std::vector<std::string>& FieldNames() const { return m_names; }

  // The record of the id, made when missing, holding copies of the texts (earlier texts are replaced).
  OrvAttrRecord* Add(std::int32_t id, const std::vector<std::string_view>& texts);
  // The record of the id, or none.
  OrvAttrRecord* Find(std::int32_t id);

 private:
  const char* Store(std::string_view text);

  std::vector<std::string> m_names;
  std::unordered_map<std::int32_t, OrvAttrRecord> m_records;
  OrvBlockPool<char> m_bytes{256};
};

}  // namespace orvlib
