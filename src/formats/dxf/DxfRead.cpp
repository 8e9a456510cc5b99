// Reading a DXF file pair by pair: the header's extents and version, the LAYER and STYLE tables, and the
// entities this program draws.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "formats/dxf/Dxf.h"
#include "platform/Sjis.h"
#include "formats/dxf/DxfTextFile.h"

namespace {

// strtol and atof on a trimmed value: what does not parse reads as 0.
int DxfInt(std::string_view v) {
  // from_chars takes no leading '+', so it is dropped first: "+62" reads as 62. Trailing text is
  // ignored ("12ab" gives 12), and a number too large for int leaves n at 0.
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  int n = 0;
  std::from_chars(v.data(), v.data() + v.size(), n);
  return n;
}

double DxfDouble(std::string_view v) {
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  double d = 0.0;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
  // from_chars also accepts "inf" and "nan"; the finite test turns them into 0, so no such value
  // gets into a coordinate or a box.
  if (r.ec != std::errc() || !std::isfinite(d)) return 0.0;
  return d;
}

// "AC1021" and later store their texts as UTF-8.
bool IsUtf8Version(std::string_view v) {
  // "AC1021" gives 1021 and is UTF-8; "AC1015" gives 1015 and is not. A value without the "AC"
  // prefix counts as not UTF-8.
  if (v.size() < 3 || v[0] != 'A' || v[1] != 'C') return false;
  return DxfInt(v.substr(2)) >= 1021;
}

// The object-to-world step of the arbitrary axis algorithm for an extrusion direction n.
struct DxfArbitraryAxis {
  // The three vectors are left unset when the direction has no length, so valid must be checked
  // before ToWorld is called.
  double ax[3], ay[3], n[3];
  bool valid = false;

  explicit DxfArbitraryAxis(const double dir[3]) {
    const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (!(len > 0.0)) return;
    for (int i = 0; i < 3; ++i) n[i] = dir[i] / len;
    constexpr double kThreshold = 1.0 / 64.0;
    // Close to the Z axis, the cross product with (0, 0, 1) would be almost zero and its direction
    // unreliable, so Y is crossed instead. For n = (0, 0, -1) this gives ax = (-1, 0, 0) and ay =
    // (0, 1, 0), which takes the point (10, 5) to (-10, 5).
    if (std::fabs(n[0]) < kThreshold && std::fabs(n[1]) < kThreshold) {
      // (0, 1, 0) x N
      ax[0] = n[2];
      ax[1] = 0.0;
      ax[2] = -n[0];
    } else {
      // (0, 0, 1) x N
      ax[0] = -n[1];
      ax[1] = n[0];
      ax[2] = 0.0;
    }
    Normalise(ax);
    ay[0] = n[1] * ax[2] - n[2] * ax[1];
    ay[1] = n[2] * ax[0] - n[0] * ax[2];
    ay[2] = n[0] * ax[1] - n[1] * ax[0];
    Normalise(ay);
    valid = true;
  }
  static void Normalise(double v[3]) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0.0) {
      for (int i = 0; i < 3; ++i) v[i] /= len;
    }
  }
  // Gives the world x and y and drops z. The elevation moves the point sideways only when the
  // direction is tilted, as n[0] and n[1] are 0 for a vertical one.
  MapPoint ToWorld(const MapPoint& p, double elevation) const {
    return MapPoint{p.x * ax[0] + p.y * ay[0] + elevation * n[0], p.x * ax[1] + p.y * ay[1] + elevation * n[1]};
  }
};

}  // namespace

// ---- Pairs -------------------------------------------------------------------------------------------------

bool Dxf::NextPair() {
  // Taken before the code line is read, so that PushBack returns to the code and not to its value.
  m_pairPosition = m_pFile->Position();
  std::string_view line;
  if (!m_pFile->NextLine(line)) {
    m_value = {};
    return false;
  }
  // The code line is gone once the value line is read.
  const int code = DxfInt(line);
  // m_value is a view into the file's buffer and lasts until the next line is read, so callers
  // copy what they keep. A code line with no value line after it ends the reading, and m_nCode
  // then still holds the previous pair's code.
  if (!m_pFile->NextLine(m_value)) {
    m_value = {};
    return false;
  }
  m_nLinesRead += 2;
  m_nCode = code;
  return true;
}

// Makes the next NextPair deliver the same pair again; m_nCode and m_value stay as they are until
// then. One position is remembered and the file keeps its last two lines, so just one pair can be
// given back.
void Dxf::PushBack() {
  m_pFile->SetPosition(m_pairPosition);
  m_nLinesRead -= 2;
}

