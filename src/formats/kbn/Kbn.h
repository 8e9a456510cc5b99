#pragma once
// One set of fundamental geospatial data (kind 1 "基盤地図情報 2500", 2 "基盤地図情報 25000", 3
// "基盤地図情報 基本項目"; the document's layer kinds 28, 29 and 27): its layers in loading order, their
// union extent, the Web-Mercator flag and the display settings every layer draws with. GML files load into
// it, and the whole set is cached as one ".vnk" file that loads much faster.
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "formats/kbn/KbnDisp.h"
#include "util/Messages.h"
#include "view/VcCoord.h"

class CDC;
class KbnData;
class PuxData;
struct VcTransform;

// The ".vnk" header's fixed part.
struct VnkHeaderInfo {
  int kind = 0;
  int version = 0;  // the digit's value
  int layerCount = 0;
  std::uint32_t totalSize = 0;
};
inline constexpr std::size_t kVnkHeaderSize = 4096;

// Checks the header of an open ".vnk" (at any position; it is left at byte 36): FR_SUCCESS with `info`
// filled, FR_UNSUPPORTED_FORMAT for a file of 35 bytes or less, a wrong magic, a total size other than the
// file's length or a digit outside "1"-"5", FR_READ_FAILED when the first 36 bytes cannot be read.
FileResult CheckVnkHeader(std::FILE* fp, VnkHeaderInfo& info);
// The same for a path, with the header's kind: FR_CANNOT_OPEN when the file cannot be opened.
FileResult ProbeVnkFile(const char* path, int* kind = nullptr);

class Kbn {
 public:
  explicit Kbn(int setType);
  virtual ~Kbn();
  Kbn(const Kbn&) = delete;
  Kbn& operator=(const Kbn&) = delete;

  // The kind (1-3); a ".vnk" read into the set gives it the file's kind.
  int GetSetType() const { return m_nSetType; }
  // "基盤地図情報 2500", "基盤地図情報 25000", "基盤地図情報 基本項目"; empty for another kind.
  static std::string GetCaption(int kind);
  bool IsMercator() const { return m_bMercator; }
  // Layers added after this are converted to Web Mercator on arrival.
  void SetMercator(bool on) { m_bMercator = on; }
  // The record every layer of the set draws with.
  const KbnDispSettings& GetDispSettings() const { return m_disp; }
  void SetDispSettings(const KbnDispSettings& disp) { m_disp = disp; }

  // The layers in loading order. Layers from files are KbnData; the list takes any layer so that
  // callers can hold stand-ins.
  const std::list<std::unique_ptr<PuxData>>& GetLayers() const { return m_layers; }
  bool IsEmpty() const { return m_layers.empty(); }
  // Keeps the layer and widens the union extent by its extent.
  void AddLayer(std::unique_ptr<PuxData> layer);
  const MapRect& GetExtent() const { return m_extent; }
  // Drops every layer and zeroes the extent; the display settings stay.
  void Clear();
  // Drops the listed layers (others in the list are ignored), appending each one's extent to `extents`.
  void RemoveLayers(const std::vector<PuxData*>& layers, std::vector<MapRect>& extents);
  // The union of the layers' extents, zero when there is none.
  void UpdateExtent();
  // True when no layer of the set has that feature class.
  bool HasNoFeatureType(int featureClass) const;
  // Whether a layer's name equals `name` without regard to letter case.
  bool HasLayerNamed(const std::string& name) const;

  // Reads GML files into new layers behind a progress window with Cancel; a file whose name (without
  // folder and extension) a layer already has, letter case aside, is skipped. Layers read before a
  // cancel stay. The number of layers added.
  int LoadXmlFiles(const std::vector<std::string>& paths);

  // Reads a ".vnk" cache: its header's layer count when the file is accepted (duplicates skipped
  // included), 0 when it is not. Only a set that was empty takes the file's display settings.
  int ReadVnk(const char* path);
  // Writes the set as a ".vnk" cache through a temporary file that replaces the target only when every
  // write and the close succeeded; only then do the layers take the cache as their source. FR_SUCCESS,
  // FR_CANNOT_OPEN, FR_WRITE_FAILED, or FR_CANCELLED when the user stopped it (the box has been shown).
  // A cancel or a failure leaves the target and the layers as they were.
  FileResult WriteVnk(const char* path);
  // Asks whether to save the set as a ".vnk" before a work-file save, unless its only source already is
  // one. True when the user answers Yes.
  bool AskSaveAsVnk() const;
  // Appends the set's work-file lines (CR LF ends each): one line per distinct source, relative to the
  // work file ("VnkFile" for a cache, else the kind's file key), then the display line.
  void WriteWorkFileLines(std::string& out, const std::string& workFilePath) const;
  // The kind's keys: "Kbn2500File", "Kbn25000File", "KbnFile"; "Kbn2500Disp4", "Kbn25000Disp4", "KbnDisp".
  static const char* FileKey(int kind);
  static const char* DispKey(int kind);

  // Drawing: every layer's BeginDraw, then per pass from `firstPass` to the one before `endPass` every
  // layer draws that pass with the set's settings, so all layers finish a pass before any begins the
  // next and the document can draw other layers between passes.
  void BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  void DrawLayers(int firstPass, int endPass);
  // False as soon as one layer has a pattern or translucent fill in the device rectangle.
  bool HasNoPatternFills(const VcTransform& t, const RECT& rect);

 private:
  // Writes the header and every record to `fp`; FR_CANCELLED after the box, FR_WRITE_FAILED.
  FileResult WriteVnkTo(std::FILE* fp, const char* path, std::uint32_t totalSize);

  int m_nSetType;
  bool m_bMercator = false;
  MapRect m_extent;
  KbnDispSettings m_disp;
  std::list<std::unique_ptr<PuxData>> m_layers;
};
