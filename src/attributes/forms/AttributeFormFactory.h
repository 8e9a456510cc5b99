#pragma once
// The attribute forms the user layers open for a new feature and for an attribute edit. The application
// installs one for its lifetime (SetGenFormFactory).
#include "userlayer/table/GenForms.h"

class AttributeFormFactory : public GenFormFactory {
 public:
  std::unique_ptr<GenAttributeForm> MakePointForm(Gen& layer, GENPNT& point, GENATR& attr) override;
  std::unique_ptr<GenAttributeForm> MakeLineForm(Gen& layer, GENARC& line, GENATR& attr) override;
  std::unique_ptr<GenAttributeForm> MakeRoadLineForm(Gen& layer, GENARC& line, GENATR& attr) override;
  std::unique_ptr<GenAttributeForm> MakePolygonForm(Gen& layer, GENPOL& polygon, GENATR& attr) override;
  std::unique_ptr<GenAttributeForm> MakeTextForm(Gen& layer, GENTXT& text, GENATR& attr) override;
};
