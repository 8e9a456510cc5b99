// The ".prj" beside a Shapefile: its first line's PROJCS or GEOGCS name read into the layer's coordinate
// state, and the matching text written for the states this program can describe. Recognition goes by the
// name alone, never by the parameters.
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/shapefile/Shp.h"
#include "platform/files/AtomicFile.h"
#include "platform/Sjis.h"

namespace {

// One row of the name table: how a PROJCS name begins, the datum that implies, and whether the
// number behind the prefix is a UTM zone or a plane zone.
struct ShpPrjName {
  const char* prefix;
  int datum;
  bool utm;
};

// Tried in this order; the first prefix the name begins with decides.
const ShpPrjName kShpProjectedNames[] = {
    {"JGD2000_Japan_Zone_", DATUM_JGD2000, false},
    {"JGD2011_Japan_Zone_", DATUM_JGD2011, false},
    {"JGD_2000_Japan_Zone_", DATUM_JGD2000, false},
    {"JGD_2011_Japan_Zone_", DATUM_JGD2011, false},
    {"JGD2000_Japan_Plane_Rectangular_CS_", DATUM_JGD2000, false},
    {"JGD2011_Japan_Plane_Rectangular_CS_", DATUM_JGD2011, false},
    {"WGS_1984_Japan_Zone_", DATUM_WGS84, false},
    {"Japan_Zone_", DATUM_TOKYO, false},
    {"JGD_2000_UTM_Zone_", DATUM_JGD2000, true},
    {"JGD2000_UTM_Zone_", DATUM_JGD2000, true},
    {"JGD_2011_UTM_Zone_", DATUM_JGD2011, true},
    {"JGD2011_UTM_Zone_", DATUM_JGD2011, true},
    {"WGS_1984_UTM_Zone_", DATUM_WGS84, true},
    {"Tokyo_UTM_Zone_", DATUM_TOKYO, true},
};

// Case-sensitive. A text shorter than the prefix fails too, because the comparison stops at its
// terminator.
bool ShpPrjStartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The geographic datum a GEOGCS name begins with; 0 when none.
int ShpPrjGeographicDatum(const char* name) {
  // These are prefixes as well, so "JGD2000" also accepts any longer name that begins with it.
  const char* jgd2000[] = {"GCS_JGD_2000", "JGD2000", "GCS_JAPANESE_GEODETIC_DATUM_2000", "日本測地系2000[JGD2000]"_sj};
  const char* jgd2011[] = {"GCS_JGD_2011", "JGD2011", "GCS_JAPANESE_GEODETIC_DATUM_2011", "日本測地系2011[JGD2011]"_sj};
  for (const char* p : jgd2000) {
    if (ShpPrjStartsWith(name, p)) return DATUM_JGD2000;
  }
  for (const char* p : jgd2011) {
    if (ShpPrjStartsWith(name, p)) return DATUM_JGD2011;
  }
  if (ShpPrjStartsWith(name, "GCS_WGS_1984") || ShpPrjStartsWith(name, "WGS 84")) return DATUM_WGS84;
  if (ShpPrjStartsWith(name, "GCS_Tokyo")) return DATUM_TOKYO;
  return DATUM_NONE;
}

// Both tables are indexed by plane zone minus 1 and hold decimal degrees as text, which goes into
// the file digit for digit. Zone 9 takes index 8: meridian 139.8333333333333, latitude 36.0.
const char* const kShpZoneMeridians[19] = {
    "129.5", "131.0", "132.1666666666667", "133.5", "134.3333333333333", "136.0", "137.1666666666667",
    "138.5", "139.8333333333333", "140.8333333333333", "140.25", "142.25", "144.25", "142.0",
    "127.5", "124.0", "131.0", "136.0", "154.0"};
const char* const kShpZoneLatitudes[19] = {"33.0", "33.0", "36.0", "33.0", "36.0", "36.0", "36.0",
                                           "36.0", "36.0", "40.0", "44.0", "44.0", "44.0", "26.0",
                                           "26.0", "26.0", "26.0", "20.0", "26.0"};

// The GEOGCS texts stop after the spheroid with the bracket still open. The prime meridian and
// degree unit must follow, and the last bracket of that tail closes GEOGCS.
constexpr const char* kShpPrjTokyo =
    "GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\",SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],";
constexpr const char* kShpPrjWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],";
constexpr const char* kShpPrjJgdFormat =
    "GEOGCS[\"GCS_JGD_20%s\",DATUM[\"D_JGD_20%s\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],";