// Entity texts go through here, while layer and style names are kept as raw bytes on both the
// table and the entity side, so that they compare equal. When the conversion fails, the bytes are
// returned unchanged.
std::string Dxf::TextValue() const {
  if (m_bUtf8) {
    std::string sjis;
    if (vn::Utf8ToSjis(m_value, sjis)) return sjis;
  }
  return std::string(m_value);
}

// A colour given on the entity itself wins over its layer's. It is called after the entity's last
// pair because code 62 may come before the layer name.
int Dxf::ColourOf(bool given, int colour, const std::string& layer) const {
  return given ? colour : GetLayerColour(layer);
}

void Dxf::KeepLine(DxfLine&& line) {
  if (m_lines.size() == m_lines.capacity()) {
    // Room for as many lines as the whole file holds at the rate read so far (judged after a block, with
    // half to spare: entities often grow smaller down a file), so that a large drawing moves its line
    // array once, not at each doubling. Room not filled is never touched.
    std::size_t room = std::max<std::size_t>(16, m_lines.size() * 2);
    const std::uint64_t read = m_pFile ? m_pFile->Position() : 0;
    const std::uint64_t bytes = m_pFile ? m_pFile->FileBytes() : 0;
    // Before a whole block has been read the rate says too little, so plain doubling is used. With
    // 1,000 lines held after 1 MiB of a 10 MiB file, rest is 1,001 * 10 * 1.5 = 15,015, which
    // beats the doubled 2,000.
    if (read >= DxfTextFile::kDefaultBlock && bytes > read) {
      const double rest = static_cast<double>(m_lines.size() + 1) * static_cast<double>(bytes) /
                          static_cast<double>(read) * 1.5;
      if (rest > static_cast<double>(room) && rest < static_cast<double>(m_lines.max_size())) {
        room = static_cast<std::size_t>(rest);
      }
    }
    m_lines.reserve(room);
  }
  m_lines.push_back(std::move(line));
}

// ---- Top level ---------------------------------------------------------------------------------------------

FileResult Dxf::Read(const char* path) { return ReadInBlocks(path, DxfTextFile::kDefaultBlock); }

// Looks for code 0 "SECTION" pairs and hands each section to its reader, which returns with the
// section's end consumed or with "EOF" pushed back for this loop to see. A reader's false ends the
// whole read with FR_NONE. What was gathered before a failure stays in the object.
FileResult Dxf::ReadInBlocks(const char* path, std::size_t blockSize) {
  m_pFile = std::make_unique<DxfTextFile>(blockSize);
  if (const FileResult opened = m_pFile->Open(path); opened != FR_SUCCESS) {
    m_pFile.reset();
    return opened;
  }
  bool ok = true;
  while (ok && NextPair()) {
    if (m_nCode != 0) continue;
    if (m_value == "EOF") break;
    if (m_value != "SECTION") continue;
    if (!NextPair()) break;
    if (m_nCode != 2) {
      ShowWarning("m_iGroupCode %d\n", m_nCode);
      ok = false;
    } else if (m_value == "HEADER") {
      ok = ReadHeader();
    } else if (m_value == "TABLES") {
      ok = ReadTables();
    } else if (m_value == "ENTITIES") {
      ok = ReadEntities();
    } else {
      SkipSection();
    }
  }
  // A failed block looks like the end of the text to NextPair, so the section readers may well
  // have returned true. It has to be asked before the file is released, and it takes precedence
  // over a reader's own failure.
  const bool readFailed = m_pFile->ReadFailed();
  m_pFile.reset();
  // Lines thinning out after the first block leave room judged too large: no more than doubling would.
  if (m_lines.capacity() / 2 > m_lines.size() + 16) m_lines.shrink_to_fit();
  if (readFailed) return FR_READ_FAILED;
  if (!ok) return FR_NONE;
  SetPathName(path);
  UpdateExtent();
  return FR_SUCCESS;
}

// "EOF" goes back so that the loop in ReadInBlocks stops on it, even when the section was never
// closed.
void Dxf::SkipSection() {
  while (NextPair()) {
    if (m_nCode != 0) continue;
    if (m_value == "ENDSEC") return;
    if (m_value == "EOF") {
      PushBack();
      return;
    }
  }
}

