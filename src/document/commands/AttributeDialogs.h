#pragma once
// The dialogs and windows of the attribute, classification and photo commands that live above the
// document: the bulk changes, the table-to-attribute transfer, the chart and classification dialogs, the
// photo lists and the search windows. The application installs them (CPuxDoc::SetAttributeDialogs); a
// command whose dialog is not offered stays disabled.
#include <memory>
#include <string>
#include <vector>

#include "document/windows/ToolWindow.h"
#include "userlayer/draw/GenTableSearch.h"

class PuxData;

class AttributeDialogs {
 public:
  enum Dialog : int {
    BULK_CHANGE,           // the attribute bulk change of the selected features
    JOINED_BULK_CHANGE,    // the bulk change of the joined table (or DBF) rows
    JOINED_TO_ATTRIBUTES,  // joined table (or DBF) columns copied into the attribute fields
    CHART,                 // the chart settings
    RANK_CLASS,            // classification by class breaks
    RANK_UNIQUE,           // classification by unique values
    RANK_TO_ATTRIBUTES,    // which class styles the features take over as their own
    PHOTO_LIST,            // the list of photos to write a position into (new or moved)
    PHOTO_EDIT,            // the list of geotagged photos to edit
    SEARCH_STRING,         // string search over the standard attribute fields
    SEARCH_STRING_ROAD,    // string search over the road-information fields
    SEARCH_TEXT,           // annotation text search
    SEARCH_NUMBER,
    SEARCH_DATE,
    DBF_FIELD_CALC,        // one DBF field computed from an expression (numeric or string form)
    SEARCH_TABLE_STRING,   // string search over one layer's joined table (or DBF)
    SEARCH_TABLE_NUMBER,   // numeric search over one layer's joined table (or DBF)
    DBF_FIELD_DEFINITION,  // the fields of a Shapefile-backed layer's DBF redefined
    DBF_JOIN_CSV,          // CSV columns joined into the DBF as new fields, and their release
    ATTRIBUTES_TO_DBF,     // attribute items (and measures) copied into DBF fields
  };
  // The form of the bulk change, chosen by the layer's geometry.
  enum class BulkForm { PointOrLine, Polygon, Annotation };

  virtual ~AttributeDialogs() = default;
  virtual bool Offers(Dialog dialog) const = 0;

  // Modal dialogs: true on OK. Each applies its change to the layer itself, under its own undo group.
  virtual bool RunBulkChange(PuxData& layer, BulkForm form) { return false; }
  virtual bool RunJoinedBulkChange(PuxData& layer) { return false; }
  virtual bool RunJoinedToAttributes(PuxData& layer) { return false; }
  // The field calculation of a Shapefile-backed layer in its numeric or string form; OK has computed.
  virtual bool RunDbfFieldCalc(PuxData& layer, bool stringMode) { return false; }
  // The DBF's fields redefined; on OK `sources` holds the former field of each new one (-1: added).
  virtual bool RunDbfFieldDefinition(PuxData& layer, std::vector<int>& sources) { return false; }
  // CSV columns joined into the DBF; OK has joined.
  virtual bool RunDbfJoinCsv(PuxData& layer) { return false; }
  // The joined CSV files whose fields go: indexes into `paths`.
  virtual bool RunDbfReleaseCsv(const std::vector<std::string>& paths, std::vector<int>& chosen) { return false; }
  // Attribute items copied into the DBF; OK has copied.
  virtual bool RunAttributesToDbf(PuxData& layer) { return false; }
  // The photo list over the layer's points: mode 0 photos without a position, 2 photos whose position
  // differs from their point.
  virtual void RunPhotoList(PuxData& layer, int mode) {}
  virtual void RunPhotoEdit(PuxData& layer) {}

  // The chart and classification dialogs of the layer (the classification record already exists).
  virtual void OpenChartDialog(PuxData& layer) {}
  virtual void OpenRankDialog(PuxData& layer, bool unique) {}
  // The class styles to copy into the layer's features (bits of Gen::CopyRankToAttributes), 0 for Cancel.
  virtual int RunRankToAttributes(PuxData& layer) { return 0; }

  // A search window, created once and then kept by the document; null when it could not be made.
  virtual std::unique_ptr<ToolWindow> CreateSearchWindow(Dialog search) { return nullptr; }
  // A table search of the layer, created once and then kept by the layer's drawer; null when it could not
  // be made.
  virtual std::unique_ptr<GenTableSearch> CreateTableSearchWindow(PuxData& layer, Dialog search) { return nullptr; }
};
