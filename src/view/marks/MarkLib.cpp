/*
 * Answers questions about mark codes (category, name, icon, label offset) and draws their bitmaps
 * recoloured. A code range picks a table, a linear search finds the entry, and the position found
 * also numbers the image in that category's image list. The constructor fills tables, names, image
 * lists and the code-to-bitmap map once; later calls change the resolution, the favourites, the
 * finer bitmaps and the drawing cache. Bitmap marks go through a memory DC opened by BeginDraw and
 * closed by EndDraw, and a draw outside such a pair opens one for itself.
 */
#include "view/marks/MarkLib.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include <QImage>

#include "platform/draw/Dc.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"
#include "util/Messages.h"
#include "view/marks/MarkLibData.h"

namespace {

// Not owned here: neither installing another library nor clearing this pointer deletes the object.
MarkLib* g_markLib = nullptr;

// The table (0-16 a category, or a further table) searched for a code, with the category reported for it;
// -1 for a code no table can hold.
int MarkTableForCode(int code, int* category) {
  // Returns the table and stores the category, which differ for the style marks and the two
  // special sets: code 101 gives table MARK_TABLE_STYLE but category 14.
  auto pick = [category](int table, int reported) {
    *category = reported;
    return table;
  };
  if (code == 0 || (code >= 100 && code <= 999)) return pick(MARK_TABLE_STYLE, 14);
  if (code >= 1 && code <= 99) return pick(0, 0);
  if (code >= 1000 && code <= 1099) return pick(12, 12);
  if (code >= 1100 && code <= 1999) return pick(13, 13);
  if (code >= 2000 && code <= 2999) return pick(1, 1);
  if (code >= 3000 && code <= 3499) return pick(2, 2);
  if (code >= 3500 && code <= 3999) return pick(3, 3);
  if (code >= 4000 && code <= 4999) return pick(4, 4);
  if (code >= 5000 && code <= 5299) return pick(5, 5);
  if (code >= 5300 && code <= 5999) return pick(6, 6);
  if (code >= 6000 && code <= 6999) return pick(7, 7);
  if (code >= 7000 && code <= 7499) return pick(8, 8);
  if (code >= 7500 && code <= 7999) return pick(9, 9);
  if (code >= 8000 && code <= 8499) return pick(10, 10);
  // Category 11 holds the numbered marks 9011-9202 as well.
  if (code >= 8500 && code <= 9999) return pick(11, 11);
  // These two narrower ranges must be tested before 10000-10499, which contains them: 10150
  // belongs to 15, and would come out as 14 if the wider test ran first.
  if (code >= 10100 && code <= 10199) return pick(15, 15);
  if (code >= 10300 && code <= 10399) return pick(16, 16);
  if (code >= 10000 && code <= 10499) return pick(14, 14);
  if ((code >= 10500 && code <= 29999) || (code >= 50000 && code <= 799999)) return pick(MARK_TABLE_SECOND, 15);
  if (code >= 30000 && code <= 49999) return pick(MARK_TABLE_THIRD, 16);
  return -1;
}

}  // namespace

MarkLib* GetMarkLib() { return g_markLib; }

// Hands back the library installed before, so that the caller can restore or delete it.
MarkLib* InstallMarkLib(MarkLib* lib) {
  MarkLib* previous = g_markLib;
  g_markLib = lib;
  return previous;
}

