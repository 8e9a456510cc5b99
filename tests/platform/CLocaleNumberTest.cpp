/*
 * Checks that number parsing takes a decimal point, stops at the first character that does not
 * fit, and yields zero for text without a number and for null.
 */
#include <gtest/gtest.h>

#include "platform/CLocaleNumber.h"

TEST(CLocaleNumber, ReadsPointDecimalsAndReportsTheEnd) {
  struct Case {
    const char* text;
    double value;
    int used;
  };
  // Leading blanks count as used: two spaces and the eight characters of -12.25e2 make 10.
  const Case cases[] = {
      {"1.5", 1.5, 3},
      {"  -12.25e2xyz", -1225.0, 10},
      {"abc", 0.0, 0},
      {"", 0.0, 0},
  };
  for (const Case& c : cases) {
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(vn::StrtodC(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.used) << c.text;
  }
  EXPECT_DOUBLE_EQ(vn::StrtodC(nullptr), 0.0);
}
