/*
 * Converts the display record of a geospatial data set between memory, the fixed 3,464-byte cache
 * form and the comma-separated work-file line, and supplies its defaults. Both stored forms walk
 * the record in one order: shape switches, name switches, style lists by list number, text styles,
 * then the scale range. List() maps a list number to its array, so the byte and text code loop
 * over the lists alike. Constructing a record fills in the defaults first, and the text reader
 * relies on that for values a line does not give.
 */
#include "formats/kbn/KbnDisp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnBytes.h"
#include "util/text/Csv.h"

namespace {

// Byte offsets of the stored form.
constexpr std::size_t kDispStylesAt = 168;
constexpr std::size_t kDispFontsAt = 1932;
constexpr std::size_t kDispScaleAt = 3444;
constexpr std::size_t kDispStyleBytes = 12;

// Fields of a full display line: 42 switches, 23 counts, 441 entry values, 180 font fields, 3 scale fields.
constexpr int kDispLineFields = 689;
// The line without its scale fields; a shorter one is not read.
constexpr int kDispLineShortest = 686;
// Splitting stops here so that an overlong line cannot grow without bound.
constexpr int kDispLineMostFields = 700;
constexpr int kDispFontFields = 10;

// Each of the two value lists must hold either one value or at least as many as `list` has
// entries, since longer ones are indexed by entry without a check.
void FillList(std::span<KbnStyle> list, std::initializer_list<COLORREF> colors, std::initializer_list<int> styles) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i].on = 1;
    // A single value stands for every entry.
    list[i].color = colors.size() == 1 ? *colors.begin() : *(colors.begin() + i);
    list[i].style = styles.size() == 1 ? *styles.begin() : *(styles.begin() + i);
  }
}

// strtol gives 0 for an empty or non-numeric field, so a damaged field does not fail the line.
int DispFieldInt(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }

void AppendDispInt(std::string& out, long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld,", v);
  out += buf;
}

}  // namespace

// Without this call the member initialisers would leave all shapes off and all colours black.
KbnDispSettings::KbnDispSettings() { SetDefaultKbnDisplaySettings(*this); }

// The span refers to this record's own array, so writing through it changes the record. The list
// numbers fix the order of the lists in the cache bytes and in the work-file line; renumbering
// them would break the reading of stored data.
std::span<KbnStyle> KbnDispSettings::List(int list) {
  switch (list) {
    case KBN_LIST_ADMAREA: return admArea;
    case KBN_LIST_ADMBDRY: return admBdry;
    case KBN_LIST_ADMPT: return admPt;
    case KBN_LIST_BLDA: return bldA;
    case KBN_LIST_BLDL: return bldL;
    case KBN_LIST_CNTR: return cntr;
    case KBN_LIST_COMMBDRY: return commBdry;
    case KBN_LIST_COMMPT: return commPt;
    case KBN_LIST_CSTLINE: return cstline;
    case KBN_LIST_ELEVPT: return elevPt;
    case KBN_LIST_GCP: return gcp;
    case KBN_LIST_RAILCL: return railCL;
    case KBN_LIST_RDAREA: return rdArea;
    case KBN_LIST_RDASL: return rdASL;
    case KBN_LIST_RDCOMPT: return rdCompt;
    case KBN_LIST_RDEDG: return rdEdg;
    case KBN_LIST_SBAREA: return sbArea;
    case KBN_LIST_SBBDRY: return sbBdry;
    case KBN_LIST_SBAPT: return sbaPt;
    case KBN_LIST_WA: return wa;
    case KBN_LIST_WL: return wl;
    case KBN_LIST_WSTRA: return wStrA;
    case KBN_LIST_WSTRL: return wStrL;
    default: return {};
  }
}

// The cast only reuses the switch above; the entries are handed out read-only.
std::span<const KbnStyle> KbnDispSettings::List(int list) const {
  return const_cast<KbnDispSettings*>(this)->List(list);
}