// The order of steps matters: codes are collected, all names are stored, entries get their name
// pointers, and then the icons are drawn. Table order is kept in the image strips because
// FindMark's index is used as the image number.
MarkLib::MarkLib() {
  SetDpi(96);
  // Names first, so that no entry's name moves afterwards.
  std::vector<int> codes[MARK_TABLE_COUNT];
  std::size_t total = 0;
  for (int t = 0; t < MARK_TABLE_COUNT; ++t) {
    codes[t] = MarkTableCodes(t);
    total += codes[t].size();
  }
  // Reserving the full total keeps the vector from reallocating, since moving a short string can
  // move its characters and leave a name pointer dangling.
  m_names.reserve(total);
  for (int t = 0; t < MARK_TABLE_COUNT; ++t) {
    std::vector<MarkEntry>& table = t < 17 ? m_tables[t]
                                    : t == MARK_TABLE_STYLE ? m_styleMarks
                                    : t == MARK_TABLE_SECOND ? m_secondSet
                                                             : m_thirdSet;
    table.reserve(codes[t].size());
    for (std::size_t i = 0; i < codes[t].size(); ++i) {
      m_names.push_back(MarkEntryName(t, static_cast<int>(i), codes[t][i]));
      table.push_back(MarkEntry{codes[t][i], nullptr});
    }
  }
  std::size_t n = 0;
  // Walks the tables in the same order as the loop that filled them, so the running n meets each
  // entry's own name.
  for (int t = 0; t < MARK_TABLE_COUNT; ++t) {
    std::vector<MarkEntry>& table = t < 17 ? m_tables[t]
                                    : t == MARK_TABLE_STYLE ? m_styleMarks
                                    : t == MARK_TABLE_SECOND ? m_secondSet
                                                             : m_thirdSet;
    for (MarkEntry& e : table) e.name = m_names[n++].c_str();
  }

  // The icons, one strip per category as the image lists take them, and every code's bitmap.
  for (int category = 0; category < 17; ++category) {
    m_imageLists[category].Create(kIconSize, kIconSize, category < 14 ? 2 : 4, kMaskColour);
    const std::vector<MarkEntry>& table = m_tables[category];
    CBitmap strip;
    strip.CreateColor(kIconSize * static_cast<int>(table.size()), kIconSize);
    for (std::size_t k = 0; k < table.size(); ++k) {
      CBitmap icon = MakeIcon(table[k].code, category);
      for (int y = 0; y < kIconSize; ++y) {
        // Icon k takes the columns from k x 17, so icon 3 covers x 51 to 67.
        for (int x = 0; x < kIconSize; ++x) strip.SetPixel(static_cast<int>(k) * kIconSize + x, y, icon.GetPixel(x, y));
      }
      // The bitmap is moved away here, so its pixels have to be in the strip by now.
      AddToCodeMap(table[k].code, std::move(icon), category);
    }
    m_imageLists[category].Add(strip, kMaskColour);
  }
  for (const std::vector<MarkEntry>* table : {&m_styleMarks, &m_secondSet, &m_thirdSet}) {
    const int reported = table == &m_styleMarks ? MARK_TABLE_STYLE : table == &m_secondSet ? MARK_TABLE_SECOND
                                                                                             : MARK_TABLE_THIRD;
    for (const MarkEntry& e : *table) AddToCodeMap(e.code, MakeIcon(e.code, reported), reported);
  }
  m_imageLists[kMyPageCategory].Create(kIconSize, kIconSize, 4, kMaskColour);
  // The table has its full 400 blank entries from the start; how many are valid is told by the
  // image count, which is 0 here.
  m_tables[kMyPageCategory].assign(kMyPageMax, MarkEntry{});
}

// Clears the global pointer only if it still names this object, so destroying a replaced library
// leaves its successor installed.
MarkLib::~MarkLib() {
  EndDraw();
  if (g_markLib == this) g_markLib = nullptr;
}

// The first bitmap of a code wins and a repeat is only warned about. The category map keeps its
// first value likewise, so both maps describe the same drawing.
void MarkLib::AddToCodeMap(int code, CBitmap bitmap, int category) {
  if (!m_dibs.emplace(code, std::move(bitmap)).second) ShowWarning("makeDibList %d\n", code);
  m_iconCategories.emplace(code, category);
}

// ---- Look-up --------------------------------------------------------------------------------------------------

int MarkLib::FindMark(int code, int* index) const {
  if (index) *index = -1;
  int category = -1;
  const int table = MarkTableForCode(code, &category);
  if (table < 0) return -1;
  const std::vector<MarkEntry>& entries = table < 17 ? m_tables[table]
                                          : table == MARK_TABLE_STYLE ? m_styleMarks
                                          : table == MARK_TABLE_SECOND ? m_secondSet
                                                                       : m_thirdSet;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].code == code) {
      if (index) *index = static_cast<int>(i);
      return category;
    }
  }
  return -1;
}

