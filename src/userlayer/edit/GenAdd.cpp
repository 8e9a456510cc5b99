// Adding single features through their attribute forms, adding photo points, and deleting the selection.
// An add changes nothing that stays until its form is confirmed: the new record and its attribute record
// are withdrawn on Cancel, and the undo group is opened only after OK.
#include <cstring>

#include "layer/PuxUndo.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "userlayer/table/GenForms.h"
#include "userlayer/GenMeasureScope.h"
#include "util/Messages.h"
#include "view/PuxDraw.h"

namespace {

// Makes the attribute forms that the four single adds run before they commit. The pointer is not
// owned: it is never deleted here, so the installed factory must outlive its use or be replaced
// first.
GenFormFactory* g_genFormFactory = nullptr;

// Runs a form when a factory made one: true on OK (the values stored), false on Cancel. Without a factory
// the add goes ahead unchanged.
bool RunGenAttributeForm(std::unique_ptr<GenAttributeForm> form) {
  if (!form) return true;
  if (!form->Run()) return false;
  // Values reach the attribute record only after OK.
  form->StoreAttributes();
  return true;
}

}  // namespace

// Returns the factory it replaces, so that a caller can put it back later. Null is allowed and
// makes the adds run without a form.
GenFormFactory* SetGenFormFactory(GenFormFactory* factory) {
  GenFormFactory* previous = g_genFormFactory;
  g_genFormFactory = factory;
  return previous;
}

GenFormFactory* GetGenFormFactory() { return g_genFormFactory; }

// ---- Steps shared by the adds ---------------------------------------------------------------------------------------

void Gen::AlignAttributeRecords() {
  // An empty list of an empty table gets its placeholder from AppendAttributeRecords; a list that fell out
  // of step with the table is brought back so that the new record's attributes share its index.
  if (m_attributes.empty() && GetRecordCount() == 0) return;
  // Slot 0 is a placeholder and features count from 1, so a table of 3 features needs 4 attribute
  // records. Surplus records are dropped from the end and gaps are filled with empty ones.
  const std::size_t wanted = static_cast<std::size_t>(GetRecordCount()) + 1;
  if (m_attributes.size() > wanted) m_attributes.resize(wanted);
  while (m_attributes.size() < wanted) m_attributes.push_back(std::make_unique<GENATR>());
}

// Undoes StartNewFeature by taking the last record off each list, so nothing may have been
// appended to either list in between. It must run before any undo marker is written.
void Gen::WithdrawNewFeature(int attributesBefore) {
  // The second test keeps the placeholder in slot 0. For a first feature the list grew from 0 to 2
  // entries, and one remains after the withdrawal.
  if (static_cast<int>(m_attributes.size()) > attributesBefore && m_attributes.size() > 1) m_attributes.pop_back();
  switch (m_nGeomType) {
    case GEOM_POINT: m_points.SetCount(m_points.Count() - 1); break;
    case GEOM_LINE: m_lines.SetCount(m_lines.Count() - 1); break;
    case GEOM_POLYGON: m_polygons.SetCount(m_polygons.Count() - 1); break;
    case GEOM_TEXT: m_texts.SetCount(m_texts.Count() - 1); break;
    default: break;
  }
}

// Appends an empty feature and its attribute record at the same index and returns that index. With
// 4 features and a largest UserID of 17 the new one is index 5 with UserID 18. attributesBefore is
// what WithdrawNewFeature needs to take the step back.
int Gen::StartNewFeature(int& attributesBefore) {
  AlignAttributeRecords();
  attributesBefore = static_cast<int>(m_attributes.size());
  // Alignment has to come first: appended to a list out of step, the new attribute record would
  // sit at another index than its feature.
  AppendAttributeRecords(1);
  const int userId = GetMaxUserId() + 1;
  auto start = [userId](auto& table, bool withUserId) {
    const int n = table.Count() + 1;
    table.SetCount(n);
    table[n] = {};
    // Checked at compile time, so the same lambda also serves a table whose records have no
    // userId.
    if constexpr (requires { table[n].userId; }) {
      if (withUserId) table[n].userId = userId;
    }
    return n;
  };
  switch (m_nGeomType) {
    case GEOM_POINT: return start(m_points, true);
    case GEOM_LINE: return start(m_lines, true);
    case GEOM_POLYGON: return start(m_polygons, true);
    // Any type that is not point, line or polygon lands in the text table, so callers check the
    // geometry type beforehand.
    default: return start(m_texts, false);
  }
}

