#pragma once
// The view's command modes that the document's dispatchers read: the number of the editing command the
// current tool serves. The view sets them when a command starts.
enum EditCommandMode : int {
  CM_NONE = 0,
  CM_SELECT = 1,            // "選択\tS"
  CM_SELECT_MULTI = 2,      // "選択（複数）": every click adds
  CM_DELETE = 3,            // "削除\tW"
  CM_MOVE_OR_COPY = 4,      // "移動・コピー\tE"
  CM_SCALE = 5,             // "拡大・縮小"
  CM_ROTATE = 6,            // "回転\tCtrl+E"
  CM_MOVE = 7,              // toolbar "移動"
  CM_COPY = 8,              // toolbar "コピー"
  CM_ALIGN_ONE_POINT = 9,   // "１点で位置合せ（レイヤ単位）"
  CM_ALIGN_TWO_POINTS = 10, // "２点で位置合せ（レイヤ単位）"
  CM_ADD_POINT = 11,        // "追加\tQ" on a point layer
  CM_ADD_LINE = 12,         // "追加\tQ" on a line layer
  CM_ADD_POLYGON = 13,      // "追加\tQ" on a polygon layer
  CM_ADD_TEXT = 14,         // "追加\tQ" on an annotation layer
  CM_SPLIT_LINE = 15,       // "線の分割\tT"
  CM_JOIN_LINES = 16,       // "線の結合\tY"
  // 17-27, 29, 30, 36, 38, 43, 56 and 57: modes no command sets; the cursor choice still knows them, and
  // they are named after their cursor.
  CM_JOIN_LINES_2 = 17,
  CM_EXTEND_TO_CROSSING = 18,
  CM_LINE_CROSSING = 19,
  CM_LINE_BACK_CROSS = 20,
  CM_LINE_BACK_SPLIT = 21,
  CM_LINE_MIDPOINT = 22,
  CM_LINE_CROSS_FILL = 23,
  CM_LINE_FILL_1 = 24,
  CM_LINE_FILL_2 = 25,
  CM_LINE_BACK_FILL = 26,
  CM_SELECT_CROSS = 27,     // a selection tool with the plain cross-hair
  CM_REVERSE_LINES = 28,    // "線の反転\tU"
  CM_LINE_TEMP_CROSS = 29,
  CM_OFFSET = 30,
  CM_MERGE_POLYGONS = 32,   // "面の結合\tY"
  CM_MAKE_MULTIPART = 33,   // "面のマルチパート化"
  CM_MAKE_HOLES = 34,       // "面の中抜き（ドーナツ化）"
  CM_RELEASE_HOLES = 35,    // "面の中抜け・マルチパート解除"
  CM_SPLIT_POLYGON = 36,
  CM_EDIT_ATTRIBUTES = 37,  // "属性情報の確認・変更\tZ"
  CM_ASSIGN_ATTRIBUTES = 38,
  CM_INFO_WINDOW = 39,      // "情報ウィンドウの表示\tI"
  CM_MEASURE_WINDOW = 40,   // "距離・面積・位置ウィンドウの表示"
  CM_PROFILE_WINDOW = 41,   // "地形断面図の表示"
  CM_LINK_FILES = 42,       // "リンクファイルを開く"
  CM_CLICK_CROSS = 43,      // the standard tool with the plain cross-hair
  CM_IMAGE_ROTATE = 44,     // image alignment "回転"
  CM_IMAGE_SCALE = 45,      // image alignment "拡大・縮小"
  CM_IMAGE_ALIGN_ONE = 46,  // image alignment "１点で位置合せ"
  CM_IMAGE_ALIGN_TWO = 47,  // image alignment "２点で位置合せ"
  CM_DOWNLOAD_TILES = 48,
  CM_FRAMED_IMAGES_52 = 49,  // map images loaded by hand
  CM_FRAMED_IMAGES_51 = 50,
  CM_PRINT_AREA = 51,
  CM_FRAMED_DEM = 52,
  CM_CLOSE_DEM_IN_RECT = 53,
  CM_OPEN_DXF_IN_RECT = 54,
  CM_CLOSE_FILES_IN_RECT = 55,
  CM_CLICK_SELECT = 56,     // the standard tool with the "選択" arrow
  CM_AREA_LINE = 57,
  CM_SELECT_IN_AREA = 58,  // "エリアで選択\tA"
  CM_WEB_MAP_FIRST = 59,   // "Web地図サービス\tM", one mode per service
  CM_WEB_MAP_GOOGLE = 59,
  CM_WEB_MAP_OSM = 60,
  CM_WEB_MAP_FULLSCREEN = 61,
  CM_WEB_MAP_GSI = 62,
  CM_WEB_MAP_LAST = 62,
};

// The mouse-key flags of the tools' mouse messages.
enum : int { MKF_LBUTTON = 0x1, MKF_RBUTTON = 0x2, MKF_SHIFT = 0x4, MKF_CONTROL = 0x8 };
