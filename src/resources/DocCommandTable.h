#pragma once
// The document's command map: every command the document answers, with its place in the main menu, its
// text and key, and the rules that enable and check its item and button while the program is idle. The
// status prompt and the tooltip of each row are its string-table entry. Texts are UTF-8.
#include <cstddef>

namespace res {

// When a row's item is enabled. The document evaluates these against its state.
enum class EnableRule : unsigned char {
  NoRule,                       // the command's presence alone decides
  Always,
  UserLayer,                    // some user layer is open
  UserLayerWritable,
  ExportableLayer,              // user layer, not an old ".vnt", not annotation
  Undo,                         // the edit layer's undo log holds a step (the item's text names it)
  Redo,
  SelectionNoCustom,
  SelectionCopyable,            // selection, not an old ".vnt", no custom fields
  Paste,                        // writable, no custom fields, the clipboard holds the layer's format
  WritableNotAnnotation,
  SelectionWritableNoCustom,
  WritableLineOrPolygon,
  UserLayerNoCustom,
  NotEmpty,
  AnySelection,                 // some user layer has a selected feature
  Selection,
  AnyLocked,                    // some user layer has a locked feature
  NoCustomNotAnnotation,        // user layer, no custom fields, not annotation
  StandardNotAnnotation,        // user layer, standard fields, not annotation
  Groupable,                    // a user layer, DXF layer, background Shapefile or placed image is open
  SelectionStandard,
  AnyPolygonLayer,              // some plain user layer holds polygons
  JoinedTable,
  JoinedWritableSelection,
  JoinedWritableStandard,
  JoinedWritable,
  DbfWritable,
  DbfSelection,
  DbfCsvJoined,                 // a DBF field of the edit layer was joined from a CSV file
  ChartsShown,
  ClassificationShown,
  BackgroundVectors,
  BackgroundImages,
  ElevationMeshes,
  SavableBackground,            // fundamental geodata or an elevation mesh holds data
  MovedImages,
  NoLayerOrPlainPoints,         // no user layer, or a point edit layer without custom fields
  PlainPoints,                  // a point edit layer without custom fields
  NotEmptyNoCustom,
  AnyCalloutOrAttributeWindow,
  UserLayerList,                // the user-layer list holds an entry (groups count)
  TwoUserLayers,                // ... at least two
  TileSetShown,
  NotAnnotationLayer,           // user layer, not annotation
};

// When a row's item shows a check mark.
enum class CheckRule : unsigned char {
  None,
  CoordinateList,
  LayerDisplayWindow,
  AttributeList,
  AttributeCard,
  StringSearch,
  JoinedStringSearch,
  NumericSearch,
  JoinedNumericSearch,
  CalendarSearch,
  ResultList,
  SnapWindow,
  ReadOnlyWindow,
  JoinedList,
  JoinedCard,
  ChartsShown,
  ClassBreaks,
  UniqueValues,
  TitleList,
  LegendList,
  LinkMenuList,
  DownloadWindow,
};

inline constexpr int kNoMenu = -1;

struct DocCommand {
  int id;
  int menu;           // position of the top-level menu of the main menu; kNoMenu for none
  const char* text;   // the menu text, or the short text for a command without a menu item
  const char* key;    // the accelerator in Qt's text form; null for none
  EnableRule enable;
  CheckRule check;
};

// The rows in the order of the menus.
const DocCommand* DocCommands(std::size_t& count);
// The row of a command id; null when the document does not answer it.
const DocCommand* FindDocCommand(int id);

}  // namespace res