const MarkEntry* MarkLib::GetCategoryTable(int category, int* count) const {
  if (category < 0 || category >= kCategoryCount) {
    if (count) *count = 0;
    return nullptr;
  }
  // The MyPage vector is 400 long whatever it holds, so its count comes from the image list
  // instead of the vector's size.
  if (count) *count = category == kMyPageCategory ? GetMyPageCount() : static_cast<int>(m_tables[category].size());
  return m_tables[category].data();
}

const CImageList* MarkLib::GetImageList(int category) const {
  return category >= 0 && category < kCategoryCount ? &m_imageLists[category] : nullptr;
}

const char* MarkLib::GetMarkName(int code) const {
  int index = -1;
  const int category = FindMark(code, &index);
  if (category < 0) return nullptr;
  int unused = 0;
  // The category is not enough to find the entry: 14 stands for both table 14 and the style marks,
  // and the index fits just one of them.
  const int table = MarkTableForCode(code, &unused);
  const std::vector<MarkEntry>& entries = table < 17 ? m_tables[table]
                                          : table == MARK_TABLE_STYLE ? m_styleMarks
                                          : table == MARK_TABLE_SECOND ? m_secondSet
                                                                       : m_thirdSet;
  return entries[static_cast<std::size_t>(index)].name;
}

const CBitmap* MarkLib::FindMarkDib(int code) const {
  auto it = m_dibs.find(code);
  return it == m_dibs.end() ? nullptr : &it->second;
}

// The category remembered for the code is passed to MakeIcon again so that the finer bitmap shows
// the same drawing. A failed drawing is stored too and gives null on later calls without another
// try. Pointers into the map stay valid as more bitmaps are added.
const CBitmap* MarkLib::FindMarkDibAt(int code, double ratio) {
  if (ratio == 1.0) return FindMarkDib(code);
  const auto category = m_iconCategories.find(code);
  if (category == m_iconCategories.end()) return nullptr;
  const auto key = std::make_pair(code, ratio);
  auto it = m_fineDibs.find(key);
  if (it == m_fineDibs.end()) it = m_fineDibs.emplace(key, MakeIcon(code, category->second, ratio)).first;
  return it->second.IsCreated() ? &it->second : nullptr;
}

// ---- Resolution and label offsets -----------------------------------------------------------------------------

void MarkLib::SetDpi(int dpi) {
  m_dpi = dpi;
  // At 600 dpi this is 17 x 6.25 = 106.25, so 106 pixels.
  m_markSize = static_cast<int>(17.0 * dpi / 96 + 0.5);
  // Entry i holds the distance for i / 2 units: at 600 dpi entry 15, for 7.5, is 46.875 rounded to
  // 47.
  for (int i = 1; i <= 18; ++i) m_distances[i] = static_cast<int>(i * 0.5 * dpi / 96 + 0.5);
}

// Whole multiples of a half from 0.5 to 9 are read from the table, so 7.5 reads entry 15. Other
// values, such as 0.3 or 10, are computed on the spot.
int MarkLib::Scaled(double k) const {
  const double twice = k * 2.0;
  if (twice >= 1.0 && twice <= 18.0 && twice == static_cast<int>(twice)) return m_distances[static_cast<int>(twice)];
  return static_cast<int>(k * m_dpi / 96 + 0.5);
}