// `out` must have room for kKbnDispBytes. The position of a field follows from the sizes written
// before it, so an item added in the middle moves all later ones.
void KbnDispSettings::ToBytes(std::uint8_t* out) const {
  using kbnbytes::PutF64;
  using kbnbytes::PutI32;
  std::uint8_t* p = out;
  for (int v : shapes) PutI32(p, v), p += 4;
  for (int v : names) PutI32(p, v), p += 4;
  for (int l = 0; l < KBN_LIST_COUNT; ++l) {
    for (const KbnStyle& e : List(l)) {
      PutI32(p, e.on);
      PutI32(p + 4, static_cast<std::int32_t>(e.color));
      PutI32(p + 8, e.style);
      p += kDispStyleBytes;
    }
  }
  for (const FontRecord& f : fonts) f.ToBytes(p), p += FontRecord::kByteSize;
  // The last 20 bytes: a 4-byte switch, then the two 8-byte limits at offsets 4 and 12, the upper
  // limit first.
  PutI32(p, scaleOn);
  PutF64(p + 4, scaleMax);
  PutF64(p + 12, scaleMin);
}

// Mirror of ToBytes, so a change to one needs the same change in the other. Values are taken as
// stored, without range checks.
KbnDispSettings KbnDispSettings::FromBytes(const std::uint8_t* in) {
  using kbnbytes::GetF64;
  using kbnbytes::GetI32;
  KbnDispSettings s;
  const std::uint8_t* p = in;
  for (int& v : s.shapes) v = GetI32(p), p += 4;
  for (int& v : s.names) v = GetI32(p), p += 4;
  for (int l = 0; l < KBN_LIST_COUNT; ++l) {
    for (KbnStyle& e : s.List(l)) {
      e.on = GetI32(p);
      e.color = static_cast<COLORREF>(GetI32(p + 4));
      e.style = GetI32(p + 8);
      p += kDispStyleBytes;
    }
  }
  for (FontRecord& f : s.fonts) f.FromBytes(p), p += FontRecord::kByteSize;
  s.scaleOn = GetI32(p);
  s.scaleMax = GetF64(p + 4);
  s.scaleMin = GetF64(p + 12);
  return s;
}

// The switches take (24 + 18) x 4 = 168 bytes, the styles 147 x 12 = 1,764 up to 1932, the fonts
// run up to 3444, and 20 more make 3,464. The 147 is the sum of the list lengths, written out by
// hand, so it does not follow a change to an array.
static_assert(kDispStylesAt == 4 * (static_cast<std::size_t>(KBN_SHAPE_COUNT) + KBN_NAME_COUNT));
static_assert(kDispFontsAt == kDispStylesAt + 147 * kDispStyleBytes);
static_assert(kDispScaleAt == kDispFontsAt + KBN_NAME_COUNT * FontRecord::kByteSize);
static_assert(kKbnDispBytes == kDispScaleAt + 20);