constexpr const char* kShpPrjDegree = "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// "00" for JGD2000, "11" for JGD2011.
const char* ShpPrjJgdYear(int datum) { return datum == DATUM_JGD2000 ? "00" : "11"; }

// Only for the two JGD datums: ShpPrjJgdYear answers "11" for every datum but JGD2000. The year
// fills both the GEOGCS and the DATUM name.
std::string ShpPrjJgdGeogcs(int datum) {
  const char* y = ShpPrjJgdYear(datum);
  return FormatMessageText(kShpPrjJgdFormat, y, y);
}

// Writes the text as the whole file; reports a file that cannot be written.
int ShpPrjWriteText(const char* path, const std::string& text) {
  vn::AtomicFileWriter writer(path);
  // The order matters: Commit is reached only once the file is there and every byte has been
  // written.
  const bool ok = writer.File() && std::fwrite(text.data(), 1, text.size(), writer.File()) == text.size() &&
                  writer.Commit();
  if (!ok) {
    ShowWarning("PROJECTION ファイル %s を開くことができません。"_sj, path);
    return 0;
  }
  return 1;
}

}  // namespace

// Matches the whole text, upper case only, and returns the table position plus 1: "XIV" at index
// 13 gives 14. Null, empty or unknown text gives 0.
int RomanZoneNumber(const char* text) {
  static const char* const kRoman[19] = {"I",   "II",   "III",   "IV",  "V",   "VI",   "VII",
                                         "VIII", "IX",  "X",     "XI",  "XII", "XIII", "XIV",
                                         "XV",  "XVI",  "XVII", "XVIII", "XIX"};
  if (!text) return 0;
  for (int i = 0; i < 19; ++i) {
    if (std::strcmp(text, kRoman[i]) == 0) return i + 1;
  }
  return 0;
}

// Sets the layer's state step by step as parts of the line are recognised. Shp::Read ignores the
// result, so a missing or unknown ".prj" does not stop a layer from loading.
FileResult Shp::ReadPrjFile(const char* path) {
  std::string line;
  const FileResult r = ReadFirstLine(path, line);
  if (r != FR_SUCCESS) return r;
  const char* text = line.c_str();

  if (ShpPrjStartsWith(text, "PROJCS[")) {
    // Skips the 7 characters of "PROJCS[" and the opening quote. A line that ends there gives an
    // empty name, which matches no prefix.
    const char* name = line.size() > 8 ? text + 8 : "";
    const ShpPrjName* match = nullptr;
    for (const ShpPrjName& n : kShpProjectedNames) {
      if (ShpPrjStartsWith(name, n.prefix)) {
        match = &n;
        break;
      }
    }
    if (!match) return FR_UNSUPPORTED_FORMAT;
    SetDatum(match->datum);
    if (match->utm) SetCoordSystem(COORD_UTM);
    // Searched in the whole line, since the unit stands far behind the name. With any other
    // spelling the layer's unit stays as it was.
    if (std::strstr(text, "UNIT[\"Meter\"")) SetCoordUnit(UNIT_METRE);

    // At most two characters: digits make the number; a non-digit ends it once a digit was seen.
    const char* zone = name + std::strlen(match->prefix);
    // For "WGS_1984_UTM_Zone_54N" number goes 0, 5, 54 and used ends at 2, on the 'N'. For "9N"
    // the 'N' ends the loop with used at 1. "IX" passes through without a digit and is left to the
    // Roman reading below.
    int number = 0;
    bool digit = false;
    int used = 0;
    while (used < 2 && zone[used]) {
      const char c = zone[used];
      if (c >= '0' && c <= '9') {
        number = number * 10 + (c - '0');
        digit = true;
      } else if (digit) {
        break;
      }
      ++used;
    }
    if (match->utm) {
      SetUtmZone(number);
      // used now points just behind the number, at worst at the terminator, so this read stays
      // inside the line. Anything but 'N' is refused, a missing letter included.
      if (zone[used] != 'N') {
        ShowWarning("%s", "南半球のUTM座標系に対応していません。"_sj);
        return FR_UNSUPPORTED_FORMAT;
      }
      return FR_SUCCESS;
    }
    // No digit means a Roman numeral. Five characters hold the longest one, "XVIII", and the sixth
    // stays zero to end the string. The closing quote must not be copied, as RomanZoneNumber
    // compares the whole text; an unknown numeral gives zone 0.
    if (!digit) {
      char roman[6] = {};
      for (int i = 0; i < 5 && zone[i] && zone[i] != '"'; ++i) roman[i] = zone[i];
      number = RomanZoneNumber(roman);
    }
    SetCoordSystem(COORD_PLANE);
    SetPlaneZone(number);
    return FR_SUCCESS;
  }

  if (ShpPrjStartsWith(text, "GEOGCS[")) {
    const int datum = ShpPrjGeographicDatum(line.size() > 8 ? text + 8 : "");
    if (datum == DATUM_NONE) return FR_UNSUPPORTED_FORMAT;
    SetDatum(datum);
    if (std::strstr(text, "UNIT[\"Degree\"")) SetCoordUnit(UNIT_DEGREE);
    SetCoordSystem(COORD_LATLON);
    return FR_SUCCESS;
  }
  // A line that opens with neither keyword counts as success and changes nothing.
  return FR_SUCCESS;
}

