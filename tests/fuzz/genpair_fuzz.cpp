// User-layer text files: the input is a ".gen" file, and after a line "--csv--" its ".csv" (none when the
// line is missing). Any pair reads or is refused; a pair that reads always saves, the saved pair reads back
// with the same coordinates, and from then on read and save give the same bytes; measuring at once after the
// read changes nothing saved.
//
// The text form holds 15 significant digits, so a coordinate read with more (or made by an edit) is saved
// rounded, while the measures saved with it are taken from the value in memory. A measure within a hair of
// half a unit can then round the other way once the saved file is read again: the first save and the second
// differ at most in their measures, and differ not at all when the first read already gave the values the
// text form holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "userlayer/Gen.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// The numbers of the records not deleted, in order: those a save writes.
template <class Table>
std::vector<int> LiveRecords(const Table& table) {
  std::vector<int> live;
  for (int i = 1; i <= table.Count(); ++i) {
    if (table[i].status != ST_DELETED) live.push_back(i);
  }
  return live;
}

// The lines a save writes, in order: the rings of the polygons not deleted in a polygon layer, else the
// lines not deleted.
std::vector<int> SavedLines(const Gen& g) {
  if (g.GetGeomType() != GEOM_POLYGON) return LiveRecords(g.Lines());
  std::vector<int> lines;
  for (int i : LiveRecords(g.Polygons())) {
    for (std::int32_t r : g.Polygons()[i].rings) lines.push_back(r);
  }
  return lines;
}

// Whether the saved lines of the two layers have the same vertices, number for number.
bool SameCoordinates(const Gen& a, const Gen& b) {
  const std::vector<int> la = SavedLines(a);
  const std::vector<int> lb = SavedLines(b);
  if (la.size() != lb.size()) return false;
  for (std::size_t i = 0; i < la.size(); ++i) {
    if (!a.Lines().IsIndex(la[i]) || !b.Lines().IsIndex(lb[i])) return false;
    const GenVertices& pa = a.Lines()[la[i]].points;
    const GenVertices& pb = b.Lines()[lb[i]].points;
    if (pa.size() != pb.size()) return false;
    for (std::size_t k = 0; k < pa.size(); ++k) {
      if (pa[k].x != pb[k].x || pa[k].y != pb[k].y) return false;
    }
  }
  return true;
}

// Gives the saved lines or polygons of `to` the measures of the same records of `from`.
void TakeMeasures(Gen& to, const Gen& from) {
  to.EnsureMeasures();
  if (to.GetGeomType() == GEOM_POLYGON) {
    const std::vector<int> polygons = LiveRecords(to.Polygons());
    const std::vector<int> fromPolygons = LiveRecords(from.Polygons());
    if (polygons.size() != fromPolygons.size()) __builtin_trap();
    for (std::size_t k = 0; k < polygons.size(); ++k) {
      GENPOL& pol = to.Polygons()[polygons[k]];
      from.PolygonMeasures(fromPolygons[k], pol.area, pol.perimeter);
    }
    return;
  }
  const std::vector<int> lines = LiveRecords(to.Lines());
  const std::vector<int> fromLines = LiveRecords(from.Lines());
  if (lines.size() != fromLines.size()) __builtin_trap();
  for (std::size_t k = 0; k < lines.size(); ++k) to.Lines()[lines[k]].length = from.LineLength(fromLines[k]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string marker = "--csv--\n";
  const std::size_t at = input.find(marker);
  const std::string gen = input.substr(0, at);
  const std::string folder = vnfuzz::ScratchFolder();
  vnfuzz::WriteScratch("t.gen", reinterpret_cast<const std::uint8_t*>(gen.data()), gen.size());
  if (at == std::string::npos) {
    ::unlink((folder + "t.csv").c_str());
  } else {
    const std::string csv = input.substr(at + marker.size());
    vnfuzz::WriteScratch("t.csv", reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size());
  }

  Gen first;
  if (first.Read((folder + "t.gen").c_str()) != FR_SUCCESS) return 0;
  const std::string save1 = folder + "s1.gen";
  const std::string save2 = folder + "s2.gen";
  if (first.Write(save1.c_str()) != FR_SUCCESS) __builtin_trap();
  Gen second;
  if (second.Read(save1.c_str()) != FR_SUCCESS) __builtin_trap();
  if (second.Write(save2.c_str()) != FR_SUCCESS) __builtin_trap();
  if (FileBytes(save1) != FileBytes(save2)) __builtin_trap();
  if (FileBytes(folder + "s1.csv") != FileBytes(folder + "s2.csv")) {
    // Allowed only where the first read held a value the text form does not; with the second read's
    // measures the first layer saves what the second saved.
    if (SameCoordinates(first, second)) __builtin_trap();
    TakeMeasures(first, second);
    const std::string save1b = folder + "s1b.gen";
    if (first.Write(save1b.c_str()) != FR_SUCCESS) __builtin_trap();
    if (FileBytes(save1b) != FileBytes(save2)) __builtin_trap();
    if (FileBytes(folder + "s1b.csv") != FileBytes(folder + "s2.csv")) __builtin_trap();
    Gen third;
    const std::string save4 = folder + "s4.gen";
    if (third.Read(save2.c_str()) != FR_SUCCESS) __builtin_trap();
    if (third.Write(save4.c_str()) != FR_SUCCESS) __builtin_trap();
    if (FileBytes(save2) != FileBytes(save4)) __builtin_trap();
    if (FileBytes(folder + "s2.csv") != FileBytes(folder + "s4.csv")) __builtin_trap();
    return 0;
  }
  // Measures taken at once after the read save the same pair as those taken when the save asks for them.
  Gen measured;
  if (measured.Read((folder + "t.gen").c_str()) != FR_SUCCESS) __builtin_trap();
  measured.RecomputeMeasures();
  const std::string save3 = folder + "s3.gen";
  if (measured.Write(save3.c_str()) != FR_SUCCESS) __builtin_trap();
  if (FileBytes(save1) != FileBytes(save3)) __builtin_trap();
  if (FileBytes(folder + "s1.csv") != FileBytes(folder + "s3.csv")) __builtin_trap();
  return 0;
}
