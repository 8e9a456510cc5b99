/*
 * Holds the toolbars, shortcut keys and status-bar panes as constant tables and hands out pointers
 * to them. Each accessor returns the first row and sets the count through its reference, so
 * callers loop over the rows without a terminator. Rows refer to commands by bare id, and those
 * numbers must agree with ResourceIds.h and the command table.
 */
#include "resources/BarTables.h"

#include <iterator>

namespace res {
namespace {

// Position in the array is position on the bar. Zeros are counted too, so kEditLayerButtons below
// has three entries but only two buttons.
constexpr int kStandardButtons[] = {
    57600, 57601, 57603, 32771, 32772, 32777, 57609, 32778, 0,     57643, 57644, 0, 32781, 32795, 0,
    32831, 32832, 32833, 32834, 0,     33085, 32796, 0,     33086, 0,     32891, 33087, 0, 33108,
};

// 33025 becomes the edit-layer selector when the frame builds the toolbar.
constexpr int kEditLayerButtons[] = {33025, 0, 32841};

constexpr int kInfoButtons[] = {32921, 32922, 32923, 32927, 33006, 33007};

constexpr int kImageButtons[] = {33041, 33042, 0, 33043, 33044, 33045, 0, 33046, 33047, 0, 33048};

constexpr ToolbarResource kToolbars[] = {
    {128, "標準", kStandardButtons, std::size(kStandardButtons)},
    {133, "編集レイヤ", kEditLayerButtons, std::size(kEditLayerButtons)},
    {135, "情報・計測", kInfoButtons, std::size(kInfoButtons)},
    {134, "画像位置合せ", kImageButtons, std::size(kImageButtons)},
};

// Plain letter keys reach the map tools; T and Y go through 32816 and 32815, which pick the line or the
// polygon command for the edit layer.
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+S", 57603}, {"Ctrl+P", 32777}, {"Ctrl+Z", 57643},
    {"Ctrl+Y", 57644}, {"Ctrl+C", 57634}, {"Ctrl+V", 57637}, {"Ctrl+A", 57642}, {"Ctrl+F", 33052},
    {"Ctrl+B", 32791}, {"Ctrl+E", 32792}, {"Q", 32781},      {"W", 32786},      {"E", 32787},
    {"R", 32790},      {"U", 32813},      {"P", 32814},      {"Y", 32815},      {"T", 32816},
    {"2", 32822},      {"Num+2", 32822},  {"S", 32796},      {"A", 32798},      {"Z", 32795},
    {"C", 33073},      {"I", 32921},      {"L", 33006},      {"M", 33096},      {"B", 32837},
    {"N", 32838},
};

// The message pane has neither a width nor a sizing text and is the one that stretches. 59143 is
// fixed at 180 pixels, and the last three take their width from their text.
constexpr StatusPane kPanes[] = {
    {0, 0, nullptr, true},
    {59143, 180, nullptr, true},
    {59144, 0, " 1：340,000,000#", false},
    {59145, 0, " N 35:00:00.00##E 135:00:00.00#", false},
    {59146, 0, " H: 1000.00 m#", false},
};

}  // namespace

const ToolbarResource* Toolbars(std::size_t& count) {
  count = std::size(kToolbars);
  return kToolbars;
}

// Searches by id, since the rows stand in docking order and not in number order. An unknown id
// gives null, which the caller must test.
const ToolbarResource* FindToolbar(int id) {
  for (const ToolbarResource& t : kToolbars) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const Accelerator* Accelerators(std::size_t& count) {
  count = std::size(kAccelerators);
  return kAccelerators;
}

const StatusPane* StatusPanes(std::size_t& count) {
  count = std::size(kPanes);
  return kPanes;
}

}  // namespace res
