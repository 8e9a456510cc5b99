#include "app/FrameDocOps.h"

#include "document/PuxDoc.h"

bool DocFrameOps::QuerySaveModified() { return true; }

void DocFrameOps::OpenDroppedImages(const std::vector<std::string>& images) { (void)images; }

void DocFrameOps::OpenWorkFile(const std::string& path) { (void)path; }

void DocFrameOps::OpenUserLayerFiles(const std::vector<std::string>& paths) { (void)paths; }

void DocFrameOps::MoveOverlayWindows(int dx, int dy) {
  (void)dx;
  (void)dy;
}
