/*
 * Gives names to the resource numbers that code compares with or passes on. The tables of this
 * folder hold the same numbers as bare literals, so the two sides meet only by value, and a number
 * changed in one place must be changed in the other as well. All are inline constexpr, so they can
 * serve as case labels and be included in many source files. Numbers need to be unique only within
 * one kind of resource: 128 is both the main menu and the standard toolbar.
 */
#pragma once
// Numbers of the resources that code names: command ids, menus, toolbars, status-bar panes and strings.
// Every other command id appears only in the tables of this folder.

namespace res {

// ---- Menus and toolbars ----------------------------------------------------------------------------------
inline constexpr int IDR_MAINFRAME = 128;       // main menu and the standard toolbar
// The pop-up menus are told apart by these ids in FindMenuResource, while a sub-menu inside 141 is
// chosen by the kPopup positions below.
inline constexpr int IDR_POPUP_EDIT = 141;      // pop-ups of the toolbar drop-down buttons and lists
inline constexpr int IDR_POPUP_TOOL = 142;      // edit pop-ups of the browse tool
inline constexpr int IDR_POPUP_CALLOUT = 143;   // the callouts: information, measuring, terrain profile
// Numeric order is not the order on screen: kToolbars lists 128, 133, 135, 134.
inline constexpr int IDR_TOOLBAR_EDITLAYER = 133;
inline constexpr int IDR_TOOLBAR_IMAGE = 134;
inline constexpr int IDR_TOOLBAR_INFO = 135;

// Sub-menus of menu 141.
inline constexpr int kPopupGraph = 0;
// These are positions counted from zero and not ids, so reordering the sub-menus of 141 means
// renumbering them here.
inline constexpr int kPopupSearch = 1;
inline constexpr int kPopupList = 2;
inline constexpr int kPopupAttrList = 3;
inline constexpr int kPopupCsvList = 4;
inline constexpr int kPopupClassify = 5;

// Top-level position of the data menu, retitled after the edit layer's kind.
inline constexpr int kDataMenuPosition = 6;

// ---- Strings -----------------------------------------------------------------------------------------------
inline constexpr int IDS_VERSION = 251;         // "Version 5.4.0"
inline constexpr int IDS_APP_TITLE = 252;       // "VeldeNoka v5.4.0"
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// ---- Status-bar panes --------------------------------------------------------------------------------------
inline constexpr int ID_INDICATOR_SCALEBAR = 59143;
// The four pane ids run in the order of kPanes, where the message pane with id 0 comes before
// them.
inline constexpr int ID_INDICATOR_SCALE = 59144;
inline constexpr int ID_INDICATOR_COORD = 59145;
inline constexpr int ID_INDICATOR_HEIGHT = 59146;

// ---- Commands the code names -------------------------------------------------------------------------------
inline constexpr int ID_WORKFILE_OPEN = 32771;
inline constexpr int ID_WORKFILE_SAVE = 32772;
inline constexpr int ID_WORKFILE_SAVE_AS = 32773;
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FIRST = 57616;
// Both ends belong to the range: 57631 - 57616 + 1 = 16 ids, which no other command may use.
inline constexpr int ID_FILE_MRU_LAST = 57631;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_VIEW_EDITLAYER_BAR = 32847;
inline constexpr int ID_VIEW_IMAGE_BAR = 32849;
inline constexpr int ID_APP_SETTINGS = 32776;
inline constexpr int ID_MEASURE_SETTINGS = 33005;
// Used twice: as a slot in the edit-layer toolbar, and as a row without menu or enable rule in the
// command table.
inline constexpr int ID_EDITLAYER_COMBO = 33025;
inline constexpr int ID_ADD_FEATURE = 32781;
inline constexpr int ID_ADD_FROM_COORDINATES = 32785;
inline constexpr int ID_COPY_TO_NEW_LAYER = 33021;
inline constexpr int ID_DIVIDE_LAYER = 33022;
inline constexpr int ID_MOVE_TO_LAYER = 33023;
inline constexpr int ID_POLYGON_TO_LINE = 33028;
inline constexpr int ID_POLYGON_TO_POINT = 33029;
inline constexpr int ID_GEOM_BUFFER = 33061;
// The three geometry commands have different conditions in the command table: buffer needs an
// entry in the user-layer list, clip needs two, and dissolve needs a polygon layer.
inline constexpr int ID_GEOM_CLIP = 33062;
inline constexpr int ID_GEOM_DISSOLVE = 33063;
inline constexpr int ID_CLOSE_ALL_INFO = 32927;
inline constexpr int ID_INVERT_SELECTION = 32799;
inline constexpr int ID_DESELECT_ALL = 32800;
inline constexpr int ID_LOCK_SELECTION = 32801;
inline constexpr int ID_UNLOCK_ALL = 32802;
inline constexpr int ID_GPS_START = 33015;
inline constexpr int ID_GPS_STOP = 33016;
// This and the next two are buttons of the standard toolbar and have rows without a menu position.
// Their rules enable the button as a whole, while the items behind it have rules of their own.
inline constexpr int ID_SEARCH_MENU = 33085;
inline constexpr int ID_LIST_MENU = 33086;
inline constexpr int ID_CLASSIFY_MENU = 33087;
// The background map menu.
inline constexpr int ID_BAK_VEC_OPEN = 33101;
inline constexpr int ID_BAK_VEC_CLOSE = 33102;
inline constexpr int ID_BAK_RAS_OPEN = 33103;
inline constexpr int ID_BAK_RAS_CLOSE = 33104;
inline constexpr int ID_BAK_DEM_OPEN = 33105;
inline constexpr int ID_BAK_DEM_CLOSE = 33106;
inline constexpr int ID_BAK_SAVE_AS = 33107;
// The tile commands have the highest numbers of this group but stand first among the background
// rows of the command table, so menu order cannot be derived from the ids.
inline constexpr int ID_TILE_OPEN = 33108;
inline constexpr int ID_TILE_CLOSE = 33109;
inline constexpr int ID_DATUM_CONVERT = 33064;
inline constexpr int ID_CHARCODE_CONVERT = 33065;
// Has the same value as ID_CHARCODE_CONVERT, so a switch may name only one of the two: a repeated
// case value does not compile.
inline constexpr int ID_CODE_CONVERT = 33065;
inline constexpr int ID_LINK_APP_PATH = 33069;
inline constexpr int ID_HELP_MANUAL = 33081;
inline constexpr int ID_HELP_COPYRIGHT = 33082;
inline constexpr int ID_HELP_USERS_GUIDE = 33083;
inline constexpr int ID_WEB_DOWNLOAD = 33091;
inline constexpr int ID_PROXY_SETTINGS = 33092;
inline constexpr int ID_WEB_NOTE = 33093;
inline constexpr int ID_HELP_SURVEY_RULES = 33095;

// Items of the drop-down pop-ups of menu 141.
inline constexpr int ID_FIND_RADIUS = 33051;
// From here to 33056 each search has a row in the command table, whereas 33051 above has none and
// FindDocCommand returns null for it.
inline constexpr int ID_FIND_STRING = 33052;
inline constexpr int ID_FIND_NUMBER = 33053;
inline constexpr int ID_FIND_CSV_STRING = 33054;
inline constexpr int ID_FIND_CSV_NUMBER = 33055;
inline constexpr int ID_FIND_DATE = 33056;
inline constexpr int ID_ATR_LIST = 33071;
inline constexpr int ID_ATR_CARD = 33072;
// The joined table has its own list and card ids beside 33071 and 33072. The DBF variants 32871
// and 32872 are separate commands again, with the same rules as this pair.
inline constexpr int ID_CSV_LIST = 32863;
inline constexpr int ID_CSV_CARD = 32864;
// Both ways of classifying share one enable rule but have separate check rules, so the menu can
// mark which one is shown.
inline constexpr int ID_RANK_CLASS = 32893;
inline constexpr int ID_RANK_UNIQUE = 32894;

}  // namespace res
