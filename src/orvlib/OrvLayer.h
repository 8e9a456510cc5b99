#pragma once
// The layers that own features: a layer hands out reset features from its block pools, keeps them in the
// order added with their union extent, and frees everything at once when it goes. Also the error sink
// the readers report to.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "orvlib/OrvAttrMap.h"
#include "orvlib/OrvBBox.h"
#include "orvlib/OrvBlockCache.h"
#include "orvlib/OrvFeature.h"
#include "orvlib/OrvPointPool.h"

namespace orvlib {

// Blocks of objects: the first holds `firstBlock`, each further one twice as many as the one before. An
// object is built when it is taken, so a small layer never builds the rest of its first block. Objects are
// never returned one by one.
template <class T>
class OrvFeaturePool {
 public:
  explicit OrvFeaturePool(std::uint32_t firstBlock = 256) : m_nextSize(firstBlock > 0 ? firstBlock : 256) {}
  ~OrvFeaturePool() {
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
      const std::uint32_t built = b + 1 == m_blocks.size() ? m_used : m_sizes[b];
      for (std::uint32_t i = built; i > 0; --i) m_blocks[b][i - 1].~T();
      OrvBlockGive(m_blocks[b], std::size_t{m_sizes[b]} * sizeof(T));
    }
  }
  OrvFeaturePool(const OrvFeaturePool&) = delete;
  OrvFeaturePool& operator=(const OrvFeaturePool&) = delete;

  T* Take() {
    if (m_blocks.empty() || m_used == m_sizes.back()) {
      m_blocks.reserve(m_blocks.size() + 1);
      m_sizes.reserve(m_sizes.size() + 1);
      static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
      m_blocks.push_back(static_cast<T*>(OrvBlockTake(std::size_t{m_nextSize} * sizeof(T))));
      m_sizes.push_back(m_nextSize);
      m_nextSize = m_nextSize > 0x40000000u ? m_nextSize : m_nextSize * 2;
      m_used = 0;
    }
    T* made = ::new (static_cast<void*>(&m_blocks.back()[m_used])) T();
    ++m_used;
    return made;
  }

  std::size_t BlockCount() const { return m_blocks.size(); }
  std::uint32_t BlockSize(std::size_t i) const { return m_sizes[i]; }
  std::size_t CurrentBlock() const { return m_blocks.empty() ? 0 : m_blocks.size() - 1; }

 private:
  std::vector<T*> m_blocks;
  std::vector<std::uint32_t> m_sizes;
  std::uint32_t m_used = 0;
  std::uint32_t m_nextSize;
};

template <class T>
class OrvTLayer {
 public:
  explicit OrvTLayer(std::uint32_t firstBlock = 256) : featurePool(firstBlock) {}
  virtual ~OrvTLayer() = default;
  OrvTLayer(const OrvTLayer&) = delete;
  OrvTLayer& operator=(const OrvTLayer&) = delete;

  // A reset feature from the pool, not yet added.
  virtual T* NewFeature(std::uint32_t capacity) {
    T* f = featurePool.Take();
    f->Reset();
    return f;
  }

  // Appends the feature and takes its extent and id into the layer's.
  void Add(T* feature) {
    features.push_back(feature);
    extent.Extend(feature->extent);
    if (feature->id > largestId) largestId = feature->id;
  }

  // Points every feature whose id the map holds at its record (others keep theirs); none only detaches.
  void SetAttrMap(OrvAttrMap* map) {
    if (map)
      for (T* f : features)
        if (OrvAttrRecord* r = map->Find(f->id)) f->userData = r;
    attrMap = map;
  }

  std::int64_t Count() const { return static_cast<std::int64_t>(features.size()); }

  std::vector<T*> features;
  OrvBBox extent;
  bool indexed = false;  // a search table has been built over the layer
  std::int32_t largestId = 0;
  OrvFeaturePool<T> featurePool;
  OrvAttrMap* attrMap = nullptr;  // not owned
  bool stampsClear = false;       // every feature's searchStamp is 0
};

template <class T>
void SetEpsilonFromExtent(const OrvTLayer<T>& layer) {
  SetEpsilonFromExtent(layer.extent);
}

class OrvPointLayer : public OrvTLayer<OrvMapPoint> {
 public:
  explicit OrvPointLayer(std::uint32_t firstBlock = 256) : OrvTLayer(firstBlock) {}
};

class OrvLineLayer : public OrvTLayer<OrvMapLine> {
 public:
  OrvLineLayer() = default;
  // A line with a vertex array of that capacity; none for 0.
  OrvMapLine* NewFeature(std::uint32_t capacity) override;

  OrvFeaturePool<OrvPointArray> arrayPool{256};
  OrvPointPool pointPool{1024};
};

class OrvPolygonLayer : public OrvTLayer<OrvMapPolygon> {
 public:
  OrvPolygonLayer() = default;
  // A polygon with a vertex array of that capacity, also for 0.
  OrvMapPolygon* NewFeature(std::uint32_t capacity) override;

  // The label point layer; one is made (and owned) when there is none.
  OrvPointLayer& EnsureLabelLayer();
  bool OwnsLabelLayer() const { return m_ownedLabels && labelLayer == m_ownedLabels.get(); }

  OrvFeaturePool<OrvPointArray> arrayPool{256};
  OrvPointPool pointPool{1024};
  OrvPointLayer* labelLayer = nullptr;  // may name another's layer; an owned one lives as long as this

 private:
  std::unique_ptr<OrvPointLayer> m_ownedLabels;
};

// Where readers and entries report errors; stack objects of the caller.
class AppErrorListener {
 public:
  virtual ~AppErrorListener() = default;
  virtual void Report(const char* text) = 0;
};

// Writes each report and a line end to the standard output, which the program shows nowhere.
class StdOutListener : public AppErrorListener {
 public:
  void Report(const char* text) override;
};

// Keeps every report, in order, for the command to show.
class CollectingListener : public AppErrorListener {
 public:
  void Report(const char* text) override { texts.emplace_back(text ? text : ""); }
  std::vector<std::string> texts;
};

}  // namespace orvlib
