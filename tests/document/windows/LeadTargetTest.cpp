/*
 * Checks which attribute record a target resolves to, given a layer and a feature id. Three
 * records are set up, but record 0 is a header, so only ids 1 and 2 name features. Results are
 * compared by address, which shows that the target returns the layer's own record; any other id, a
 * layer of another kind, no layer or a cleared target gives null.
 */
#include <gtest/gtest.h>

#include "document/DocFakes.h"
#include "document/windows/LeadTarget.h"
#include "userlayer/Gen.h"

TEST(LeadTarget, AttributesOfTheReferencedFeature) {
  Gen gen;
  gen.SetGeomType(GEOM_POINT);
  for (int i = 0; i < 3; ++i) {
    gen.Points().Append();
    gen.Attributes().push_back(std::make_unique<GENATR>());
  }
  gen.Attributes()[2]->texts[0] = "second";
  FakeLayer other;
  struct Case {
    PuxData* layer;
    int id;
    const GENATR* expected;
  } cases[] = {
      {&gen, 2, gen.Attributes()[2].get()},
      {&gen, 1, gen.Attributes()[1].get()},
      {&gen, 0, nullptr},   // the header record is no feature
      {&gen, 3, nullptr},   // beyond the attribute table
      {&gen, -1, nullptr},
      {&other, 1, nullptr}, // not a user layer
      {nullptr, 1, nullptr},
  };
  for (const Case& c : cases) {
    LeadTarget t;
    t.Set(c.layer, c.id);
    EXPECT_EQ(t.GetAttributes(), c.expected) << c.id;
  }
  LeadTarget t;
  t.Set(&gen, 2);
  EXPECT_EQ(t.GetAttributes()->texts[0], "second");
  t.Clear();
  EXPECT_EQ(t.GetAttributes(), nullptr);
}