// Offsets are chosen in 96-dpi units and scaled at the end: code 3 has 7 and 5, which become 14
// and 10 at 192 dpi. Codes matched by no branch keep 10 and 8.
void MarkLib::GetLabelOffset(int code, int* dx, int* dy) const {
  int h = 10, v = 8;
  if (code >= 10001 && code <= 10999) {
    h = 10, v = 2;
  } else if (code >= 1 && code <= 5) {
    h = 7, v = 5;
  } else if (code == 11 || code == 15) {
    h = 6, v = 8;
  } else if (code == 12 || code == 14 || code == 16 || code == 18 || code == 1002 || code == 1003) {
    h = 8, v = 8;
  } else if (code == 13 || code == 17 || code == 23 || code == 24 || code == 27 || code == 28 || code == 1011) {
    h = 9, v = 8;
  } else if (code == 19) {
    h = 6, v = 5;
  } else if (code == 20) {
    h = 5, v = 4;
  } else if (code == 21) {
    h = 4, v = 3;
  } else if (code == 22 || code == 25 || code == 26 || code == 29) {
    h = 7, v = 8;
  } else if (code >= 30 && code <= 34) {
    h = 8, v = 6;
  } else if (code >= 35 && code <= 39) {
    h = 9, v = 7;
  }
  if (dx) *dx = Scaled(h);
  if (dy) *dy = Scaled(v);
}

bool getMarkSize(int style, int dpi, int* halfWidth, int* halfHeight, int* fontHeight, int* weight) {
  // Styles that set no half size of their own keep 7.5. Font heights are negative, which in GDI
  // asks for character height instead of cell height.
  double w = 7.5, h = 7.5;
  int font = 0, bold = FW_NORMAL;
  switch (style) {
    case 1: w = h = 7, font = -12; break;
    case 10: font = -12; break;
    case 2: w = h = 7, font = -12, bold = FW_BOLD; break;
    case 11: font = -12, bold = FW_BOLD; break;
    case 3: w = h = 7, font = -13; break;
    case 4: w = h = 7, font = -13, bold = FW_BOLD; break;
    case 12: font = -13, bold = FW_BOLD; break;
    case 5: w = 6, font = -12; break;
    case 6: font = -9; break;
    case 7: font = -9, bold = FW_BOLD; break;
    case 8: font = -11; break;
    case 9: font = -11, bold = FW_BOLD; break;
    case 13: font = -14, bold = FW_BOLD; break;
    case 14: font = -15, bold = FW_BOLD; break;
    case 15: font = -18; break;
    default:
      ShowWarning("getMarkSize");
      // Leaves before any output is written, so the caller's variables keep their old values.
      return false;
  }
  auto scale = [dpi](double v) {
    // Rounds halves away from zero for both signs, as font heights are negative: -13 at 144 dpi is
    // -19.5 and becomes -20, where adding 0.5 would give -19.
    const double s = v * dpi / 96.0;
    return static_cast<int>(s >= 0 ? s + 0.5 : s - 0.5);
  };
  if (halfWidth) *halfWidth = scale(w);
  if (halfHeight) *halfHeight = scale(h);
  if (fontHeight) *fontHeight = scale(font);
  if (weight) *weight = bold;
  return true;
}

// ---- Bitmap marks and icons -------------------------------------------------------------------------------------

void MarkLib::BeginDraw(CDC* dc) {
  // Closes a series still open, so that its bitmap is released before the DC is replaced.
  EndDraw();
  m_memDC = std::make_unique<CDC>();
  m_memDC->CreateCompatibleDC(dc);
  m_transparent = kMaskColour;
  m_cachedCode = -1;
  // All bits set cannot equal a requested colour, which is cut to 24 bits, so the first mark of a
  // series is recoloured afresh.
  m_cachedColour = static_cast<COLORREF>(-1);
}

// The bitmap is taken out of the DC before it is deleted, because GDI objects must not be deleted
// while selected. Without an open series this just resets the cache.
void MarkLib::EndDraw() {
  if (m_memDC) m_memDC->SelectObject(static_cast<CBitmap*>(nullptr));
  m_cached.DeleteObject();
  m_memDC.reset();
  m_cachedCode = -1;
  m_cachedColour = static_cast<COLORREF>(-1);
}

