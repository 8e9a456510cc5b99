// Classification settings files and the classification lines of the work file. The first byte picks a file
// (polygon or not) or the fields of a line. What is taken holds a count the record can hold, and after one
// write and read it writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "styling/RankStyle.h"
#include "util/text/Csv.h"

namespace {

// The lower bound depends on the method: class breaks need at least one class, while a
// unique-value record may hold none. With other methods the count is not checked.
bool RankCountHeld(const RankStyle& r) {
  if (r.method == RANK_CLASS_BREAKS) return r.count >= 1 && r.count <= kRankMaxClasses;
  if (r.method == RANK_UNIQUE_VALUES) return r.count >= 0 && r.count <= kRankMaxValues;
  return true;
}

// Compares the whole object, including bytes a read leaves alone, so both records must start from
// the same contents; FuzzRankFile ensures this by copying one from the other before reading.
bool SameRankBytes(const RankStyle& a, const RankStyle& b) {
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof a) == 0;
}

// The first read may accept text that is not in its saved form, so the record from it is only
// checked for its count. The strict comparison is between the second and third records, both read
// from saved files.
void FuzzRankFile(bool polygon, const std::uint8_t* data, std::size_t size) {
  const std::string path = vnfuzz::WriteScratch("rank.txt", data, size);
  auto rank = std::make_unique<RankStyle>();
  rank->Init(polygon);
  if (!ReadRankSettingsFile(*rank, path.c_str())) return;
  if (!RankCountHeld(*rank)) __builtin_trap();
  const std::string saved = vnfuzz::ScratchFolder() + "rank-saved.txt";
  auto second = std::make_unique<RankStyle>(*rank);
  if (!SaveRankSettingsFile(*rank, polygon, saved.c_str())) __builtin_trap();
  if (!ReadRankSettingsFile(*second, saved.c_str())) __builtin_trap();
  auto third = std::make_unique<RankStyle>(*second);
  if (!SaveRankSettingsFile(*second, polygon, saved.c_str())) __builtin_trap();
  if (!ReadRankSettingsFile(*third, saved.c_str()) || !SameRankBytes(*second, *third)) __builtin_trap();
}

// The pointers refer to the strings in fields, so they are taken only once the split is complete,
// and fields must not change afterwards. A zero byte in the text ends the line early.
struct RankFuzzLine {
  explicit RankFuzzLine(const std::string& text) {
    SplitCsvToStrings(text.c_str(), fields);
    for (const std::string& f : fields) pointers.push_back(f.c_str());
  }
  int Count() const { return static_cast<int>(pointers.size()); }
  std::vector<std::string> fields;
  std::vector<const char*> pointers;
};

void FuzzRankLines(const std::uint8_t* data, std::size_t size) {
  const RankFuzzLine line(std::string(reinterpret_cast<const char*>(data), size));
  auto v2 = std::make_unique<RankStyle>();
  auto v1 = std::make_unique<RankStyle>();
  auto v0 = std::make_unique<RankStyle>();
  // All three parsers get the same fields, each with its own record, and the parity of the size
  // sets the last flag.
  const bool ok[3] = {v2->ParseFieldsV2(line.Count(), line.pointers.data()),
                      v1->ParseFields(line.Count(), line.pointers.data()),
                      v0->ParseFieldsV1(line.Count(), line.pointers.data(), size % 2 == 0)};
  const RankStyle* parsed[3] = {v2.get(), v1.get(), v0.get()};
  for (int i = 0; i < 3; ++i) {
    if (!ok[i]) continue;
    if (!RankCountHeld(*parsed[i])) __builtin_trap();
    // Every form is written as the current one, which reads back and writes the same again.
    const std::string first = parsed[i]->PrintFields();
    // Five filler fields come first, so the printed text starts at the sixth field.
    const RankFuzzLine back("0,0,0,0,0," + first);
    auto again = std::make_unique<RankStyle>();
    if (!again->ParseFieldsV2(back.Count(), back.pointers.data())) __builtin_trap();
    const std::string second = again->PrintFields();
    const RankFuzzLine back2("0,0,0,0,0," + second);
    auto third = std::make_unique<RankStyle>();
    if (!third->ParseFieldsV2(back2.Count(), back2.pointers.data()) || third->PrintFields() != second) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  // For example, a first byte of 7 gives 1, a polygon file. The remaining input may be empty.
  const int pick = data[0] % 3;
  ++data;
  --size;
  switch (pick) {
    case 0: FuzzRankFile(false, data, size); break;
    case 1: FuzzRankFile(true, data, size); break;
    default: FuzzRankLines(data, size); break;
  }
  return 0;
}
