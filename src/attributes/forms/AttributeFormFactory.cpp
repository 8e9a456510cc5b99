/*
 * Creates the dialog that fits each kind of feature and returns it as a GenAttributeForm, so
 * callers run and store it without knowing the dialog class.
 */
#include "attributes/forms/AttributeFormFactory.h"

#include "attributes/forms/AttrFormDlg.h"
#include "attributes/forms/AttrFormDlg2.h"
#include "attributes/forms/AttrFormTxtDlg.h"
#include "attributes/forms/PolFormDlg.h"

std::unique_ptr<GenAttributeForm> AttributeFormFactory::MakePointForm(Gen& layer, GENPNT& point, GENATR& attr) {
  return std::make_unique<CPntFormDlg>(layer, point, attr);
}

std::unique_ptr<GenAttributeForm> AttributeFormFactory::MakeLineForm(Gen& layer, GENARC& line, GENATR& attr) {
  return std::make_unique<CArcFormDlg>(layer, line, attr);
}

// Road lines need their own form because it gives the nine attribute texts fixed road meanings.
std::unique_ptr<GenAttributeForm> AttributeFormFactory::MakeRoadLineForm(Gen& layer, GENARC& line, GENATR& attr) {
  return std::make_unique<CAttrFormDlg2>(layer, line, attr);
}

// No parent is passed, so the returned pointer alone owns the dialog.
std::unique_ptr<GenAttributeForm> AttributeFormFactory::MakePolygonForm(Gen& layer, GENPOL& polygon,
                                                                        GENATR& attr) {
  return std::make_unique<CPolFormDlg>(layer, polygon, attr);
}

std::unique_ptr<GenAttributeForm> AttributeFormFactory::MakeTextForm(Gen& layer, GENTXT& text, GENATR& attr) {
  return std::make_unique<CAttrFormTxtDlg>(layer, text, attr);
}
