// GPX files as new user layers: the user picks which of the waypoints, routes and tracks become points,
// lines or polygons, and maps the GPX items onto the attribute texts of each layer.
#include <memory>
#include <string>
#include <vector>

#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "document/imports/ImportsUi.h"
#include "exchange/GpxHandler.h"
#include "exchange/GpxScan.h"
#include "exchange/GpxWriter.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenImportSources.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/Sax.h"

namespace {

GpxSourcePath GpxSourceOfRoute(const GpxPath& route) {
  GpxSourcePath out;
  out.colour = route.colour;
  out.lineCode = route.width < 0 ? -1 : route.width;
  out.points.reserve(route.routePoints.size());
  for (const GpxWaypoint& p : route.routePoints) out.points.push_back(FPOINT{p.x, p.y});
  return out;
}

// The track's positions are taken over, not copied: the rows need only its texts.
GpxSourcePath GpxSourceOfTrack(GpxHandler& handler, std::size_t i) {
  const GpxPath& track = handler.Tracks()[i];
  GpxSourcePath out;
  out.colour = track.colour;
  out.lineCode = track.width < 0 ? -1 : track.width;
  out.points = handler.TakeTrackPositions(i);
  return out;
}

// The positions and own styles the conversions need, in longitude/latitude degrees.
GpxSource GpxSourceOf(GpxHandler& handler) {
  GpxSource source;
  source.waypoints.reserve(handler.Waypoints().size());
  for (const GpxWaypoint& w : handler.Waypoints()) source.waypoints.push_back({FPOINT{w.x, w.y}, w.colour});
  source.routes.reserve(handler.Routes().size());
  for (const GpxPath& r : handler.Routes()) source.routes.push_back(GpxSourceOfRoute(r));
  source.tracks.reserve(handler.Tracks().size());
  for (std::size_t i = 0; i < handler.Tracks().size(); ++i) source.tracks.push_back(GpxSourceOfTrack(handler, i));
  return source;
}

void GpxImportRowsOfKind(const GpxHandler& handler, int kind, GpxRows& rows, std::vector<std::string>& columns) {
  switch (kind) {
    case 1: handler.WaypointRows(rows, columns); break;
    case 2: handler.RoutePointRows(rows, columns); break;
    case 3:
    case 4: handler.RouteRows(rows, columns); break;
    case 5: handler.TrackPointRows(rows, columns); break;
    default: handler.TrackRows(rows, columns); break;
  }
}

}  // namespace

bool CPuxDoc::ImportGpxLayers(const char* path, GpxHandler& handler) {
  const int waypoints = static_cast<int>(handler.Waypoints().size());
  const int routes = static_cast<int>(handler.Routes().size());
  const int tracks = static_cast<int>(handler.Tracks().size());
  if (waypoints == 0 && routes == 0 && tracks == 0) {
    ShowWarning("%s\nVeldeNokaで読み込めるデータがありませんでした。"_sj, path);
    return false;
  }
  GpxItemMap items;
  if (!ImportsUi::Get().AskGpxConversions(items, path, waypoints, routes, tracks, nullptr)) return true;

  const GpxSource source = GpxSourceOf(handler);
  const std::string folder = GetFileFolder(path);
  // The track points' texts serve the rows alone: they go once the last rows made from tracks are made.
  int lastTrackKind = 0;
  for (int kind = 5; kind <= ImportsUi::kGpxKindCount; ++kind) {
    if (items.importKinds[static_cast<std::size_t>(kind - 1)]) lastTrackKind = kind;
  }
  for (int kind = 1; kind <= ImportsUi::kGpxKindCount; ++kind) {
    const auto k = static_cast<std::size_t>(kind - 1);
    if (!items.importKinds[k]) continue;
    items.kind = kind;
    GpxRows rows;
    std::vector<std::string> columns;
    GpxImportRowsOfKind(handler, kind, rows, columns);
    if (kind == lastTrackKind) handler.DropTrackTexts();

    ImportColumns answer;
    if (!ImportsUi::Get().AskGpxColumns(items, rows, columns, kind == 4 || kind == 7, answer, nullptr)) continue;
    if (kind == 4 || kind == 7) {
      items.style = {static_cast<int>(answer.m_fillColour), static_cast<int>(answer.m_borderColour),
                     answer.m_fillPattern, answer.m_borderStyle};
    } else {
      const bool lines = kind == 3 || kind == 6;
      items.style = {static_cast<int>(answer.m_colour), 0, lines ? answer.m_lineStyle : answer.m_mark, 0};
    }

    std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
    auto* gen = dynamic_cast<Gen*>(layer.get());
    if (!gen) continue;
    gen->SetDatum(DATUM_WGS84);
    // A bare name puts the layer beside the GPX file rather than in whatever folder the program runs in.
    GpxItemMap options = items;
    std::string& name = options.layerNames[k];
    if (!name.empty() && name[0] != '/') name = folder + name;
    DocWaitCursor wait(m_pHooks);
    gen->ImportGpx(options, source, answer.AttributeMap(), rows);
    AddUserLayer(std::move(layer), LK_GEN);
  }
  return true;
}

// The wait cursor shows while files are read and layers made, not over the dialogs.
void CPuxDoc::ImportGpx(const std::vector<std::string>& paths) {
  const std::size_t before = m_userLayers.size();
  const bool noUserLayerBefore = m_userLayers.empty();
  for (const std::string& path : paths) {
    if (RefuseUnlessKind(path.c_str(), LK_CHOOSE_GPX, "GPXファイル ではありません。"_sj)) continue;
    if (!m_pLayerFactory) {
      ShowWarning("%s の読み込みに失敗しました。"_sj, path.c_str());
      continue;
    }
    GpxHandler handler;
    SAXErrorHandlerImpl errors;
    bool parsed = false;
    {
      DocWaitCursor wait(m_pHooks);
      parsed = ReadGpxFile(path.c_str(), handler, errors);
    }
    if (!parsed) {
      ShowWarning("%s を開けませんでした。　%s"_sj, path.c_str(), errors.ErrorText().c_str());
      continue;
    }
    if (ImportGpxLayers(path.c_str(), handler)) SetDataFolder(DF_GPX, GetFileFolder(path.c_str()));
  }
  if (m_userLayers.size() != before) OnUserLayersOpened(noUserLayerBefore);
}
