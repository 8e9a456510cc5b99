#pragma once
// Splitting a polygon by a drawn line. Its vertex collection (the shape drawing of the tool base) is the one
// the line, polygon, rectangle, right-angle and measuring tools share.
#include "tools/VcTool.h"

class VcToolSplitPol : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  void OnBackspace() override;

  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }

 private:
  // Cleared while the document splits, so that a repaint then does not show the cutting line.
  std::uint8_t m_bOverlay = 1;
};
