#pragma once
// An undo or redo log: a byte log of entries grouped under names that the Undo and Redo menu items show.
// A layer owns a pair of logs that point at each other; a new step in one empties the other. Applying the
// newest group of one log writes its inverse, under the same name, into the partner.
//
// Entry layout (no gaps between entries): kind, index and length as 32-bit integers in the machine's
// order, then length - 12 payload bytes. The log lives in memory only and is never written to a file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/Geometry.h"

// Entry kinds. Saved entries carry a copy of a record taken before a change; markers (saved kind + 9) carry
// nothing and say that the record at that index was created or changed by the step.
enum GenUndoKind : int {
  UNDO_LINE_SAVED = 0,
  UNDO_POLYGON_SAVED = 1,
  UNDO_POINT_SAVED = 2,
  UNDO_TEXT_SAVED = 3,
  UNDO_ATTRIBUTES_SAVED = 5,
  UNDO_JOINED_ROW_SAVED = 6,
  UNDO_DBF_ROW_SAVED = 7,
  UNDO_IMAGE_PLACEMENT_SAVED = 8,
  UNDO_LINE_ADDED = 9,
  UNDO_POLYGON_ADDED = 10,
  UNDO_POINT_ADDED = 11,
  UNDO_TEXT_ADDED = 12,
  UNDO_ATTRIBUTES_ADDED = 14,
  UNDO_JOINED_ROW_CHANGED = 15,
  UNDO_DBF_ROW_CHANGED = 16,
};

// Bytes of an entry header.
inline constexpr int kUndoHeaderBytes = 12;

struct UndoEntryHeader {
  std::int32_t kind = 0;
  std::int32_t index = 0;
  std::int32_t length = 0;  // the whole entry, header included
};

class PuxUndo {
 public:
  PuxUndo() = default;
  virtual ~PuxUndo();
  PuxUndo(const PuxUndo&) = delete;
  PuxUndo& operator=(const PuxUndo&) = delete;

  void SetPartner(PuxUndo* partner) { m_pPartner = partner; }
  PuxUndo* GetPartner() const { return m_pPartner; }

  // Releases the log and forgets every group.
  void Clear();
  // Starts a named group at the current log length; empties the partner when asked (every new edit does).
  void BeginGroup(const char* name, bool clearPartner);
  // Number of groups (enables the Undo and Redo commands).
  int GetGroupCount() const { return static_cast<int>(m_vGroup.size()); }
  // Name of the newest group, or null when there is none.
  const char* GetLastGroupName() const;
  // Forgets the newest group (its entries stay until the length is cut back). With no group the warning
  // "m_vGroup.pop_back()\n" is shown and nothing is removed.
  void PopGroup();

  // Makes room for the whole entry (its length field, at least the 12 header bytes), then appends the
  // header. The caller appends exactly length - 12 payload bytes with AppendBytes. False, with the log as
  // it was, after the out-of-memory message.
  bool AppendHeader(const UndoEntryHeader& header);
  // Copies payload bytes after the header; the room was made by AppendHeader.
  void AppendBytes(const void* bytes, std::size_t n);
  // Appends the header {kind, index, 12}.
  void AppendMarker(int kind, int index);
  // Offsets of the entries from `start` up to `end`, walking by each entry's length; `offsets` is emptied
  // first. A length that cannot be walked stops the walk.
  void CollectEntryOffsets(int start, int end, std::vector<int>& offsets) const;

  // Bytes of the log in use and allocated.
  int GetLength() const { return m_nLength; }
  int GetCapacity() const { return m_nCapacity; }
  // Log length at the start of the newest group; 0 without a group.
  int GetLastGroupStart() const { return m_vGroup.empty() ? 0 : m_vGroup.back(); }
  // The header of the entry at `offset`, and its payload with its size.
  UndoEntryHeader ReadHeader(int offset) const;
  const std::uint8_t* EntryPayload(int offset) const { return m_log.get() + offset + kUndoHeaderBytes; }
  // Cuts the length back (never grows it); the buffer is not shrunk.
  void TruncateTo(int length);

  // ---- Virtual operations, in slot order --------------------------------------------------------------
  // Applies the newest group of a user layer's log: the rectangles to repaint, the features of the layer's
  // kind brought back and taken away, and counters of the feature and joined-row entries applied are
  // appended to or raised. Base: false.
  virtual bool Apply(std::vector<MapRect>& rects, std::vector<int>& restoredIds, std::vector<int>& removedIds,
                     int& featureCounter, int& rowCounter);
  // The same for an image layer. Base: false.
  virtual bool ApplyImage(std::vector<MapRect>& rects);
  // Applies the newest group and discards its report. Base: nothing.
  virtual void Revert();
  // Append one saved entry with a copy of the record as it is now. Base: nothing.
  virtual void SaveLine(int index);
  virtual void SavePolygon(int index);
  virtual void SavePoint(int index);
  virtual void SaveText(int index);
  virtual void SaveAttributes(int index);
  virtual void SaveJoinedRow(int index);
  virtual void SaveDbfRow(int index);
  virtual void SaveImagePlacement();

 protected:
  struct FreeDeleter {
    void operator()(std::uint8_t* p) const;
  };

  std::vector<std::int32_t> m_vGroup;      // log length at the start of each group, oldest first
  std::vector<std::string> m_vGroupName;   // the group names, same order
  std::int32_t m_nCapacity = 0;
  std::int32_t m_nLength = 0;
  std::unique_ptr<std::uint8_t[], FreeDeleter> m_log;  // C heap, grown with realloc
  PuxUndo* m_pPartner = nullptr;           // not owned
};

// The text of the Undo (redo false) or Redo menu item: "元に戻す(&U)\tCtrl+Z", or with the newest group's
// name after a full-width space when the log has a named group; at most 99 bytes, never ending in half a
// two-byte character. A null log gives the plain text.
std::string UndoMenuText(const PuxUndo* log, bool redo);
