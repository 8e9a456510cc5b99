#pragma once
// How a fundamental geospatial data set draws all its layers: per feature class whether shapes and names
// show, a colour and style per draw class, a text style per kind of name and an optional scale range. The
// record is kept byte for byte in ".vnk" caches (3,464 bytes) and as one line in work files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/draw/Gdi.h"
#include "styling/FontRecord.h"

class Kbn;

// One draw class: shown (1), colour (0x00BBGGRR) and the line-style, mark or fill code.
struct KbnStyle {
  int on = 1;
  COLORREF color = 0;
  int style = 0;
  friend bool operator==(const KbnStyle&, const KbnStyle&) = default;
};

// Positions in the shape switches.
enum KbnShapeSwitch : int {
  KBN_SHAPE_ADMAREA,
  KBN_SHAPE_ADMBDRY,
  KBN_SHAPE_ADMPT,
  KBN_SHAPE_BLDA,
  KBN_SHAPE_BLDL,
  KBN_SHAPE_CNTR_INDEX,  // contours at multiples of 50 m
  KBN_SHAPE_CNTR,        // the other contours
  KBN_SHAPE_COMMBDRY,
  KBN_SHAPE_COMMPT,
  KBN_SHAPE_CSTLINE,
  KBN_SHAPE_ELEVPT,
  KBN_SHAPE_GCP,
  KBN_SHAPE_RAILCL,
  KBN_SHAPE_RDAREA,
  KBN_SHAPE_RDASL,
  KBN_SHAPE_RDCOMPT,
  KBN_SHAPE_RDEDG,
  KBN_SHAPE_SBAREA,
  KBN_SHAPE_SBBDRY,
  KBN_SHAPE_SBAPT,
  KBN_SHAPE_WA,
  KBN_SHAPE_WL,
  KBN_SHAPE_WSTRA,
  KBN_SHAPE_WSTRL,
  KBN_SHAPE_COUNT
};

// Positions in the name switches and in the text styles.
enum KbnNameSwitch : int {
  KBN_NAME_ADMPT,
  KBN_NAME_BLDA,
  KBN_NAME_BLDL,
  KBN_NAME_CNTR_INDEX,
  KBN_NAME_CNTR,
  KBN_NAME_COMMPT,
  KBN_NAME_CSTLINE,
  KBN_NAME_ELEVPT,
  KBN_NAME_GCP,
  KBN_NAME_RAILCL,
  KBN_NAME_RDAREA,
  KBN_NAME_RDCOMPT,
  KBN_NAME_RDEDG,
  KBN_NAME_SBAPT,
  KBN_NAME_WA,
  KBN_NAME_WL,
  KBN_NAME_WSTRA,
  KBN_NAME_WSTRL,
  KBN_NAME_COUNT
};

// The style lists, in record order (KbnDispSettings::List).
enum KbnStyleList : int {
  KBN_LIST_ADMAREA,
  KBN_LIST_ADMBDRY,
  KBN_LIST_ADMPT,
  KBN_LIST_BLDA,
  KBN_LIST_BLDL,
  KBN_LIST_CNTR,
  KBN_LIST_COMMBDRY,
  KBN_LIST_COMMPT,
  KBN_LIST_CSTLINE,
  KBN_LIST_ELEVPT,
  KBN_LIST_GCP,
  KBN_LIST_RAILCL,
  KBN_LIST_RDAREA,
  KBN_LIST_RDASL,
  KBN_LIST_RDCOMPT,
  KBN_LIST_RDEDG,
  KBN_LIST_SBAREA,
  KBN_LIST_SBBDRY,
  KBN_LIST_SBAPT,
  KBN_LIST_WA,
  KBN_LIST_WL,
  KBN_LIST_WSTRA,
  KBN_LIST_WSTRL,
  KBN_LIST_COUNT
};

inline constexpr std::size_t kKbnDispBytes = 3464;

struct KbnDispSettings {
  std::array<int, KBN_SHAPE_COUNT> shapes{};
  std::array<int, KBN_NAME_COUNT> names{};
  // One entry per draw class of the feature class. The contour list holds the four contour types for
  // index contours (0-3) and again for the others (4-7); the GCP list follows the control-point classes.
  std::array<KbnStyle, 8> admArea{};
  std::array<KbnStyle, 9> admBdry{};
  std::array<KbnStyle, 1> admPt{};
  std::array<KbnStyle, 6> bldA{};
  std::array<KbnStyle, 6> bldL{};
  std::array<KbnStyle, 8> cntr{};
  std::array<KbnStyle, 9> commBdry{};
  std::array<KbnStyle, 1> commPt{};
  std::array<KbnStyle, 11> cstline{};
  std::array<KbnStyle, 4> elevPt{};
  std::array<KbnStyle, 9> gcp{};
  std::array<KbnStyle, 8> railCL{};
  std::array<KbnStyle, 1> rdArea{};
  std::array<KbnStyle, 1> rdASL{};
  std::array<KbnStyle, 7> rdCompt{};
  std::array<KbnStyle, 8> rdEdg{};
  std::array<KbnStyle, 3> sbArea{};
  std::array<KbnStyle, 1> sbBdry{};
  std::array<KbnStyle, 1> sbaPt{};
  std::array<KbnStyle, 6> wa{};
  std::array<KbnStyle, 13> wl{};
  std::array<KbnStyle, 13> wStrA{};
  std::array<KbnStyle, 13> wStrL{};
  // Text styles at the positions of the name switches.
  std::array<FontRecord, KBN_NAME_COUNT> fonts{};
  int scaleOn = 0;              // 1: drawn only within the scale range
  double scaleMax = 100000000;  // largest scale denominator shown
  double scaleMin = 1;          // smallest scale denominator shown

  // The defaults.
  KbnDispSettings();

  // A style list by its position in the record (KbnStyleList); empty for a position outside.
  std::span<KbnStyle> List(int list);
  std::span<const KbnStyle> List(int list) const;

  // The 3,464-byte form, field by field in little-endian order.
  void ToBytes(std::uint8_t* out) const;
  static KbnDispSettings FromBytes(const std::uint8_t* in);

  friend bool operator==(const KbnDispSettings&, const KbnDispSettings&) = default;
};

void SetDefaultKbnDisplaySettings(KbnDispSettings& s);
void SetAllKbnShapesOn(KbnDispSettings& s);
void SetAllKbnShapesOff(KbnDispSettings& s);
void SetAllKbnNamesOn(KbnDispSettings& s);
void SetAllKbnNamesOff(KbnDispSettings& s);
bool AnyKbnNamesOn(const KbnDispSettings& s);

// The work-file line "key=...," of 689 fields, ending in CR LF, appended to `out`.
void FormatKbnDispLine(const KbnDispSettings& s, std::string& out, const char* key);
// Reads the value text of a display line (after "="). False, with `s` untouched, when the line has fewer
// than 686 fields; with 686 to 688 fields the scale range keeps its defaults.
bool ParseKbnDispFields(const std::string& text, KbnDispSettings& s);
// ParseKbnDispFields into the set's record; a line too short leaves the set as it was.
void ParseKbnDispLine(Kbn& set, const std::string& text);
