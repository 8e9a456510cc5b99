/*
 * Keeps undo entries back to back in one growable byte buffer, each a header of kind, index and
 * total length, followed by its payload. AppendHeader must come first, since it reserves room for
 * the whole entry; AppendBytes then fills in the payload. Groups remember the log offset at which
 * they begin, and CollectEntryOffsets finds the entries in a range by hopping from length to
 * length.
 */
#include "layer/PuxUndo.h"

#include <cstdlib>
#include <cstring>

#include "platform/files/LargeMemory.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"

namespace {

// Growth beyond the need, so that appending entry after entry stays cheap.
constexpr std::int64_t kUndoGrowthSlack = 131072;
// Offsets and lengths are 32-bit signed, so the log may not outgrow them.
constexpr std::int64_t kUndoMaxBytes = 0x7FFFFFFF;

}  // namespace

void PuxUndo::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

PuxUndo::~PuxUndo() = default;

void PuxUndo::Clear() {
  m_log.reset();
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

// Drops only the group's offset and name; its bytes stay in the log until TruncateTo shortens it.
void PuxUndo::PopGroup() {
  if (m_vGroup.empty()) {
    ShowWarning("m_vGroup.pop_back()\n");
  } else {
    m_vGroup.pop_back();
  }
  if (m_vGroupName.empty()) {
    ShowWarning("m_vGroupName.pop_back()\n");
  } else {
    m_vGroupName.pop_back();
  }
}

// Writes just the header but makes room for header.length bytes, payload included. On false the
// log is unchanged, and no payload may be appended.
bool PuxUndo::AppendHeader(const UndoEntryHeader& header) {
  const std::int64_t entry = header.length < kUndoHeaderBytes ? kUndoHeaderBytes : header.length;
  const std::int64_t needed = static_cast<std::int64_t>(m_nLength) + entry;
  if (needed > kUndoMaxBytes) {
    ShowOutOfMemory(static_cast<int>(kUndoMaxBytes));
    return false;
  }
  if (needed >= m_nCapacity) {
    // Computed in 64 bits so that doubling can't overflow: a need of 1000 bytes gives 133072,
    // while a need of 1.5 GB is cut to the maximum.
    std::int64_t capacity = 2 * needed + kUndoGrowthSlack;
    if (capacity > kUndoMaxBytes) capacity = kUndoMaxBytes;
    void* grown = std::realloc(m_log.get(), static_cast<std::size_t>(capacity));
    if (!grown) {
      ShowOutOfMemory(static_cast<int>(capacity));
      return false;
    }
    // realloc has already disposed of the old block, so ownership is dropped first; reset alone
    // would free it again.
    m_log.release();
    m_log.reset(static_cast<std::uint8_t*>(grown));
    m_nCapacity = static_cast<std::int32_t>(capacity);
    vn::AdviseHugePages(m_log.get(), static_cast<std::size_t>(capacity));
  }
  std::uint8_t* at = m_log.get() + m_nLength;
  std::memcpy(at, &header.kind, 4);
  std::memcpy(at + 4, &header.index, 4);
  std::memcpy(at + 8, &header.length, 4);
  m_nLength += kUndoHeaderBytes;
  return true;
}

// Does no bounds check: the total appended must fit the length given to AppendHeader.
void PuxUndo::AppendBytes(const void* bytes, std::size_t n) {
  if (n == 0) return;
  std::memcpy(m_log.get() + m_nLength, bytes, n);
  m_nLength += static_cast<std::int32_t>(n);
}

void PuxUndo::AppendMarker(int kind, int index) { AppendHeader(UndoEntryHeader{kind, index, kUndoHeaderBytes}); }

UndoEntryHeader PuxUndo::ReadHeader(int offset) const {
  UndoEntryHeader h;
  const std::uint8_t* at = m_log.get() + offset;
  std::memcpy(&h.kind, at, 4);
  std::memcpy(&h.index, at + 4, 4);
  std::memcpy(&h.length, at + 8, 4);
  return h;
}

void PuxUndo::CollectEntryOffsets(int start, int end, std::vector<int>& offsets) const {
  offsets.clear();
  if (end > m_nLength) end = m_nLength;
  int at = start;
  while (at >= 0 && at + kUndoHeaderBytes <= end) {
    const UndoEntryHeader h = ReadHeader(at);
    // A length shorter than a header could stall the walk, and one past the end would leave the
    // range, so either stops it, keeping the offsets found so far.
    if (h.length < kUndoHeaderBytes || h.length > end - at) break;
    offsets.push_back(at);
    at += h.length;
  }
}

void PuxUndo::TruncateTo(int length) {
  if (length >= 0 && length < m_nLength) m_nLength = length;
}

bool PuxUndo::Apply(std::vector<MapRect>&, std::vector<int>&, std::vector<int>&, int&, int&) { return false; }
bool PuxUndo::ApplyImage(std::vector<MapRect>&) { return false; }
void PuxUndo::Revert() {}
void PuxUndo::SaveLine(int) {}
void PuxUndo::SavePolygon(int) {}
void PuxUndo::SavePoint(int) {}
void PuxUndo::SaveText(int) {}
void PuxUndo::SaveAttributes(int) {}
void PuxUndo::SaveJoinedRow(int) {}
void PuxUndo::SaveDbfRow(int) {}
void PuxUndo::SaveImagePlacement() {}

std::string UndoMenuText(const PuxUndo* log, bool redo) {
  const char* name = log && log->GetGroupCount() > 0 ? log->GetLastGroupName() : nullptr;
  // Without a named group, the plain menu caption is used.
  if (!name || !*name) return redo ? "やり直し(&R)\tCtrl+Y"_sj : "元に戻す(&U)\tCtrl+Z"_sj;
  const std::string text = FormatMessageText(redo ? "やり直し(&R)　%s\tCtrl+Y"_sj : "元に戻す(&U)　%s\tCtrl+Z"_sj, name);
  return TruncatedMbcs(text.c_str(), 99);
}