// Gives the new feature its class colours and styles at once, so that a classified display can
// draw it without classing the whole layer again. The row is built from the stored record, so this
// runs after the form's values are in.
void Gen::StoreNewFeatureClass(int i) {
  if (!(GetDisplaySettings().displayFlags & VDD_RANK) || !GetRankSettings()) return;
  FeatureListRow row;
  BuildFeatureRow(i, row);
  // -1 stays in whichever values the ranking does not set.
  int colour = -1, style = -1, borderColour = -1, borderLine = -1;
  GetRankStyle(row, colour, style, &borderColour, &borderLine);
  switch (m_nGeomType) {
    case GEOM_POINT:
      m_points[i].classColor = colour;
      m_points[i].classMark = style;
      break;
    case GEOM_LINE:
      m_lines[i].classColor = colour;
      m_lines[i].classLineStyle = style;
      break;
    case GEOM_POLYGON: {
      GENPOL& pol = m_polygons[i];
      pol.classFillColor = colour;
      pol.classFillPattern = style;
      pol.classBorderColor = borderColour;
      pol.classBorderLine = borderLine;
      break;
    }
    default: break;
  }
}

namespace {

// The markers of a committed add: the feature's, its attribute record's, then the DBF row of a layer that
// keeps one.
void MarkNewGenFeature(Gen& g, int kind, int i, bool withDbf) {
  // Without an undo log the markers are skipped, but the DBF row is still added to keep that table
  // in step.
  PuxUndo* undo = g.GetUndoLog();
  if (undo) {
    undo->AppendMarker(kind, i);
    undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, i);
  }
  if (withDbf && g.HasDbfTable()) {
    g.AppendDbfRecord(nullptr);
    if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, i);
  }
}

void BeginGenAddGroup(Gen& g, const char* name) {
  if (PuxUndo* undo = g.GetUndoLog()) undo->BeginGroup(name, true);
}

}  // namespace

// ---- The four single adds -----------------------------------------------------------------------------------------

int Gen::AddPoint(const MapPoint& p, const char* imagePath) {
  // Returns the new feature's index, or 0 when nothing was added; indexes start at 1, so 0 is free
  // for that.
  if (m_nGeomType != GEOM_POINT) return 0;
  vn::ActivateMainWindow();
  // Room is reserved before anything changes, so a failure here needs no withdrawal.
  if (!ReservePoints(1)) return 0;
  int attributesBefore = 0;
  const int n = StartNewFeature(attributesBefore);
  GENPNT& pt = m_points[n];
  pt.x = p.x;
  pt.y = p.y;
  const VectorDispInfo& disp = GetDisplaySettings();
  // The form opens with the layer's current defaults.
  pt.color = disp.pointColor;
  pt.mark = disp.pointMark;
  GENATR& attr = *m_attributes.back();
  // Set before the form runs, so that the form is made with the path already in the record.
  if (imagePath) attr.texts[5] = imagePath;

  GenFormFactory* forms = GetGenFormFactory();
  if (!RunGenAttributeForm(forms ? forms->MakePointForm(*this, pt, attr) : nullptr)) {
    WithdrawNewFeature(attributesBefore);
    return 0;
  }
  // The confirmed colour and mark become the defaults for the next point. On Cancel this is not
  // reached and the defaults stay as they were.
  VectorDispInfo defaults = GetDisplaySettings();
  defaults.pointColor = pt.color;
  defaults.pointMark = pt.mark;
  SetDisplaySettings(defaults);
  // The group has to be open before the markers are appended to it.
  BeginGenAddGroup(*this, "点の追加"_sj);
  MarkNewGenFeature(*this, UNDO_POINT_ADDED, n, true);
  StoreNewFeatureClass(n);
  return n;
}

