#pragma once
// The set of all loaded DM files (the document's kind 19): the file layers, their union extent and the
// Web-Mercator flag. Only what the document's lists and queries need is here so far.
#include <list>
#include <memory>
#include <vector>

#include "view/VcCoord.h"

class PuxData;

class Dm {
 public:
  Dm() = default;
  virtual ~Dm();
  Dm(const Dm&) = delete;
  Dm& operator=(const Dm&) = delete;

  bool IsMercator() const { return m_bMercator; }
  void SetMercator(bool on) { m_bMercator = on; }

  // The file layers in load order.
  const std::list<std::unique_ptr<PuxData>>& GetFiles() const { return m_files; }
  bool IsEmpty() const { return m_files.empty(); }
  // Keeps the file and widens the union extent by its extent.
  void AddFile(std::unique_ptr<PuxData> file);
  const MapRect& GetExtent() const { return m_extent; }
  // Drops every file.
  void Clear();
  // Drops the listed files (others in the list are ignored), appending each one's extent to `extents`.
  void RemoveFiles(const std::vector<PuxData*>& files, std::vector<MapRect>& extents);

 private:
  bool m_bMercator = false;
  MapRect m_extent;
  std::list<std::unique_ptr<PuxData>> m_files;
};
