#pragma once
// DXF fixtures as the tests write them: group codes and values given as one whitespace-separated list.
#include <memory>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "formats/dxf/Dxf.h"

namespace dxftest {

// "0 SECTION 2 ENTITIES" -> "0\nSECTION\n2\nENTITIES\n"; a value of "~" stands for an empty line.
inline std::string Pairs(const std::string& tokens) {
  std::istringstream in(tokens);
  std::string out, t;
  while (in >> t) out += (t == "~" ? std::string() : t) + "\n";
  return out;
}

inline std::string Entities(const std::string& tokens) {
  return Pairs("0 SECTION 2 ENTITIES " + tokens + " 0 ENDSEC 0 EOF");
}

// Reads the text as a file; the result goes to `result`.
inline std::unique_ptr<Dxf> ReadText(const std::string& text, FileResult* result = nullptr) {
  vntest::TempDir dir;
  const std::string path = dir.Write("drawing.dxf", text);
  auto dxf = std::make_unique<Dxf>();
  const FileResult r = dxf->Read(path.c_str());
  if (result) *result = r;
  return dxf;
}

}  // namespace dxftest