// Builds the text from datum, system and zone. Each refusal comes before text is first assigned,
// so text is empty whenever this returns false.
bool Shp::GetPrjText(std::string& text) const {
  text.clear();
  switch (m_nCoordSystem) {
    case COORD_LATLON:
      switch (m_nDatum) {
        case DATUM_TOKYO: text = kShpPrjTokyo; break;
        case DATUM_JGD2000:
        case DATUM_JGD2011: text = ShpPrjJgdGeogcs(m_nDatum); break;
        case DATUM_WGS84: text = kShpPrjWgs84; break;
        default: return false;
      }
      // Together these two pieces equal kShpPrjDegree; its final bracket ends the whole text here,
      // as no projection follows.
      text += "PRIMEM[\"Greenwich\",0.0],";
      text += "UNIT[\"Degree\",0.0174532925199433]]";
      break;
    case COORD_PLANE: {
      // Also guards the two zone tables, which are read at zone minus 1.
      if (m_nPlaneZone < 1 || m_nPlaneZone > 19) return false;
      if (m_nDatum == DATUM_TOKYO) {
        text = FormatMessageText("PROJCS[\"Japan_Zone_%d\",", m_nPlaneZone) + kShpPrjTokyo;
      } else if (m_nDatum == DATUM_JGD2000 || m_nDatum == DATUM_JGD2011) {
        text = FormatMessageText("PROJCS[\"JGD_20%s_Japan_Zone_%d\",", ShpPrjJgdYear(m_nDatum), m_nPlaneZone) +
               ShpPrjJgdGeogcs(m_nDatum);
      } else {
        // WGS84 ends here too: ReadPrjFile accepts its plane names, but none is written.
        return false;
      }
      text += kShpPrjDegree;
      // Starts with a comma because GEOGCS has just been closed; the last bracket closes PROJCS.
      text += FormatMessageText(
          ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
          "PARAMETER[\"Central_Meridian\",%s],PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Latitude_Of_Origin\",%s],"
          "UNIT[\"Meter\",1.0]]",
          kShpZoneMeridians[m_nPlaneZone - 1], kShpZoneLatitudes[m_nPlaneZone - 1]);
      break;
    }
    case COORD_UTM: {
      // The names can state only northern zones.
      if (m_nUtmZone < 1 || m_nUtmZone > 60 || m_extent.ymin < 0.0) return false;
      switch (m_nDatum) {
        case DATUM_TOKYO:
          // The 'N' behind the number is what ReadPrjFile demands when it reads the name back.
          text = FormatMessageText("PROJCS[\"Tokyo_UTM_Zone_%dN\",", m_nUtmZone) + kShpPrjTokyo;
          break;
        case DATUM_JGD2000:
        case DATUM_JGD2011:
          text = FormatMessageText("PROJCS[\"JGD_20%s_UTM_Zone_%dN\",", ShpPrjJgdYear(m_nDatum), m_nUtmZone) +
                 ShpPrjJgdGeogcs(m_nDatum);
          break;
        case DATUM_WGS84:
          text = FormatMessageText("PROJCS[\"WGS_1984_UTM_Zone_%dN\",", m_nUtmZone) + kShpPrjWgs84;
          break;
        default:
          return false;
      }
      text += kShpPrjDegree;
      text += FormatMessageText(
          ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
          "PARAMETER[\"Central_Meridian\",%d.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
          "UNIT[\"Meter\",1.0]]",
          6 * m_nUtmZone - 183);
      break;
    }
    default:
      return false;
  }
  return true;
}

// Returns 1 once the file is written. 0 means either a state without a matching text, where no
// file is touched and no message shown, or a failed write, which has been reported.
int Shp::WritePrjFile(const char* path) const {
  std::string text;
  if (!GetPrjText(text)) return 0;
  return ShpPrjWriteText(path, text);
}