// The vertices are stored only after OK; while the form runs the record holds just style, length
// and attributes.
int Gen::AddLine(const std::vector<MapPoint>& points) {
  if (m_nGeomType != GEOM_LINE || points.size() < 2) return 0;
  if (!ReserveLines(1)) return 0;
  int attributesBefore = 0;
  const int n = StartNewFeature(attributesBefore);
  GENARC& line = m_lines[n];
  const VectorDispInfo& disp = GetDisplaySettings();
  line.color = disp.lineColor;
  line.lineStyle = disp.lineStyle;
  {
    // The length is measured from the caller's points ahead of the form, so the form can show it.
    // If the scope is not usable the length keeps its initial value.
    GenMeasureScope scope(*this);
    if (scope.Usable()) line.length = scope.Length(points);
  }
  GENATR& attr = *m_attributes.back();
  GenFormFactory* forms = GetGenFormFactory();
  std::unique_ptr<GenAttributeForm> form;
  // A nonzero attribute layout selects the road form. With no factory installed form stays null
  // and the line is added without asking.
  if (m_nAttrLayout != 0) {
    // The road-information form has no registration date.
    attr.texts[1].clear();
    if (forms) form = forms->MakeRoadLineForm(*this, line, attr);
  } else if (forms) {
    form = forms->MakeLineForm(*this, line, attr);
  }
  if (!RunGenAttributeForm(std::move(form))) {
    WithdrawNewFeature(attributesBefore);
    return 0;
  }
  line.points.assign(points.begin(), points.end());
  // The extent is derived from the vertices and must follow their assignment.
  line.UpdateExtent();
  VectorDispInfo defaults = GetDisplaySettings();
  defaults.lineColor = line.color;
  defaults.lineStyle = line.lineStyle;
  SetDisplaySettings(defaults);
  BeginGenAddGroup(*this, "線の追加"_sj);
  MarkNewGenFeature(*this, UNDO_LINE_ADDED, n, true);
  StoreNewFeatureClass(n);
  // The node table depends on the lines, so it is rebuilt once the new one is complete.
  BuildNodes();
  return n;
}

// Adds two records: the polygon and the line that carries its ring. The line is made only after
// OK, so on Cancel WithdrawNewFeature has just the polygon to remove.
int Gen::AddPolygon(const std::vector<MapPoint>& ring) {
  if (m_nGeomType != GEOM_POLYGON || ring.size() <= 2) return 0;
  // A ring is closed; one handed over open is closed here, and a closed ring needs four points.
  GenVertices closed(ring.begin(), ring.end());
  if (!(closed.front() == closed.back())) closed.push_back(closed.front());
  // An open triangle A, B, C becomes A, B, C, A and passes. A closed A, B, A has three points and
  // is refused, since it encloses nothing.
  if (closed.size() < 4) return 0;
  // Room for the ring line is secured here as well, so that the add can't fail after the user has
  // confirmed the form.
  if (!ReservePolygons(1) || !ReserveLines(1)) return 0;
  int attributesBefore = 0;
  const int n = StartNewFeature(attributesBefore);
  GENPOL& pol = m_polygons[n];
  const VectorDispInfo& disp = GetDisplaySettings();
  pol.fillColor = disp.fillColor;
  pol.fillPattern = disp.fillPattern;
  pol.borderColor = disp.borderColor;
  pol.borderLine = disp.borderStyle;
  GENATR& attr = *m_attributes.back();
  GenFormFactory* forms = GetGenFormFactory();
  if (!RunGenAttributeForm(forms ? forms->MakePolygonForm(*this, pol, attr) : nullptr)) {
    WithdrawNewFeature(attributesBefore);
    return 0;
  }

  // The ring line has no attribute record of its own.
  GENARC* line = m_lines.Append();
  // The appended line is the last one, so the count is its index.
  const int r = m_lines.Count();
  line->userId = pol.userId;
  line->color = pol.borderColor;
  line->lineStyle = pol.borderLine;
  line->points = std::move(closed);
  line->UpdateExtent();
  BuildNodes();
  // The polygon refers to its ring by line index. The label point and the measures below are asked
  // for by polygon index alone, so the rings and the extent are filled in first.
  pol.rings.assign(1, r);
  pol.ringsPerPart.clear();
  pol.extent = line->extent;
  PlaceLabelPoint(n, true);
  ComputePolygonMeasures(n);

  VectorDispInfo defaults = GetDisplaySettings();
  defaults.fillColor = pol.fillColor;
  defaults.fillPattern = pol.fillPattern;
  defaults.borderColor = pol.borderColor;
  defaults.borderStyle = pol.borderLine;
  SetDisplaySettings(defaults);
  BeginGenAddGroup(*this, "面の追加"_sj);
  // Written out instead of using MarkNewGenFeature, because the ring line needs a marker of its
  // own between the attribute marker and the DBF row.
  if (PuxUndo* undo = GetUndoLog()) {
    undo->AppendMarker(UNDO_POLYGON_ADDED, n);
    undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, n);
    undo->AppendMarker(UNDO_LINE_ADDED, r);
  }
  if (HasDbfTable()) {
    AppendDbfRecord(nullptr);
    if (PuxUndo* undo = GetUndoLog()) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, n);
  }
  StoreNewFeatureClass(n);
  return n;
}

