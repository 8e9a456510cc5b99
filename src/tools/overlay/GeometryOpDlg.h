#pragma once
// What the buffer, clip and dissolve dialogs share: the parameters they fill, the user layers they offer as
// input, and the input-layer, "選択したデータのみ" and output-name controls with their checks on OK.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;
class QGridLayout;
class QVBoxLayout;
struct GeomOpParams;

class CGeometryOpDlg : public vn::CDialog {
 public:
  enum : int { IDC_SELECTED = 1021, IDC_NAME = 1121, IDC_LAYERS = 1231 };

  const std::vector<PuxData*>& Candidates() const { return m_layers; }
  // The input layer's choice changed: "選択したデータのみ" only for a layer with a selection.
  void OnInputLayerChanged();

 protected:
  CGeometryOpDlg(int templateId, CPuxDoc* doc, GeomOpParams& params, QWidget* parent);
  ~CGeometryOpDlg() override;

  // The user layers offered, in list order: no groups, no annotation layers, not empty; polygon layers only
  // when asked.
  std::vector<PuxData*> InputLayers(bool polygonsOnly) const;
  // Fills the combo with the layers' names and selects `last` when it is one of them.
  void FillLayerCombo(int id, const std::vector<PuxData*>& layers, const PuxData* last);

  struct InputGrid {
    QVBoxLayout* layout;
    QGridLayout* grid;
  };
  // The window title and a vertical layout holding a grid whose rows 0 and 1 are the input layer (its
  // choice handled by OnInputLayerChanged) and the selection box, `span` columns wide.
  InputGrid CreateInputGrid(const char* title, int span);
  // "出力レイヤの名称" and its field on row `row` of the grid.
  void AddNameRow(QGridLayout* grid, int row, int span);
  // The offered layers and the controls from the last parameters.
  void InitInputControls(bool polygonsOnly);

  PuxData* ChosenLayer() const;
  // The chosen input layer; null after the warning when there is none.
  PuxData* RequireInputLayer();
  // The output name; empty after the warning when none is typed.
  std::string RequireOutputName();
  // The same-name question and ".gen" for a name without extension; false when the user said No.
  bool ConfirmOutputName(std::string& name) const;
  // Input, name and selection into the parameters; the dialog closes with OK.
  void Accept(PuxData* input, const std::string& name);

  CPuxDoc* m_pDoc;
  GeomOpParams& m_params;
  std::vector<PuxData*> m_layers;
};