void SetDefaultKbnDisplaySettings(KbnDispSettings& s) {
  s.shapes.fill(1);
  for (int off : {KBN_SHAPE_ADMAREA, KBN_SHAPE_ADMPT, KBN_SHAPE_COMMPT, KBN_SHAPE_ELEVPT, KBN_SHAPE_GCP,
                  KBN_SHAPE_RDAREA, KBN_SHAPE_RDASL, KBN_SHAPE_SBAREA, KBN_SHAPE_SBAPT}) {
    s.shapes[off] = 0;
  }
  s.names.fill(0);

  // Colours are 0x00BBGGRR: 0x0000FF is red and 0xFF0000 blue.
  FillList(s.admArea, {0x0000FF}, {53, 53, 9, 9, 7, 7, 7, 53});
  FillList(s.admBdry, {0x0000FF}, {53, 53, 9, 9, 7, 7, 7, 53, 9});
  FillList(s.admPt, {0x808080}, {20});
  FillList(s.bldA, {0xD0D0D0, 0x40C0FF, 0xC0E0C0, 0x40C0FF, 0xD0D0D0, 0xD0D0D0}, {0});
  FillList(s.bldL, {0xA0A0A0, 0x808080, 0xA0A0A0, 0x808080, 0xA0A0A0, 0xA0A0A0}, {1, 1, 7, 7, 1, 1});
  FillList(s.cntr, {0x64B4DC}, {2, 2, 2, 2, 1, 1, 1, 1});
  FillList(s.commBdry, {0x0000FF}, {53, 53, 9, 9, 7, 7, 7, 53, 9});
  FillList(s.commPt, {0x808080}, {20});
  FillList(s.cstline,
           {0xFF8000, 0x808080, 0xFF8000, 0xFF8000, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
            0x808080},
           {1});
  FillList(s.elevPt, {0x6080A4}, {21});
  FillList(s.gcp, {0x0000FF, 0x0000FF, 0xFF0000, 0x00FF00, 0x606060, 0x606060, 0x606060, 0x606060, 0x606060},
           {1011, 1002, 1002, 1002, 1002, 1003, 21, 21, 21});
  FillList(s.railCL, {0x606060, 0xC08080, 0x008080, 0x008080, 0x606060, 0x606060, 0x606060, 0x606060},
           {81, 81, 81, 2, 7, 8, 81, 81});
  FillList(s.rdArea, {0xE0E0E0}, {0});
  FillList(s.rdASL, {0x008000}, {1});
  FillList(s.rdCompt, {0x808080}, {7, 7, 1, 7, 7, 7, 7});
  FillList(s.rdEdg, {0x808080}, {1, 2, 12, 7, 7, 8, 1, 1});
  FillList(s.sbArea, {0xC0E0FF, 0xC0FFFF, 0xC0C0C0}, {1});
  FillList(s.sbBdry, {0xC0C0C0}, {1});
  FillList(s.sbaPt, {0x808080}, {21});
  FillList(s.wa, {0xFFFFC0}, {0});
  FillList(s.wl, {0x808080}, {1});
  // Must follow FillList, which writes each entry and would overwrite these colours.
  for (int i : {0, 1, 2, 3, 5, 6}) s.wl[i].color = 0xFF8000;
  FillList(s.wStrA, {0x808080}, {0});
  s.wStrA[4].color = 0xFFFFC0;
  FillList(s.wStrL, {0x808080}, {1});
  s.wStrL[4].color = 0xFF8000;

  // Comes first because the helper below changes just the height, centring and colour.
  for (FontRecord& f : s.fonts) f.SetDefault();
  // Negative heights ask for character height instead of cell height, as in a Windows LOGFONT.
  // Passing false for `centred` keeps the alignment SetDefault chose.
  const auto font = [&s](int n, int height, bool centred, COLORREF color) -> FontRecord& {
    FontRecord& f = s.fonts[n];
    f.lf.lfHeight = height;
    if (centred) f.horizontal = 1;
    f.color = color;
    return f;
  };
  font(KBN_NAME_ADMPT, -13, true, 0);
  font(KBN_NAME_BLDA, -12, false, 0);
  font(KBN_NAME_BLDL, -12, false, 0);
  for (int n : {KBN_NAME_CNTR_INDEX, KBN_NAME_CNTR}) {
    FontRecord& f = font(n, n == KBN_NAME_CNTR_INDEX ? -13 : -12, true, 0x6080A4);
    f.lf.lfItalic = 1;
    // 2 is OPAQUE, which KbnDraw::BeginText tests for, so contour figures blank out the line
    // beneath them.
    f.backMode = 2;
  }
  font(KBN_NAME_COMMPT, -12, true, 0);
  font(KBN_NAME_CSTLINE, -12, false, 0xFF0000);
  font(KBN_NAME_ELEVPT, -10, false, 0x808080);
  font(KBN_NAME_GCP, -10, false, 0x808080);
  for (int n : {KBN_NAME_RAILCL, KBN_NAME_RDAREA, KBN_NAME_RDCOMPT, KBN_NAME_RDEDG}) font(n, -12, false, 0);
  font(KBN_NAME_SBAPT, -11, true, 0);
  font(KBN_NAME_WA, -12, true, 0xFF0000);
  font(KBN_NAME_WL, -12, false, 0xFF0000);
  font(KBN_NAME_WSTRA, -12, true, 0xFF0000);
  font(KBN_NAME_WSTRL, -12, false, 0xFF0000);

  s.scaleOn = 0;
  s.scaleMax = 100000000;
  s.scaleMin = 1;
}

// The `on` flags of the single draw classes are left alone, so a class switched off there stays
// hidden.
void SetAllKbnShapesOn(KbnDispSettings& s) { s.shapes.fill(1); }
void SetAllKbnShapesOff(KbnDispSettings& s) { s.shapes.fill(0); }
void SetAllKbnNamesOn(KbnDispSettings& s) { s.names.fill(1); }
void SetAllKbnNamesOff(KbnDispSettings& s) { s.names.fill(0); }

