// DXF drawings into user layers, as the import menu runs it: the prompt answered with a unit, a datum and a
// zone, the drawing read, scaled, converted to degrees and its lines and texts each built into a user layer.
// Whatever the file holds, at most two layers are added, each with a feature, an attribute record per
// feature and no line of fewer than 2 vertices.
//
// Input layout: a flags byte (bits 0-1: unit, 0 metres, 1 centimetres, 2 millimetres; bit 2: the Tokyo
// datum), a zone byte (zone 1 + byte % 19), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzImport.h"
#include "FuzzSupport.h"
#include "gui/shapefile/FileXyDlg.h"
#include "gui/geodesy/GuiCoordUi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  const int unit = (data[0] & 3) % 3;
  const bool tokyo = (data[0] & 4) != 0;
  const int zone = 1 + data[1] % 19;
  const std::string path = vnfuzz::WriteScratch("in.dxf", data + 2, size - 2);
  CPuxDoc& doc = vnfuzz::ImportDocument();
  const ScopedGuiCoordUi coordUi;
  vn::CDialog::ModalHook previous = vn::CDialog::SetModalHook([&](vn::CDialog& d) {
    if (!dynamic_cast<CFileXyDxfDlg*>(&d)) {
      d.EndDialog(vn::IDCANCEL);
      return;
    }
    d.CheckDlgButton(CFileXyDxfDlg::IDC_METRE + unit, true);
    d.CheckDlgButton(tokyo ? CFileXyDxfDlg::IDC_TOKYO : CFileXyDxfDlg::IDC_WORLD, true);
    d.PressOK();
  });
  const bool added = doc.ImportDxf({path}, zone);
  vn::CDialog::SetModalHook(std::move(previous));
  if (added != !doc.UserLayers().empty() || doc.UserLayers().size() > 2) __builtin_trap();
  // Only the counts: this import still takes a line between two equal ends, which other conversions leave out.
  for (const PuxData* layer : doc.UserLayers()) vnfuzz::CheckImportedLayer("dxfimport", layer, true, false, false);
  doc.CloseAllLayers();
  return 0;
}
