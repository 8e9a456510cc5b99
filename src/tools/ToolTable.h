#pragma once
// The tracker's 52 tools, addressed by their fixed ids.
#include <memory>

class VcTrack;
class VcTrackTool;

// The tool of an id 0-51; null for any other id.
std::unique_ptr<VcTrackTool> MakeMapTool(int id, VcTrack& track);
