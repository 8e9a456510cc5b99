#pragma once
// The tints of the elevation kinds as their dialogs read and store them (the elevation-tile sets, SAL and the
// elevation handlers), their automatic classes, and the hook that runs those dialogs. A base of CPuxDoc (as
// DocElevationTints<CPuxDoc>, defined in PuxDocDemTint.cpp), so callers ask the document itself.
#include <functional>

struct DemTintStyle;
struct DemIntervalTintStyle;
class QWidget;

template <class Doc>
class DocElevationTints {
 public:
  // The tint of an elevation-tile set (108-111), of SAL (15) or of the elevation handler of 37-49; null else.
  const DemTintStyle* GetElevationTintSettings(int kind) const;
  // Stores a changed tint (a 0.5 m mesh switches to the class tint), shades again with progress over
  // `parent` and redraws; true when it changed.
  bool SetElevationTintSettings(const DemTintStyle& tint, int kind, QWidget* parent);
  // Automatic classes of a kind: SAL (15) over its grids, an elevation kind over its data set.
  void MakeDemRank(int kind, DemTintStyle& tint);
  // The 0.5 m mesh (47): 0 class tint, 1 interval tint; 0 for other kinds.
  int GetDem50cmType(int kind) const;
  const DemIntervalTintStyle* GetDem50cmSettings(int kind) const;
  // Kind 47 only: applies the interval tint (switching to it) when it changes something; true then.
  bool SetDem50cmSettings(const DemIntervalTintStyle& tint, int kind);
  // True when a GeoTIFF elevation mesh holds tenths of a metre.
  bool IsDemTiffFlagged() const;
  // Runs the tint dialog of a kind (mode 1: the interval tint of 47); returns its result (1 OK), 0 without
  // an installed runner. After OK an elevation handler opens its legend again.
  using ElevationDialogRunner = std::function<int(Doc& doc, int kind, int mode, QWidget* parent)>;
  static void SetElevationDialogRunner(ElevationDialogRunner runner);
  int ShowElevationDisplayDialog(int kind, int mode, QWidget* parent = nullptr);

 protected:
  DocElevationTints() = default;
  ~DocElevationTints() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
  const Doc& Self() const { return static_cast<const Doc&>(*this); }
};