// Walks the header's variables by name and picks out the version and four corner points, stored in
// m_header in the order of kNames. The text ending early is no failure; a corner without both
// coordinates is.
bool Dxf::ReadHeader() {
  static const char* const kNames[4] = {"$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"};
  static const char* const kErrors[4] = {"Error HEADER $EXTMIN\n", "Error HEADER $EXTMAX\n", "Error HEADER $LIMMIN\n",
                                         "Error HEADER $LIMMAX\n"};
  while (NextPair()) {
    if (m_nCode == 0 && m_value == "ENDSEC") return true;
    if (m_nCode == 0 && m_value == "EOF") {
      PushBack();
      return true;
    }
    if (m_nCode != 9 && m_nCode != 0) continue;
    // The version decides how TextValue reads texts, so it takes effect for entities that come
    // after it. A pair with another code than 1 is given back, as it may already be the next
    // variable's name.
    if (m_value == "$ACADVER") {
      if (!NextPair()) return true;
      if (m_nCode == 1) {
        m_bUtf8 = IsUtf8Version(m_value);
      } else {
        PushBack();
      }
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      if (m_value != kNames[i]) continue;
      if (!ReadXY(m_header[i])) {
        ShowWarning("%s", kErrors[i]);
        return false;
      }
      break;
    }
  }
  return true;
}

// Reads on until both x (10) and y (20) have come, in either order, skipping other codes such as a
// z. A code 0 or 9 first means a coordinate is missing: that pair is given back and the result is
// false. At the end of the text it returns true with p filled as far as it got.
bool Dxf::ReadXY(MapPoint& p) {
  bool x = false, y = false;
  while (!(x && y)) {
    if (!NextPair()) return true;
    switch (m_nCode) {
      case 10:
        p.x = DxfDouble(m_value);
        x = true;
        break;
      case 20:
        p.y = DxfDouble(m_value);
        y = true;
        break;
      case 0:
      case 9:
        PushBack();
        ShowWarning("readXY\n");
        return false;
      default: break;
    }
  }
  return true;
}

// ---- Tables ------------------------------------------------------------------------------------------------

bool Dxf::ReadTables() {
  while (NextPair()) {
    if (m_value == "ENDSEC") return true;
    if (m_nCode != 0) {
      if (m_value == "TABLE") continue;
      ShowWarning("readTables TABLE\n");
      return false;
    }
    if (m_value == "EOF") {
      PushBack();
      return true;
    }
    // The pair after the table's opening has to be its name under code 2, which selects the
    // reader.
    if (!NextPair()) return true;
    if (m_nCode != 2) {
      ShowWarning("readTables GroupCode %d\n", m_nCode);
      return false;
    }
    if (m_value == "LAYER") {
      if (!ReadLayerTable()) return false;
    } else if (m_value == "STYLE") {
      if (!ReadStyleTable()) return false;
    } else {
      // A table of another kind is passed over up to its "ENDTAB".
      while (NextPair()) {
        if (m_nCode != 0) continue;
        if (m_value == "ENDTAB") break;
        if (m_value == "EOF") {
          PushBack();
          break;
        }
      }
    }
  }
  return true;
}

// Moves to the next row called entry and returns true just behind its code 0 pair, leaving the
// row's own pairs to ForEachRowPair. Pairs that come before a row go to tablePair when there is
// one. An unexpected name is reported and passed over; false means the table has ended.
bool Dxf::NextTableRow(std::string_view entry, const char* step, const std::function<void()>& tablePair) {
  while (NextPair()) {
    if (m_nCode != 0) {
      if (tablePair) tablePair();
      continue;
    }
    if (m_value == "ENDTAB") return false;
    if (m_value == "EOF") {
      PushBack();
      return false;
    }
    if (m_value == entry) return true;
    // m_value is not NUL-terminated, so %s needs a string copy.
    ShowWarning("%s GroupVal %s \n", step, std::string(m_value).c_str());
  }
  return false;
}

// The code 0 pair that ends a row belongs to the next row or to "ENDTAB", so it is given back for
// NextTableRow to read.
void Dxf::ForEachRowPair(const std::function<void()>& take) {
  while (NextPair()) {
    if (m_nCode == 0) {
      PushBack();
      return;
    }
    take();
  }
}