bool AnyKbnNamesOn(const KbnDispSettings& s) {
  return std::any_of(s.names.begin(), s.names.end(), [](int v) { return v != 0; });
}

void FormatKbnDispLine(const KbnDispSettings& s, std::string& out, const char* key) {
  out += key;
  out += '=';
  for (int v : s.shapes) AppendDispInt(out, v);
  for (int v : s.names) AppendDispInt(out, v);
  for (int l = 0; l < KBN_LIST_COUNT; ++l) {
    const std::span<const KbnStyle> list = s.List(l);
    // The length in front of each list lets the reader handle lines whose lists are longer or
    // shorter than the arrays.
    AppendDispInt(out, static_cast<long long>(list.size()));
    for (const KbnStyle& e : list) {
      AppendDispInt(out, e.on);
      // Written as a signed number: 0xFFFFFFFF becomes -1, which the reader's cast turns back into
      // the same bits.
      AppendDispInt(out, static_cast<int>(e.color));
      AppendDispInt(out, e.style);
    }
  }
  for (const FontRecord& f : s.fonts) {
    out += f.Format();
    out += ',';
  }
  AppendDispInt(out, s.scaleOn);
  char buf[96];
  // No comma follows the last field. The limits are rounded to whole numbers, so 2500.4 comes back
  // as 2500.
  std::snprintf(buf, sizeof buf, "%.0f,%.0f", s.scaleMax, s.scaleMin);
  out += buf;
  out += "\r\n";
}

bool ParseKbnDispFields(const std::string& text, KbnDispSettings& s) {
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  std::vector<char*> raw(kDispLineMostFields);
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, line.data(), kDispLineMostFields, raw.data());
  if (n < kDispLineShortest) return false;
  const std::vector<std::string> f(raw.begin(), raw.begin() + n);

  // Everything is read into a fresh default record and copied to `s` at the very end, so a failure
  // halfway leaves `s` unchanged. A list with fewer entries than its array keeps the defaults for
  // the rest.
  KbnDispSettings d;
  int at = 0;
  for (int& v : d.shapes) v = DispFieldInt(f[at++]);
  for (int& v : d.names) v = DispFieldInt(f[at++]);
  for (int l = 0; l < KBN_LIST_COUNT; ++l) {
    const std::span<KbnStyle> list = d.List(l);
    if (at >= n) return false;
    // Each entry needs three more fields. For the first list of a 689-field line `at` is then 43,
    // so counts up to (689 - 43) / 3 = 215 pass.
    const int count = DispFieldInt(f[at++]);
    // A count running past the line, or below zero, means the line is damaged: keep the defaults.
    if (count < 0 || count > (n - at) / 3) return false;
    for (int i = 0; i < count; ++i, at += 3) {
      // Entries beyond the list are read past so that the fields after them stay aligned.
      if (i >= static_cast<int>(list.size())) continue;
      list[i].on = DispFieldInt(f[at]);
      list[i].color = static_cast<COLORREF>(DispFieldInt(f[at + 1]));
      list[i].style = DispFieldInt(f[at + 2]);
    }
  }
  for (FontRecord& font : d.fonts) {
    // Needed although n was tested above: counts larger than the arrays use up more fields before
    // the fonts.
    if (at + kDispFontFields > n) return false;
    font.Parse(std::vector<std::string>(f.begin() + at, f.begin() + at + kDispFontFields));
    at += kDispFontFields;
  }
  // With 687 or 688 fields the range keeps its defaults; the second test covers lines whose extra
  // style entries have moved `at` beyond 686.
  if (n >= kDispLineFields && at + 3 <= n) {
    d.scaleOn = DispFieldInt(f[at]);
    d.scaleMax = std::strtod(f[at + 1].c_str(), nullptr);
    d.scaleMin = std::strtod(f[at + 2].c_str(), nullptr);
  }
  s = d;
  return true;
}

void ParseKbnDispLine(Kbn& set, const std::string& text) {
  KbnDispSettings d;
  if (ParseKbnDispFields(text, d)) set.SetDispSettings(d);
}
