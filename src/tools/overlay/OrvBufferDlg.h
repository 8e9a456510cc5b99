#pragma once
// Dialog 411, "バッファ（Buffer）": the input layer, the distance in metres, the projection to work in and
// whether overlapping buffers merge. It also gives the clip dialog its input-layer handler.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;
struct GeomOpParams;

// The user layers a geometry dialog offers, in list order: no groups, no annotation layers, not empty;
// polygon layers only when asked.
std::vector<PuxData*> GeometryInputLayers(CPuxDoc& doc, bool polygonsOnly);
// Fills the combo with the layers' names and selects `last` when it is one of them.
void FillLayerCombo(vn::CDialog& dlg, int id, const std::vector<PuxData*>& layers, const PuxData* last);
// The same-name question and ".gen" for a name without extension; false when the user said No.
bool ConfirmGeometryOutputName(const CPuxDoc* doc, std::string& name);

class COrvBufferDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 411,
    IDC_SELECTED = 1021,
    IDC_DISSOLVE = 1022,
    IDC_NAME = 1121,
    IDC_DISTANCE = 1122,
    IDC_LAYERS = 1231,
    IDC_ZONE = 1232,
    IDC_UTM = 1301,
    IDC_PLANE = 1302,
  };

  COrvBufferDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent = nullptr);
  ~COrvBufferDlg() override;

  // The input layer's choice changed: "選択したデータのみ" only for a layer with a selection.
  static void OnInputLayerChanged(vn::CDialog& dlg, const std::vector<PuxData*>& layers);
  const std::vector<PuxData*>& Candidates() const { return m_layers; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CPuxDoc* m_pDoc;
  GeomOpParams& m_params;
  std::vector<PuxData*> m_layers;
};
