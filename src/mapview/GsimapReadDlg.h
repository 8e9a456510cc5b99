#pragma once
// The folder, map kind and zoom level of GSI map tiles saved earlier, before they are framed on the map
// and picked by an area. The tiles lie in "<folder>/<kind>/<zoom>/<x>/<y>.<ext>".
#include <string>

#include "gui/background/GsimapDlg.h"

class CGsimapReadDlg : public CGsimapDlg {
 public:
  enum : int { IDD = 534 };

  CGsimapReadDlg(const std::string& folder, int kind, int zoom, QWidget* parent = nullptr);
  ~CGsimapReadDlg() override;

 protected:
  void OnOK() override;
  const char* Caption() const override;
  const char* FolderLabel() const override;
  const char* PickerTitle() const override;
};

// The layer name of a GSI map kind (0-2) and the extension of its tile files; null for another kind.
const char* GsimapKindName(int kind);
const char* GsimapKindExt(int kind);
