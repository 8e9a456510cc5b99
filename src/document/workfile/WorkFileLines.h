#pragma once
// The value layouts of the work-file lines that carry records the program holds: the background display
// flags, the vector display settings of user layers, Shapefiles and DXF drawings, the tooltip rows, the
// elevation-legend fonts, the image display records, the background-line style, the Digital Map 2500
// switches and the map decorations. Each Format gives the value the writer emits (without key and line
// end); each Parse takes the fields of a line and fills the record, accepting every older form by its value
// count, and returns false (leaving the record as it was) for a line too short for it.
#include <string>
#include <vector>

#include "document/workfile/WorkFileText.h"
#include "platform/draw/Gdi.h"

struct BackgroundDisplayFlags;
struct VectorDispInfo;
struct TooltipSettings;
struct FontRecord;
struct RasterDispSettings;
struct BklLineStyle;
struct KkdDispInfo;
struct SalDispInfo;
struct GyoDispSettings;
struct MeshDispSettings;
struct BlDispSettings;

// BakDisp2: 144 values; read from 74 values on. BakDisp (read only): 66 values or more.
std::string FormatBakDisp2Value(const BackgroundDisplayFlags& flags);
bool ParseBakDisp2(const WorkFileValue& v, BackgroundDisplayFlags& flags);
bool ParseBakDisp(const WorkFileValue& v, BackgroundDisplayFlags& flags);

// Label-order font fields from field `first` on: needs 5 fields; the LOGFONT is cleared, then the fields
// present are taken, up to 10.
bool ParseLabelFontAt(const WorkFileValue& v, int first, FontRecord& font);
// Short-form font (7 fields) from field `first`; false when fewer than 7 remain.
bool ParseShortFontAt(const WorkFileValue& v, int first, FontRecord& font);

// GenDisp (40 values; 12 and more read). The record is expected at its defaults with the layer's default
// label font.
std::string FormatGenDispValue(const VectorDispInfo& disp);
bool ParseGenDisp(const WorkFileValue& v, VectorDispInfo& disp);
// ShpDisp1, ShpxyDisp1, ShputmDisp (28 values; 25 and more read) and the older ShpDisp, ShpxyDisp (12 and
// more).
std::string FormatShpDisp1Value(const VectorDispInfo& disp);
bool ParseShpDisp1(const WorkFileValue& v, VectorDispInfo& disp);
bool ParseShpDispOld(const WorkFileValue& v, VectorDispInfo& disp);
// DxfDisp (18 values; 15 and more read).
std::string FormatDxfDispValue(const VectorDispInfo& disp);
bool ParseDxfDisp(const WorkFileValue& v, VectorDispInfo& disp);

// InfoToolTip (41 values, more than 40 read) and the older InfoToolTip2 (14 and more).
std::string FormatInfoToolTipValue(const TooltipSettings& tip);
bool ParseInfoToolTip(const WorkFileValue& v, TooltipSettings& tip);
bool ParseInfoToolTip2(const WorkFileValue& v, TooltipSettings& tip);

// FontDemLegend: two short-form fonts (14 values).
std::string FormatFontDemLegendValue(const FontRecord& title, const FontRecord& items);
bool ParseFontDemLegend(const WorkFileValue& v, FontRecord& title, FontRecord& items);

// ImageGsiDisp, ImageGsiDisp2, ImageJmcDisp, ImageKmlDisp: the record of an image kind (8 values; 4 and
// more read, starting from the record defaults).
std::string FormatImageKindDispValue(const RasterDispSettings& s);
bool ParseImageKindDisp(const WorkFileValue& v, RasterDispSettings& s);
// ImageMapDisp, ImageNrmDisp: one image's record and its position lock (12 values; each value taken when
// the line holds it). `locked` is set only when the line has the ninth value.
std::string FormatImageLayerDispValue(const RasterDispSettings& s, bool locked);
bool ParseImageLayerDisp(const WorkFileValue& v, RasterDispSettings& s, bool& locked, bool& hasLock);

// VnbDisp (6 values).
std::string FormatVnbDispValue(const BklLineStyle& style);
bool ParseVnbDisp(const WorkFileValue& v, BklLineStyle& style);
// KkdDisp (19 values; 17 and more read).
std::string FormatKkdDispValue(const KkdDispInfo& kkd);
bool ParseKkdDisp(const WorkFileValue& v, KkdDispInfo& kkd);
// SalDisp (12 switches, then the tint's opacity; fewer than 12 values are refused).
std::string FormatSalDispValue(const SalDispInfo& sal);
bool ParseSalDisp(const WorkFileValue& v, SalDispInfo& sal);

// GyoDisp (7 values).
std::string FormatGyoDispValue(const GyoDispSettings& s);
bool ParseGyoDisp(const WorkFileValue& v, GyoDispSettings& s);
// MeshDisp1 (13 values): the switches packed as bits, each written 1 when on. The older MeshDisp (15 values
// and more) sets only the second- and third-level switches, colours and styles.
std::string FormatMeshDisp1Value(const MeshDispSettings& s);
bool ParseMeshDisp1(const WorkFileValue& v, MeshDispSettings& s);
bool ParseMeshDispOld(const WorkFileValue& v, MeshDispSettings& s);
// BlDisp (9 values); in Web-Mercator display the latitudes are held within the projection's limits.
std::string FormatBlDispValue(const BlDispSettings& s);
bool ParseBlDisp(const WorkFileValue& v, bool mercator, BlDispSettings& s);
// The graticule's latitudes held within the Web-Mercator display's.
void HoldGraticuleInMercator(BlDispSettings& s);

// ProfWnd: feature, leader flag, display mode, window rectangle, interval ("%g"), vertex flag, then the pin
// state (5 values) and the design size (2). Read from 7 values on: the interval from 8 (0, asked, when
// absent or not a finite positive number), the flag from 9 (1 when absent), the pin state
// from 14, the design size from 16; the mode is 0 or 1; a rectangle without area or with a side beyond
// 32767 is left empty.
struct ProfWndLine {
  int feature = 0;
  bool leader = true;
  int mode = 0;
  RECT rect{};
  double interval = 0.0;
  bool vertices = true;
  std::vector<std::string> pin;     // empty when the line has none
  std::vector<std::string> design;  // empty when the line has none
};
bool ParseProfWndLine(const WorkFileValue& v, ProfWndLine& line);
// The value without the pin and design-size groups, which the window appends.
std::string FormatProfWndValue(const ProfWndLine& line);
