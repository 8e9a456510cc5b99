#pragma once
// An entry of a drawing order: either a LayerKind code standing for a shared data set or image series
// (which has no layer object of its own), or a layer. Kind codes are 1-192.
#include "layer/LayerKind.h"

class PuxData;

class DrawOrderEntry {
 public:
  // An entry that holds neither (a kind code outside 1-192 or no layer).
  DrawOrderEntry() = default;
  static DrawOrderEntry Kind(int code) {
    DrawOrderEntry e;
    if (code >= 1 && code <= kMaxKindEntryCode) e.m_kind = code;
    return e;
  }
  static DrawOrderEntry Layer(PuxData* layer) {
    DrawOrderEntry e;
    e.m_layer = layer;
    return e;
  }

  bool IsKind() const { return m_kind != LK_NONE; }
  bool IsLayer() const { return m_layer != nullptr; }
  bool IsValid() const { return IsKind() || IsLayer(); }
  int GetKind() const { return m_kind; }          // 0 for a layer entry
  PuxData* GetLayer() const { return m_layer; }   // null for a kind entry

  friend bool operator==(const DrawOrderEntry&, const DrawOrderEntry&) = default;

 private:
  int m_kind = 0;
  PuxData* m_layer = nullptr;
};
