#pragma once
// The dialogs of the background map menu, which live above the document (gui/background): the choosers of
// a kind, the DXF choice between names and the map, the close list of one kind and the GSI tile download.
// The application installs them; with none installed every chooser and dialog counts as cancelled.
#include <string>

class CPuxDoc;
class QWidget;

class BackgroundUi {
 public:
  // The choosers of the background map menu (open, close and save of vector data, images and elevation).
  enum class Chooser { kVectorOpen, kVectorClose, kRasterOpen, kRasterClose, kDemOpen, kDemClose, kSave };
  // How DXF files are chosen.
  enum : int { DXF_BY_NAME = 1, DXF_ON_MAP = 2 };

  // The code of the button pressed (a LayerKind or a cache file kind), or IDCANCEL when the chooser was
  // closed. The close and save choosers disable what the document has nothing of.
  virtual int RunChooser(Chooser chooser, CPuxDoc& doc, QWidget* parent) = 0;
  // DXF_BY_NAME or DXF_ON_MAP (also when the dialog was closed).
  virtual int AskDxfChoice(QWidget* parent) = 0;
  // The close list of one background kind; it closes what the user picks.
  virtual void RunCloseList(CPuxDoc& doc, int kind, QWidget* parent) = 0;
  // The folder, map kind and zoom of a GSI tile download, shown from and written to the three; true on OK.
  virtual bool AskGsiDownload(std::string& folder, int& kind, int& zoom) = 0;

  // The installed one, or one that cancels everything; Install(nullptr) takes it away.
  static BackgroundUi& Get();
  static void Install(BackgroundUi* ui);

 protected:
  ~BackgroundUi() = default;
};
