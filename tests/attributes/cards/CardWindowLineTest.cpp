// The card windows' work-file lines read from their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attributes/cards/CardWindowLine.h"
#include "attributes/lists/ListWindowLine.h"

// Seven numeric fields are the minimum. Six fields or a letter among them are refused, extra
// fields are ignored, and any nonzero flag such as 2 counts as true.
TEST(CardWindowLine, AttributeCardLines) {
  struct Case {
    const char* text;
    bool read;
    bool visible, info, centre;
  } cases[] = {
      {"1,0,0,100,100,1,1", true, true, true, true},
      {"0,5,6,7,8,0,1", true, false, false, true},
      {"1,0,0,100,100,1", false, false, false, false},
      {"1,0,0,100,x,1,1", false, false, false, false},
      {"1,0,0,100,100,2,0,9,9", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AtrCardLine line;
    ASSERT_EQ(ParseAtrCardLine(SplitListWindowFields(c.text), line), c.read);
    if (!c.read) continue;
    EXPECT_EQ(line.visible, c.visible);
    EXPECT_EQ(line.info, c.info);
    EXPECT_EQ(line.centre, c.centre);
    AtrCardLine back;
    // A second pass through format and parse must give the same text, which shows that the writer
    // and the reader agree on the field order.
    ASSERT_TRUE(ParseAtrCardLine(SplitListWindowFields(FormatAtrCardLine(line)), back));
    EXPECT_EQ(FormatAtrCardLine(back), FormatAtrCardLine(line));
  }
}

// The sixth field says how many widths follow, then come one more field, the centre flag and an
// optional column order. An order that is no permutation, such as 1,1, is dropped and the rest is
// kept. At most two widths are kept, and 65616 is reduced to its low 16 bits, 80. Counts that are
// negative or larger than the fields present refuse the whole line.
TEST(CardWindowLine, TableCardLines) {
  struct Case {
    const char* text;
    bool read;
    std::vector<int> widths;
    bool centre;
    std::vector<int> order;
  } cases[] = {
      {"1,0,0,370,320,2,80,200,0,1,0,1", true, {80, 200}, true, {0, 1}},
      {"1,0,0,370,320,2,80,200,0,1,1,0", true, {80, 200}, true, {1, 0}},
      {"1,0,0,370,320,2,80,200,0,0,1", true, {80, 200}, false, {}},
      {"1,0,0,370,320,2,80,200,0,1,1,1", true, {80, 200}, true, {}},
      {"1,0,0,370,320,2,80,200,0", false, {}, false, {}},
      {"1,0,0,370,320,1,80,0,1", true, {80}, true, {}},
      {"1,0,0,370,320,3,80,200,30,0,1,2,1,0", true, {80, 200}, true, {}},
      {"1,0,0,370,320,2,65616,200,0,0", true, {80, 200}, false, {}},
      {"1,0,0,370,320,-5,80,200,0,1,0,1", false, {}, false, {}},
      {"1,0,0,370,320,-2147483647,80,200,0,1,0,1", false, {}, false, {}},
      {"1,0,0,370,320,2147483647,80,200,0,1,0,1", false, {}, false, {}},
      {"1,0,0,370,320,1000,80,200,0,1,0,1", false, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CsvCardLine line;
    ASSERT_EQ(ParseCsvCardLine(SplitListWindowFields(c.text), line), c.read);
    // A refused line is checked only for being refused; what the parser left in the record is not
    // compared.
    if (!c.read) continue;
    EXPECT_EQ(line.widths, c.widths);
    EXPECT_EQ(line.centre, c.centre);
    EXPECT_EQ(line.order, c.order);
  }
  // The writing direction, with a swapped column order. The left and top edges are not set here
  // and are expected as 0.
  CsvCardLine line;
  line.visible = true;
  line.rect[2] = 370;
  line.rect[3] = 320;
  line.widths = {80, 200};
  line.centre = true;
  line.order = {1, 0};
  EXPECT_EQ(FormatCsvCardLine(line), "1,0,0,370,320,2,80,200,0,1,1,0");
}