bool Dxf::ReadLayerTable() {
  // The table's stated row count serves as a hint for memory only. The upper limit keeps a wrong
  // count from asking for a huge allocation; the rows are counted by reading them.
  const auto reserve = [this] {
    if (m_nCode != 70) return;
    const int n = DxfInt(m_value);
    if (n > 0 && n < 1'000'000) m_layerTable.reserve(m_layerTable.size() + static_cast<std::size_t>(n));
  };
  while (NextTableRow("LAYER", "readLayer", reserve)) {
    DxfLayer row;
    bool named = false;
    ForEachRowPair([&] {
      if (m_nCode == 2) {
        row.name = std::string(m_value);
        named = true;
      } else if (m_nCode == 62) {
        row.colour = DxfInt(m_value);
      }
    });
    // A row without a colour keeps the DXF default (7) that DxfLayer starts with.
    if (!named) {
      ShowWarning("readLayerSub\n");
      return false;
    }
    // The name has to be copied into the colour map before the row is moved away in the next
    // statement.
    m_layerColours.emplace(row.name, row.colour);
    m_layerTable.push_back(std::move(row));
  }
  return true;
}

bool Dxf::ReadStyleTable() {
  while (NextTableRow("STYLE", "readStyle", nullptr)) {
    DxfStyle row;
    bool named = false, flagged = false;
    ForEachRowPair([&] {
      if (m_nCode == 2) {
        row.name = std::string(m_value);
        named = true;
      } else if (m_nCode == 70) {
        row.flags = DxfInt(m_value);
        flagged = true;
      }
    });
    // A style needs both its name and its flags, whereas a layer row gets by with a name.
    if (!named || !flagged) {
      ShowWarning("readStyleSub\n");
      return false;
    }
    m_styleTable.push_back(std::move(row));
  }
  return true;
}

// A layer missing from the table gives 0, unlike a listed layer without a colour, which gives 7.
int Dxf::GetLayerColour(const std::string& name) const {
  const auto it = m_layerColours.find(name);
  return it == m_layerColours.end() ? 0 : it->second;
}

// The first style of that name decides. Its flags must equal 4 or 68 exactly, so 5 gives 0, as
// does a style missing from the table.
int Dxf::IsVerticalStyle(const std::string& name) const {
  for (const DxfStyle& s : m_styleTable) {
    if (s.name == name) return s.flags == 4 || s.flags == 68 ? 1 : 0;
  }
  return 0;
}

// ---- Entities ----------------------------------------------------------------------------------------------

bool Dxf::ReadEntities() {
  // Each reader starts behind its entity's name pair and gives back the code 0 pair that follows
  // the entity, except ReadPolyline, which consumes "SEQEND". Pairs of other entities fall through
  // the code test. A line, circle, text or face without a layer is dropped with a warning, but a
  // bad polyline of either kind ends the whole read.
  while (NextPair()) {
    if (m_nCode != 0) continue;
    const std::string_view name = m_value;
    if (name == "ENDSEC") return true;
    if (name == "EOF") {
      PushBack();
      return true;
    }
    if (name == "LINE") {
      ReadLine();
    } else if (name == "LWPOLYLINE") {
      if (!ReadLwPolyline()) return false;
    } else if (name == "POLYLINE") {
      if (!ReadPolyline()) return false;
    } else if (name == "CIRCLE") {
      ReadCircle(false);
    } else if (name == "ARC") {
      ReadCircle(true);
    } else if (name == "TEXT") {
      ReadText(false);
    } else if (name == "MTEXT") {
      ReadText(true);
    } else if (name == "3DFACE") {
      Read3dFace();
    }
  }
  return true;
}

void Dxf::ReadLine() {
  DxfLine line;
  MapPoint a, b;
  bool hasLayer = false, hasColour = false;
  while (NextPair()) {
    switch (m_nCode) {
      // goto leaves both the switch and the loop; a break would leave the switch alone and read on
      // into the next entity.
      case 0: PushBack(); goto done;
      case 8: line.layer = std::string(m_value); hasLayer = true; break;
      case 10: a.x = DxfDouble(m_value); break;
      case 20: a.y = DxfDouble(m_value); break;
      case 11: b.x = DxfDouble(m_value); break;
      case 21: b.y = DxfDouble(m_value); break;
      case 30: line.elevation = DxfDouble(m_value); break;
      case 62: line.colour = DxfInt(m_value); hasColour = true; break;
      default: break;
    }
  }
done:
  if (!hasLayer) {
    ShowWarning("readLine\n");
    return;
  }
  line.colour = ColourOf(hasColour, line.colour, line.layer);
  line.points = {a, b};
  // The box is worked out from the points, so it comes after they are set.
  line.UpdateBox();
  KeepLine(std::move(line));
  ++m_counters[C_LINE];
}

