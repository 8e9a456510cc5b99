#pragma once
// What the classification dialogs share about their items and settings files: the item's name, the item
// choice (replaceable by tests and by the program's column pickers) and the settings-file path questions.
#include <functional>
#include <string>

class PuxData;
class QWidget;

// The name of a classification item (attribute items are numbered from "UserID", 0, on; source 1 the joined
// table's columns); null when the layer has no such item.
const char* RankItemName(const PuxData& layer, int source, int item);

// Picks an item: starts from the current source and item (-1 none), returns false for Cancel or sets both.
using RankItemChooser = std::function<bool(PuxData& layer, int& source, int& item, QWidget* parent)>;
// Replaces the item choice; returns the previous chooser (empty: the built-in list).
RankItemChooser SetRankItemChooser(RankItemChooser chooser);
// Runs the installed chooser or the built-in list. With `sameSource` only items of `source` are offered, and a
// choice from another source counts as Cancel.
bool ChooseRankItem(PuxData& layer, int& source, int& item, bool sameSource, QWidget* parent);
// The built-in choice: one list of the attribute items, then the joined table's columns when the layer has one.
bool ChooseRankItemFromList(PuxData& layer, int& source, int& item, bool sameSource, QWidget* parent);

// Asks for a classification settings file to read (`save` false) or write; false for Cancel.
bool AskRankSettingsPath(bool save, std::string& path);
