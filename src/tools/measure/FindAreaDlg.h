#pragma once
// The radius search's settings: the radius and its unit, which layers are searched, and how the search
// circle is filled and outlined.
#include "platform/windows/Dialog.h"
#include "tools/measure/ToolParams.h"

class ColorButton;
class QSlider;

class CFindAreaDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 441,
    IDC_ALL_LAYERS = 1021,
    IDC_HIDDEN_LAYERS = 1022,
    IDC_FILL_COLOUR = 1071,
    IDC_OUTLINE_COLOUR = 1072,
    IDC_RADIUS = 1121,
    IDC_UNIT_M = 1301,
    IDC_UNIT_KM = 1302,
    IDC_TRANSPARENCY = 1005,
  };
  static constexpr double kMinRadius = 10.0;
  static constexpr double kMaxRadius = 9000000.0;

  // Edits `settings` on OK only.
  explicit CFindAreaDlg(FindAreaSettings& settings, QWidget* parent = nullptr);
  ~CFindAreaDlg() override;

  // The radius in metres of a typed text and unit; false for a text that is no finite number or a radius
  // outside 10 m to 9000 km.
  static bool RadiusMetres(const std::string& text, int unit, double& metres);

  ColorButton* FillButton() const;
  ColorButton* OutlineButton() const;
  QSlider* TransparencyBar() const;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  FindAreaSettings& m_settings;
};