int Gen::AddText(const MapPoint& p) {
  if (m_nGeomType != GEOM_TEXT) return 0;
  if (!ReserveTexts(1)) return 0;
  int attributesBefore = 0;
  const int n = StartNewFeature(attributesBefore);
  GENTXT& t = m_texts[n];
  const FontRecord& font = GetDisplaySettings().labelFont;
  t.textColor = font.color;
  t.backColor = font.backColor;
  t.backMode = font.backMode;
  t.vertical = font.vertical;
  // Copies the whole field and then forces a terminator, so a face name that fills the field loses
  // its last byte.
  std::memcpy(t.faceName, font.lf.lfFaceName, sizeof t.faceName);
  t.faceName[sizeof t.faceName - 1] = '\0';
  t.fontHeight = font.lf.lfHeight;
  t.fontWeight = font.lf.lfWeight;
  t.italic = font.lf.lfItalic;
  t.hAlign = font.horizontal;
  t.vAlign = font.verticalPosition;
  GENATR& attr = *m_attributes.back();
  // The annotation's text is text 0; it has no registration date.
  attr.texts[1].clear();
  GenFormFactory* forms = GetGenFormFactory();
  if (!RunGenAttributeForm(forms ? forms->MakeTextForm(*this, t, attr) : nullptr)) {
    WithdrawNewFeature(attributesBefore);
    return 0;
  }
  // The position is set only now; the form works on a record without one.
  t.x = p.x;
  t.y = p.y;
  // The style confirmed in the form becomes the layer's label font, and so the starting style of
  // the next annotation.
  VectorDispInfo defaults = GetDisplaySettings();
  FontRecord& f = defaults.labelFont;
  f.color = t.textColor;
  f.backColor = t.backColor;
  f.backMode = t.backMode;
  f.vertical = t.vertical;
  f.SetFaceName(t.faceName);
  f.lf.lfHeight = t.fontHeight;
  f.lf.lfWeight = t.fontWeight;
  f.lf.lfItalic = t.italic;
  f.horizontal = t.hAlign;
  f.verticalPosition = t.vAlign;
  SetDisplaySettings(defaults);
  BeginGenAddGroup(*this, "注記の追加"_sj);
  // Texts get no DBF row, and no class either, as StoreNewFeatureClass has no case for them.
  MarkNewGenFeature(*this, UNDO_TEXT_ADDED, n, false);
  return n;
}

// ---- Photo points ---------------------------------------------------------------------------------------------------

bool Gen::PreparePhotoTable(const std::vector<std::string>& columnNames, const char* joinedFile) {
  // True means that the photo rows can go into the joined table. One with the very same columns is
  // kept and extended.
  if (!m_joined->IsEmpty()) {
    if (m_joined->Header() == columnNames) return true;
    const std::string question = FormatMessageText(
        "結合しているCSVデータ［ %s ］があります。\n結合を解除して、Exifファイルの情報を結合CSVとして作成しますか？"_sj,
        m_joinedPath.c_str());
    // Answering No keeps the present join; AddPhotoPoints then adds the points without joined
    // rows.
    if (vn::AfxMessageBox(question, vn::MB_YESNO) != vn::IDYES) return false;
    ReleaseJoinedTable();
  }
  // Photo rows are tied to their points by UserID, so the join key is set to match.
  m_nJoinedKey = JOIN_BY_USERID;
  m_joinedPath = joinedFile ? joinedFile : "";
  // Ranks and charts may have been worked out from the columns that are being replaced.
  if (PuxDraw* draw = GetDrawer()) draw->InvalidateRankAndChart();
  m_joined->SetHeaderFromFile(true);
  m_joined->Header() = columnNames;
  return true;
}

