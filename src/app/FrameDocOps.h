#pragma once
// The document operations the main frame and the application start: the closing questions, opening
// dropped and named files, and moving the floating windows with the frame. Paths are CP932.
#include <string>
#include <vector>

class CPuxDoc;

class FrameDocOps {
 public:
  virtual ~FrameDocOps() = default;

  // Asks whether to save edited layers, changed joined tables, imported layers and moved images; false
  // keeps the program open.
  virtual bool QuerySaveModified() = 0;
  // Dropped images become points of the point edit layer.
  virtual void OpenDroppedImages(const std::vector<std::string>& images) = 0;
  virtual void OpenWorkFile(const std::string& path) = 0;
  // ".gen" and ".vnt" files open as user layers.
  virtual void OpenUserLayerFiles(const std::vector<std::string>& paths) = 0;
  // Moves every floating on-map window by a screen offset (or only redraws the leader lines).
  virtual void MoveOverlayWindows(int dx, int dy) = 0;
};

// The operations of the program's document.
class DocFrameOps : public FrameDocOps {
 public:
  explicit DocFrameOps(CPuxDoc& doc) : m_doc(doc) {}

  bool QuerySaveModified() override;
  void OpenDroppedImages(const std::vector<std::string>& images) override;
  void OpenWorkFile(const std::string& path) override;
  void OpenUserLayerFiles(const std::vector<std::string>& paths) override;
  void MoveOverlayWindows(int dx, int dy) override;

 private:
  CPuxDoc& m_doc;
};