void Dxf::ReadCircle(bool arc) {
  std::string layer;
  MapPoint c;
  double radius = 0.0, a1 = 0.0, a2 = 0.0;
  int colour = 0;
  bool hasLayer = false, hasColour = false;
  while (NextPair()) {
    switch (m_nCode) {
      case 0: PushBack(); goto done;
      case 8: layer = std::string(m_value); hasLayer = true; break;
      case 10: c.x = DxfDouble(m_value); break;
      case 20: c.y = DxfDouble(m_value); break;
      case 40: radius = DxfDouble(m_value); break;
      case 50: a1 = DxfDouble(m_value); break;
      case 51: a2 = DxfDouble(m_value); break;
      case 62: colour = DxfInt(m_value); hasColour = true; break;
      default: break;
    }
  }
done:
  if (!hasLayer) {
    ShowWarning("%s", arc ? "readArk\n" : "readCircle\n");
    return;
  }
  colour = ColourOf(hasColour, colour, layer);
  // An arc gets the box of its full circle, whatever its angles: centre (10, 10) and radius 5 give
  // (5, 5) to (15, 15). It can therefore be larger than the part drawn.
  const MapRect box{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
  if (arc) {
    m_arcs.push_back(DxfArc{colour, radius, c, a1, a2, box});
  } else {
    m_circles.push_back(DxfCircle{colour, radius, c, box});
  }
}

void Dxf::ReadText(bool mtext) {
  DxfText text;
  std::string layer, style;
  bool hasLayer = false, hasColour = false;
  while (NextPair()) {
    switch (m_nCode) {
      case 0: PushBack(); goto done;
      case 1: text.text = TextValue(); break;
      case 7: style = std::string(m_value); break;
      case 8: layer = std::string(m_value); hasLayer = true; break;
      case 10: text.position.x = DxfDouble(m_value); break;
      case 20: text.position.y = DxfDouble(m_value); break;
      case 40: text.height = text.drawHeight = DxfDouble(m_value); break;
      case 50: text.rotation = DxfDouble(m_value); break;
      case 62: text.colour = DxfInt(m_value); hasColour = true; break;
      default: break;
    }
  }
done:
  if (!hasLayer) {
    ShowWarning("%s", mtext ? "readMText\n" : "readText\n");
    return;
  }
  // One leading code is removed: "\A1;Road" becomes "Road", while "\A1;\C2;Road" keeps "\C2;Road".
  // Without a ';' nothing is left of the text. Searching by byte works in Shift-JIS because second
  // bytes start at 0x40, above ';'.
  if (mtext && !text.text.empty() && text.text[0] == '\\') {
    // A leading format code (a paragraph, font or alignment switch) ends at its ';'.
    const std::size_t semi = text.text.find(';');
    text.text = semi == std::string::npos ? std::string() : text.text.substr(semi + 1);
  }
  text.colour = ColourOf(hasColour, text.colour, layer);
  text.vertical = IsVerticalStyle(style);
  m_texts.push_back(std::move(text));
  ++m_counters[mtext ? C_MTEXT : C_TEXT];
}

void Dxf::Read3dFace() {
  DxfLine face;
  MapPoint c[4];
  bool hasLayer = false, hasColour = false;
  while (NextPair()) {
    const int code = m_nCode;
    if (code == 0) {
      PushBack();
      break;
    }
    if (code == 8) {
      face.layer = std::string(m_value);
      hasLayer = true;
    } else if (code == 62) {
      face.colour = DxfInt(m_value);
      hasColour = true;
    } else if (code >= 10 && code <= 13) {
      // The last digit of the code is the corner: 12 and 22 are the x and y of c[2].
      c[code - 10].x = DxfDouble(m_value);
    } else if (code >= 20 && code <= 23) {
      c[code - 20].y = DxfDouble(m_value);
    }
  }
  if (!hasLayer) {
    ShowWarning("read3Dface\n");
    return;
  }
  face.colour = ColourOf(hasColour, face.colour, face.layer);
  // A fourth corner equal to the third marks a triangle. Either way the outline returns to c[0],
  // giving four points for a triangle and five for a quadrilateral.
  if (c[3] == c[2]) {
    face.points = {c[0], c[1], c[2], c[0]};
  } else {
    face.points = {c[0], c[1], c[2], c[3], c[0]};
  }
  face.UpdateBox();
  KeepLine(std::move(face));
  ++m_counters[C_3DFACE];
}

// Reads the polyline's own pairs, then its "VERTEX" entries up to "SEQEND", which belongs to the
// polyline and is not given back. A vertex without both coordinates fails the read.
bool Dxf::ReadPolyline() {
  DxfLine line;
  bool hasLayer = false, hasColour = false, inVertices = false;
  int flags = 0;
  while (NextPair()) {
    if (m_nCode == 0) {
      if (m_value == "SEQEND") break;
      if (m_value == "VERTEX") {
        inVertices = true;
        MapPoint p;
        if (!ReadXY(p)) return false;
        line.points.push_back(p);
      } else {
        ShowWarning("readPolyLine GroupVal %s \n", std::string(m_value).c_str());
      }
      continue;
    }
    // A vertex carries codes of its own, such as 8 and 70. Without this test they would overwrite
    // the polyline's layer and flags.
    if (inVertices) continue;
    switch (m_nCode) {
      case 8: line.layer = std::string(m_value); hasLayer = true; break;
      case 30: line.elevation = DxfDouble(m_value); break;
      case 62: line.colour = DxfInt(m_value); hasColour = true; break;
      case 70: flags = DxfInt(m_value); break;
      case 66:
        // A value other than 1 here stops the reading of the file, with no warning shown.
        if (DxfInt(m_value) != 1) return false;
        break;
      default: break;
    }
  }
  if (!hasLayer) {
    ShowWarning("%s", "readPolyLine レイヤなし\n"_sj);
    return false;
  }
  // Bit 1 closes the outline by repeating the first point, unless the last one already equals it:
  // (0,0), (4,0), (4,3) becomes four points. Flags of 129 close it too, as the other bits are
  // masked out.
  if ((flags & 1) && !line.points.empty() && !(line.points.back() == line.points.front())) {
    line.points.push_back(line.points.front());
  }
  line.colour = ColourOf(hasColour, line.colour, line.layer);
  line.UpdateBox();
  KeepLine(std::move(line));
  ++m_counters[C_POLYLINE];
  return true;
}

bool Dxf::ReadLwPolyline() {
  DxfLine line;
  bool hasLayer = false, hasColour = false;
  int flags = 0;
  long long expected = 0;
  bool counted = false;
  double x = 0.0;
  double extrusion[3] = {0.0, 0.0, 1.0};
  while (NextPair()) {
    switch (m_nCode) {
      case 0: PushBack(); goto done;
      case 8: line.layer = std::string(m_value); hasLayer = true; break;
      case 90:
        expected = DxfInt(m_value);
        counted = true;
        // Only a hint for memory, kept within a range so that a wrong count cannot demand too
        // much; the real check against the points comes after the loop.
        if (expected > 0 && expected < 10'000'000) line.points.reserve(static_cast<std::size_t>(expected));
        break;
      case 10: x = DxfDouble(m_value); break;
      // Code 20 completes a vertex with the x held from the code 10 before it.
      case 20: line.points.push_back(MapPoint{x, DxfDouble(m_value)}); break;
      case 38: line.elevation = DxfDouble(m_value); break;
      case 62: line.colour = DxfInt(m_value); hasColour = true; break;
      case 70: flags = DxfInt(m_value); break;
      case 210: extrusion[0] = DxfDouble(m_value); break;
      case 220: extrusion[1] = DxfDouble(m_value); break;
      case 230: extrusion[2] = DxfDouble(m_value); break;
      default: break;
    }
  }
done:
  if (!hasLayer) {
    ShowWarning("readLWPolyLine\n");
    return false;
  }
  // Compared before the closing point is added; afterwards a closed outline of 4 stated vertices
  // would have 5 and be refused.
  if (counted && static_cast<long long>(line.points.size()) != expected) {
    ShowWarning("readLWPolyLine pos.size() <> n_point\n");
    return false;
  }
  if ((flags & 1) && !line.points.empty() && !(line.points.back() == line.points.front())) {
    line.points.push_back(line.points.front());
  }
  // (0, 0, 1) would map each point to itself, so the usual case skips the work. The closing point
  // is already in place and is turned with the others, and the box is taken from the turned
  // points. A direction of zero length leaves the points as read.
  if (extrusion[0] != 0.0 || extrusion[1] != 0.0 || extrusion[2] != 1.0) {
    const DxfArbitraryAxis axis(extrusion);
    if (axis.valid) {
      for (MapPoint& p : line.points) p = axis.ToWorld(p, line.elevation);
    }
  }
  line.colour = ColourOf(hasColour, line.colour, line.layer);
  line.UpdateBox();
  KeepLine(std::move(line));
  ++m_counters[C_LWPOLYLINE];
  return true;
}