// Recolours a copy of the code's bitmap by swapping its template colour for the wanted one, then
// blits it with the background left out. The copy is reused until code, colour or pixel ratio
// changes, so drawing equal marks one after another saves the pixel loop.
bool MarkLib::DrawBitmapMark(CDC* dc, int x, int y, COLORREF colour, int code) {
  if (!dc) return false;
  // Drawn at the target's resolution: a high-density screen's buffer gets an icon of as many pixels.
  const double ratio = dc->DevicePixelRatio();
  const CBitmap* dib = FindMarkDibAt(code, ratio);
  if (!dib) return false;
  if (!m_memDC) {
    // Outside a series: a series of one.
    BeginDraw(dc);
    // The memory DC exists now, so this inner call passes the branch and recurses no further.
    const bool drawn = DrawBitmapMark(dc, x, y, colour, code);
    EndDraw();
    return drawn;
  }
  // Drops the top byte, which the pixel colours compared below do not have.
  colour &= 0xFFFFFF;
  if (code != m_cachedCode || colour != m_cachedColour || ratio != m_cachedRatio) {
    CBitmap copy = *dib;
    COLORREF transparent = kMaskColour;
    const COLORREF from = MarkTemplateColour(code);
    // Pixel by pixel, however many pixels a unit has.
    QImage& image = copy.Image();
    // COLORREF keeps red in the low byte and QRgb keeps blue there, so the channels are repacked
    // one by one.
    const auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
    for (int py = 0; py < image.height(); ++py) {
      for (int px = 0; px < image.width(); ++px) {
        const QRgb q = image.pixel(px, py);
        const COLORREF c = RGB(qRed(q), qGreen(q), qBlue(q));
        // A mark asked for in the mask colour itself keeps a background of its own: red.
        if (colour == kMaskColour && c == kMaskColour) {
          image.setPixel(px, py, rgb(0x0000FF));
        } else if (c == from) {
          image.setPixel(px, py, rgb(colour));
        }
      }
    }
    // With the mark itself now in the mask colour, red has to be the colour left out, or the blit
    // would drop the mark and keep its background.
    if (colour == kMaskColour) transparent = 0x0000FF;
    // The previous bitmap is deselected before the move overwrites it.
    m_memDC->SelectObject(static_cast<CBitmap*>(nullptr));
    m_cached = std::move(copy);
    m_memDC->SelectObject(&m_cached);
    m_cachedCode = code;
    m_cachedColour = colour;
    m_cachedRatio = ratio;
    m_transparent = transparent;
  }
  // The source is always the 17-unit square; the blit stretches it to the mark size, for example
  // to 106 at 600 dpi.
  return dc->TransparentBlt(x, y, m_markSize, m_markSize, m_memDC.get(), 0, 0, kIconSize, kIconSize, m_transparent);
}

bool MarkLib::DrawMarkIcon(CDC* dc, const POINT& at, int code) const {
  if (!dc) return false;
  int index = -1;
  const int category = FindMark(code, &index);
  if (category < 0) return false;
  int unused = 0;
  const int table = MarkTableForCode(code, &unused);
  // Tested on the table, not the category: a style mark reports 14, and its index would pick an
  // unrelated icon from list 14.
  if (table < 17) {
    const CImageList& list = m_imageLists[category];
    if (list.GetImageCount() == 0) return false;
    return list.Draw(dc, index, at);
  }
  // The style marks and the special sets have no image list of their own: their icon is their bitmap.
  const CBitmap* dib = FindMarkDib(code);
  if (!dib) return false;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap copy = *dib;
  memory.SelectObject(&copy);
  const bool ok = dc->TransparentBlt(at.x, at.y, kIconSize, kIconSize, &memory, 0, 0, kIconSize, kIconSize, kMaskColour);
  // The copy is declared after the DC and so destroyed before it; it must be deselected first.
  memory.SelectObject(static_cast<CBitmap*>(nullptr));
  return ok;
}

// ---- MyPage -------------------------------------------------------------------------------------------------------

