// The attribute form of one existing feature: nothing is recorded unless the form was confirmed with a
// change; then the record and its attribute record are saved, the form's values stored, and both marked.
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenForms.h"

namespace {

// Runs the form; on a confirmed change opens the group, lets `save` put the record in the log, stores, and
// appends the record's marker and the attribute record's.
template <class Save>
bool RunFeatureEditForm(Gen& layer, std::unique_ptr<GenAttributeForm> form, int i, const char* group,
                        int marker, Save save) {
  if (!form) return false;
  if (!form->Run() || !form->IsModified()) return false;
  PuxUndo* undo = layer.GetUndoLog();
  if (undo) {
    undo->BeginGroup(group, true);
    save(*undo);
    undo->SaveAttributes(i);
  }
  form->StoreAttributes();
  if (undo) {
    undo->AppendMarker(marker, i);
    undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, i);
  }
  return true;
}

}  // namespace

bool Gen::EditPointAttributes(int id) {
  GenFormFactory* forms = GetGenFormFactory();
  if (!forms || m_nGeomType != GEOM_POINT || !IsLiveFeature(id)) return false;
  GENATR* attr = GetAttributeRecord(id);
  if (!attr) return false;
  if (!RunFeatureEditForm(*this, forms->MakePointForm(*this, m_points[id], *attr), id, "点の属性情報の変更"_sj,
                          UNDO_POINT_ADDED, [id](PuxUndo& u) { u.SavePoint(id); })) {
    return false;
  }
  if (IsClassifiedDisplay()) ApplyRankStyle(id);
  return true;
}

bool Gen::EditLineAttributes(int id) {
  GenFormFactory* forms = GetGenFormFactory();
  if (!forms || m_nGeomType != GEOM_LINE || !IsLiveFeature(id)) return false;
  GENATR* attr = GetAttributeRecord(id);
  if (!attr) return false;
  GENARC& line = m_lines[id];
  std::unique_ptr<GenAttributeForm> form =
      m_nAttrLayout != 0 ? forms->MakeRoadLineForm(*this, line, *attr) : forms->MakeLineForm(*this, line, *attr);
  if (!RunFeatureEditForm(*this, std::move(form), id, "線の属性情報の変更"_sj, UNDO_LINE_ADDED,
                          [id](PuxUndo& u) { u.SaveLine(id); })) {
    return false;
  }
  if (IsClassifiedDisplay()) ApplyRankStyle(id);
  return true;
}

bool Gen::EditPolygonAttributes(int id) {
  GenFormFactory* forms = GetGenFormFactory();
  if (!forms || m_nGeomType != GEOM_POLYGON || !IsLiveFeature(id)) return false;
  GENATR* attr = GetAttributeRecord(id);
  if (!attr) return false;
  if (!RunFeatureEditForm(*this, forms->MakePolygonForm(*this, m_polygons[id], *attr), id,
                          "面の属性情報の変更"_sj, UNDO_POLYGON_ADDED, [id](PuxUndo& u) { u.SavePolygon(id); })) {
    return false;
  }
  if (IsClassifiedDisplay()) ApplyRankStyle(id);
  return true;
}

bool Gen::EditTextAttributes(int id) {
  GenFormFactory* forms = GetGenFormFactory();
  if (!forms || m_nGeomType != GEOM_TEXT || !IsLiveFeature(id)) return false;
  GENATR* attr = GetAttributeRecord(id);
  if (!attr) return false;
  return RunFeatureEditForm(*this, forms->MakeTextForm(*this, m_texts[id], *attr), id, "注記の属性情報の変更"_sj,
                            UNDO_TEXT_ADDED, [id](PuxUndo& u) { u.SaveText(id); });
}
