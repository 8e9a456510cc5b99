#pragma once
// The dialogs of the buffer, clip and dissolve commands. They live with the tools above the document; the
// application installs them (CPuxDoc::SetGeometryDialogs). Each shows the record's last choices and
// writes them back only on OK; false when the user cancelled.
struct GeomOpParams;

class GeometryDialogs {
 public:
  virtual ~GeometryDialogs() = default;
  virtual bool AskBuffer(GeomOpParams& params) = 0;
  virtual bool AskClip(GeomOpParams& params) = 0;
  virtual bool AskDissolve(GeomOpParams& params) = 0;
};