void MarkLib::SetMyPage(const MarkEntry* entries, int count) {
  CImageList& list = m_imageLists[kMyPageCategory];
  list.Remove(-1);
  std::vector<MarkEntry>& table = m_tables[kMyPageCategory];
  table.assign(kMyPageMax, MarkEntry{});
  if (!entries || count <= 0) return;
  if (count > kMyPageMax) count = kMyPageMax;
  for (int i = 0; i < count; ++i) {
    table[static_cast<std::size_t>(i)] = entries[i];
    // The list's valid length is its number of images, so table and images stay in step when each
    // code passed in has a bitmap.
    if (const CBitmap* dib = FindMarkDib(entries[i].code)) list.Add(*dib, kMaskColour);
  }
}

bool MarkLib::ReadMyPage(const char* text) {
  std::vector<MarkEntry> found = ParseMyPage(text);
  if (found.empty()) return false;
  SetMyPage(found.data(), static_cast<int>(found.size()));
  return true;
}

std::vector<MarkEntry> MarkLib::ParseMyPage(const char* text) const {
  std::vector<MarkEntry> found;
  if (!text) return found;
  // The tokenizer works on writable text, so it gets a copy, and the cursor carries the position
  // from call to call.
  std::string copy(text);
  CsvCursor cursor;
  int fields = 0;
  // Rejected fields count towards the 400 as well, so a known code in field 401 is not read.
  for (char* field = NextCsvToken(cursor, copy.data()); field && fields < kMyPageMax;
       field = NextCsvToken(cursor, nullptr), ++fields) {
    const int code = std::atoi(field);
    // Text that is no number also reads as 0, so 0 is refused although it is a style mark's code.
    // Repeated codes are kept.
    if (code <= 0 || FindMark(code) < 0) continue;
    found.push_back(MarkEntry{code, GetMarkName(code)});
  }
  return found;
}

bool MarkLib::ParseMyPageLine(const char* line, std::vector<MarkEntry>* entries) const {
  if (!line) return false;
  std::string copy(line);
  const std::size_t equals = copy.find('=');
  if (equals == std::string::npos) return false;
  // Ends the key at the first equals sign, so one buffer serves as two strings.
  copy[equals] = '\0';
  const char* key = TrimBlanks(copy.data());
  static const char kKey[] = "MyPage";
  // The comparison includes the terminator, so the whole key must match: "MyPage2" fails at the 2
  // and "MyPa" at its end.
  for (std::size_t i = 0;; ++i) {
    // tolower is undefined for negative char values other than EOF, which bytes above 127 can be,
    // hence the unsigned conversion.
    const unsigned char a = static_cast<unsigned char>(key[i]);
    const unsigned char b = static_cast<unsigned char>(kKey[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
    if (a == 0) break;
  }
  std::vector<MarkEntry> found = ParseMyPage(TrimBlanks(copy.data() + equals + 1));
  // With null entries the call just tests whether the line is a MyPage line.
  if (entries) *entries = std::move(found);
  return true;
}

bool MarkLib::WriteMyPage(FILE* f, const char* key) const {
  const int n = GetMyPageCount();
  // An empty list counts as success even when f is null, since nothing has to be written.
  if (n <= 0) return true;
  if (!f || std::fprintf(f, "%s=", key ? key : "") < 0) return false;
  const std::vector<MarkEntry>& table = m_tables[kMyPageCategory];
  for (int i = 0; i < n; ++i) {
    // The last code gets the line end in place of a comma: 5, 12 and 30 come out as "5,12,30".
    if (std::fprintf(f, i + 1 < n ? "%d," : "%d\n", table[static_cast<std::size_t>(i)].code) < 0) return false;
  }
  return true;
}

int MarkLib::FindMyPageIndex(int code) const {
  const int n = GetMyPageCount();
  const std::vector<MarkEntry>& table = m_tables[kMyPageCategory];
  // Stopping at the valid count keeps the blank entries, whose code is 0, from matching a search
  // for 0. For a repeated code the first position is returned.
  for (int i = 0; i < n; ++i) {
    if (table[static_cast<std::size_t>(i)].code == code) return i;
  }
  return -1;
}
