#pragma once
// The point-symbol library. Point features of every layer carry integer mark codes; the library knows each
// code's category, name and 17 x 17 icon and draws it at any output resolution: shape marks (1-39), the
// official map symbols and text marks drawn with GDI shapes, and bitmap marks recoloured to the feature's
// colour. It also keeps the user's own list of favourite marks ("MyPage", up to 400 codes) that the work
// file stores. The application owns the one library and installs it; drawers reach it through GetMarkLib.
//
// Categories 0-16 hold the code tables in icon order; category 17 is MyPage. The style point marks (0,
// 101-110) and two special sets of codes are found as categories 14, 15 and 16 with an index into their own
// tables. Icons are drawn by the program itself: the shape, symbol and text marks from their drawing, the
// drawn map symbols from their outlines, every other code as a badge with the last digits of its code.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"
#include "util/Geometry.h"

class CDC;

// One entry of a category table: a code and its name (CP932).
struct MarkEntry {
  int code = 0;
  const char* name = nullptr;
};

class MarkLib {
 public:
  static constexpr int kCategoryCount = 18;  // 0-16 and MyPage
  static constexpr int kMyPageCategory = 17;
  static constexpr int kMyPageMax = 400;
  static constexpr int kIconSize = 17;
  // The background of every icon, left out when an icon or bitmap mark is drawn.
  static constexpr COLORREF kMaskColour = 0x808000;

  // Builds the tables, the icons and their image lists; resolution 96.
  MarkLib();
  ~MarkLib();
  MarkLib(const MarkLib&) = delete;
  MarkLib& operator=(const MarkLib&) = delete;

  // The category (0-16) of a code and its index in that category's table (for the style marks and the
  // special sets their own table); -1 with index -1 when unknown.
  int FindMark(int code, int* index = nullptr) const;
  // The table of categories 0-16 or MyPage (17; its valid entries are GetMyPageCount); null otherwise.
  const MarkEntry* GetCategoryTable(int category, int* count = nullptr) const;
  const CImageList* GetImageList(int category) const;
  // The name of a known code, null for an unknown one.
  const char* GetMarkName(int code) const;
  // The code's 17 x 17 bitmap, null when the code has none.
  const CBitmap* FindMarkDib(int code) const;

  // Output resolution, mark size (17 at 96 dpi) and the shape marks' scaled distances.
  void SetDpi(int dpi);
  int GetDpi() const { return m_dpi; }
  int GetMarkSize() const { return m_markSize; }
  // round(k x dpi / 96) for k in half-pixel steps from 0.5 to 9 (other k computed the same way).
  int Scaled(double k) const;

  // Distances from a mark's centre to its label at the output resolution; either may be null.
  void GetLabelOffset(int code, int* dx, int* dy) const;

  // A series of mark drawings on one DC: the recoloured bitmap of the last (code, colour) is kept between
  // them.
  void BeginDraw(CDC* dc);
  void EndDraw();
  // A shape, symbol or text mark centred on the device point; false when the code is none of these.
  bool DrawShapeMark(CDC* dc, int x, int y, COLORREF colour, int code);
  // A bitmap mark with its top-left corner at the device point, mark-size square, recoloured; false when the
  // code has no bitmap.
  bool DrawBitmapMark(CDC* dc, int x, int y, COLORREF colour, int code);
  // The code's icon at 17 x 17, transparent; false for an unknown code.
  bool DrawMarkIcon(CDC* dc, const POINT& at, int code) const;

  // ---- MyPage -----------------------------------------------------------------------------------------------
  // Replaces the list with up to 400 entries, each with its icon.
  void SetMyPage(const MarkEntry* entries, int count);
  // Takes the known codes of a comma-separated list (at most 400 fields; 0, negative and unknown codes are
  // left out); a list without a known code changes nothing. True when the list was replaced.
  bool ReadMyPage(const char* text);
  // The known codes of a comma-separated list with their names, as ReadMyPage takes them.
  std::vector<MarkEntry> ParseMyPage(const char* text) const;
  // The first line of a page file, "MyPage=code,...,code" with the key in any case and blanks around key,
  // value and codes: true with its known entries (none for an empty list); false for any other line.
  bool ParseMyPageLine(const char* line, std::vector<MarkEntry>* entries) const;
  // "key=code,code,...,code\n"; nothing for an empty list. False when a write failed.
  bool WriteMyPage(FILE* f, const char* key) const;
  // Position among the valid entries, -1 when absent.
  int FindMyPageIndex(int code) const;
  int GetMyPageCount() const { return m_imageLists[kMyPageCategory].GetImageCount(); }

 private:
  // A code's icon bitmap; also the source of its bitmap mark.
  // At `ratio` pixels a unit (a high-density screen's) the icon is drawn at that resolution.
  CBitmap MakeIcon(int code, int category, double ratio = 1.0);
  void AddToCodeMap(int code, CBitmap bitmap, int category);
  // The code's bitmap at `ratio` pixels a unit, drawn once when first asked for; null as FindMarkDib.
  const CBitmap* FindMarkDibAt(int code, double ratio);

  std::vector<std::string> m_names;                 // generated names, owned here
  std::vector<MarkEntry> m_tables[kCategoryCount];  // 0-16, and MyPage
  std::vector<MarkEntry> m_styleMarks;              // 0, 101-110
  std::vector<MarkEntry> m_secondSet;               // 172 codes from 12201
  std::vector<MarkEntry> m_thirdSet;                // 78 codes from 30621
  CImageList m_imageLists[kCategoryCount];
  std::map<int, CBitmap> m_dibs;
  std::map<int, int> m_iconCategories;                  // what MakeIcon drew each code's bitmap as
  std::map<std::pair<int, double>, CBitmap> m_fineDibs;  // bitmaps at other ratios, by code and ratio
  int m_dpi = 96;
  int m_markSize = 17;
  int m_distances[19] = {};  // index 2k

  // The drawing series.
  std::unique_ptr<CDC> m_memDC;
  CBitmap m_cached;
  int m_cachedCode = -1;
  COLORREF m_cachedColour = static_cast<COLORREF>(-1);
  double m_cachedRatio = 1.0;
  COLORREF m_transparent = kMaskColour;
};

// Codes 10001-10499: drawn map symbols, drawn by their outlines scaled to the symbol size.
bool IsVectorMark(int code);
// Their default colour: below 10050 RGB(242,70,34), 10050-10099 RGB(82,150,68), 10100-10199 RGB(242,70,34),
// 10200-10299 RGB(180,124,68), 10300-10399 RGB(45,160,60), 10400-10499 RGB(24,152,234); black otherwise.
COLORREF VectorMarkDefaultColor(int code);
// The outline of a drawn map symbol in symbol units centred on the point: polylines, each ended by the
// point (100, 0). Null with count 0 for a code without one.
const FPOINT* GetVectorMarkOutline(int code, int* count);
// The half width and half height of a text mark's circle or square and its font height and weight for a
// size style, at the resolution (96-dpi sizes scaled and rounded). Shows "getMarkSize" and answers false
// for an unknown style.
bool getMarkSize(int style, int dpi, int* halfWidth, int* halfHeight, int* fontHeight, int* weight);

// The application's library, which it installs once built; null until then.
MarkLib* GetMarkLib();
MarkLib* InstallMarkLib(MarkLib* lib);
