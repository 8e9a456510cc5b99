#pragma once
// One distinct value of a column, as the unique-value classification and the layer division collect them.
#include <string>

struct UniqueValue {
  std::string value;   // at most 63 bytes
  std::string second;  // the second key's text, or the value again
  int count = 0;
};