// Adds one point per position without any form, so nothing has to be withdrawn, and puts them all
// in a single undo group. Returns the number of points added.
int Gen::AddPhotoPoints(const std::vector<MapPoint>& positions, COLORREF colour, const std::vector<int>& marks,
                        const std::vector<std::string>& columnNames, const std::vector<std::vector<std::string>>& rows,
                        const std::array<int, 13>& columnMap, const char* joinedFile) {
  if (m_nGeomType != GEOM_POINT) return 0;
  const bool withRows = PreparePhotoTable(columnNames, joinedFile);
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("点の追加"_sj, true);
  const int n = static_cast<int>(positions.size());
  if (!ReservePoints(n)) return 0;
  // One walk for the largest UserID; each new point takes the next.
  int userId = GetMaxUserId();
  int added = 0;
  for (int i = 0; i < n; ++i) {
    int attributesBefore = 0;
    const int p = StartNewFeature(attributesBefore);
    GENPNT& pt = m_points[p];
    // Replaces the number given by StartNewFeature with the running one: after a largest UserID of
    // 17 the points get 18, 19 and so on.
    pt.userId = ++userId;
    pt.x = positions[static_cast<std::size_t>(i)].x;
    pt.y = positions[static_cast<std::size_t>(i)].y;
    pt.color = colour;
    // marks and rows may be shorter than positions; the points beyond them get mark 0 and an empty
    // row.
    pt.mark = i < static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(i)] : 0;
    // Static, so that the reference taken below stays valid without copying a row for each point.
    static const std::vector<std::string> kNoRow;
    const std::vector<std::string>& row =
        i < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(i)] : kNoRow;
    SetAttributesFromRow(columnMap, *m_attributes.back(), row);
    if (withRows) {
      auto joined = std::make_unique<JoinedCsvRow>();
      // The key is what links this row to its point.
      joined->key = pt.userId;
      joined->values = row;
      m_joined->Append(std::move(joined));
    }
    MarkNewGenFeature(*this, UNDO_POINT_ADDED, p, true);
    StoreNewFeatureClass(p);
    ++added;
  }
  // The whole batch counts as one modification of the joined table.
  if (withRows && added > 0) ++m_nJoinedModified;
  // Rebuilt once after the loop, since the rows were appended without touching the index.
  RebuildJoinedIndex();
  return added;
}

// ---- Deleting -----------------------------------------------------------------------------------------------------

void Gen::DeleteSelected(int openGroup) {
  if (!HasSelection()) return;
  PuxUndo* undo = GetUndoLog();
  const char* name = NameByKind(m_nGeomType, "点の削除"_sj, "線の削除"_sj, "面の削除"_sj, "注記の削除"_sj);
  // A null name means a geometry type that has nothing to delete here.
  if (!name) return;
  // With openGroup 0 the saved states go into whatever group the caller has already opened.
  if (openGroup != 0 && undo) undo->BeginGroup(name, true);
  auto deleteAttributes = [&](int i) {
    // The state is saved before the status changes, otherwise undo would bring back a deleted
    // record.
    if (undo) undo->SaveAttributes(i);
    // Records are only marked, not removed, so the indexes of the other features and their
    // attributes stay the same.
    if (GENATR* attr = GetAttribute(i)) attr->status = ST_DELETED;
  };
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetFeatureStatus(i) != ST_SELECTED) continue;
    switch (m_nGeomType) {
      case GEOM_POINT:
        if (undo) undo->SavePoint(i);
        m_points[i].status = ST_DELETED;
        deleteAttributes(i);
        break;
      case GEOM_LINE:
        if (undo) undo->SaveLine(i);
        m_lines[i].status = ST_DELETED;
        // Swapping with an empty list gives the memory back, which clear() need not do. The
        // vertices are gone afterwards, so SaveLine has to come first.
        GenVertices().swap(m_lines[i].points);
        deleteAttributes(i);
        break;
      case GEOM_POLYGON:
        DeletePolygonWithLines(i);
        deleteAttributes(i);
        break;
      case GEOM_TEXT:
        if (undo) undo->SaveText(i);
        m_texts[i].status = ST_DELETED;
        deleteAttributes(i);
        break;
      default: break;
    }
  }
  // Both types change lines, so the nodes are rebuilt, once after the loop and not for each
  // feature.
  if (m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) BuildNodes();
}
