#pragma once
// What the view tracker needs of its map tools: activation when a tool becomes current and deactivation
// when another one does, and the few tool states that decide the cursor and the Space/Shift/Ctrl modes.
// The tools derive from it; a tracker made without a tool factory holds tools that do nothing.
#include <cstdint>
#include <functional>
#include <memory>

class CDC;
class VcTrack;

class VcTool {
 public:
  explicit VcTool(VcTrack* track) : m_pTrack(track) {}
  virtual ~VcTool();
  VcTool(const VcTool&) = delete;
  VcTool& operator=(const VcTool&) = delete;

  // The tool becomes current.
  virtual void Activate();
  // The tool stops being current; `nextToolId` is the one that follows.
  virtual void Deactivate(int nextToolId);
  // The tool's overlay (rubber bands, marks, previews), drawn last in every paint of the view; the base
  // draws nothing.
  virtual void Draw(CDC* dc);
  // Tools 10 and 43: whether the source point has been taken.
  virtual bool HasSourcePoint() const;
  // Tools 39 and 51: the handle under the cursor, -1 for none.
  virtual int HandleUnderCursor() const;

  VcTrack* GetTrack() const { return m_pTrack; }
  // Set by a press, cleared by a release.
  bool HasCapture() const { return m_bCapture != 0; }
  // The first of the two tool-specific flags (an operation in progress).
  bool GetFirstToolFlag() const { return m_toolFlags[0] != 0; }

 protected:
  VcTrack* m_pTrack;  // not owned
  std::uint8_t m_bCapture = 0;
  std::uint8_t m_toolFlags[2] = {0, 0};
};

// Makes the tool of an id (0-51) for a tracker.
using VcToolFactory = std::function<std::unique_ptr<VcTool>(int id, VcTrack& track)>;
