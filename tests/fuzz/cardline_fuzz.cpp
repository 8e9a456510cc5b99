// The card windows' work-file lines ("AtrCardWnd", "CsvCardWnd") as a work file holds them after the key:
// any bytes are read or refused; what is read writes back to a line that reads the same, and applies to a
// card without harm (column widths and an order the card's two columns can take).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "attributes/cards/AtrCardDlg.h"
#include "attributes/cards/CardWindowLine.h"
#include "attributes/cards/CsvCardDlg.h"
#include "attributes/lists/ListWindowLine.h"
#include "userlayer/Gen.h"

namespace {


Gen& CardFuzzLayer() {
  static Gen gen;
  if (gen.Attributes().empty()) {
    gen.SetGeomType(GEOM_POINT);
    gen.Points().Append()->userId = 1;
    gen.Attributes().push_back(std::make_unique<GENATR>());
    gen.Attributes().push_back(std::make_unique<GENATR>());
    gen.JoinedHeader() = {"ID", "NAME"};
    auto row = std::make_unique<JoinedCsvRow>();
    row->key = 1;
    row->values = {"a"};
    gen.JoinedRows().push_back(std::move(row));
  }
  return gen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size > 4096) return 0;
  const std::vector<std::string> fields = SplitListWindowFields(std::string(reinterpret_cast<const char*>(data), size));

  AtrCardLine atr;
  if (ParseAtrCardLine(fields, atr)) {
    if (fields.size() < 7) __builtin_trap();
    const std::string written = FormatAtrCardLine(atr);
    AtrCardLine back;
    if (!ParseAtrCardLine(SplitListWindowFields(written), back) || FormatAtrCardLine(back) != written) __builtin_trap();
    // A card per line read: a window kept past the run would outlive the application object.
    CAtrCardDlg card(nullptr, &CardFuzzLayer());
    card.ApplyWindowLine(atr, nullptr);
    card.hide();
  }

  CsvCardLine csv;
  if (ParseCsvCardLine(fields, csv)) {
    if (csv.widths.size() > 2) __builtin_trap();
    if (!csv.order.empty() && !(csv.order == std::vector<int>{0, 1} || csv.order == std::vector<int>{1, 0})) {
      __builtin_trap();
    }
    const std::string written = FormatCsvCardLine(csv);
    CsvCardLine back;
    if (!ParseCsvCardLine(SplitListWindowFields(written), back) || FormatCsvCardLine(back) != written) __builtin_trap();
    CCsvCardDlg card(nullptr, &CardFuzzLayer());
    card.ApplyWindowLine(csv, nullptr);
    card.hide();
  }
  return 0;
}
