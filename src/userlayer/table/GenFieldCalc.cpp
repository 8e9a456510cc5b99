// Expressions over the DBF fields of the Shapefile-backed layer: its labels, and the field calculation that
// computes one field for each record by the numeric or the string calculator.
#include <optional>
#include <string>
#include <vector>

#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/GenEx.h"
#include "util/Messages.h"
#include "util/calc/Calculator.h"
#include "util/calc/StrCalculator.h"

bool GenEx::CompileLabelExpression(const char* expression, bool table) {
  if (!table) return Gen::CompileLabelExpression(expression, table);
  if (!expression || !*expression) return false;
  std::vector<std::string> names;
  m_dbf.GetFieldNames(names);
  return CompileFieldExpression(names, expression, true, false);
}

std::string GenEx::ExpandFieldExpression(int i, int userId, const char* expression, bool table) const {
  if (!table) return Gen::ExpandFieldExpression(i, userId, expression, table);
  return ExpandFieldExpression(RowOf(i), expression, true);
}

std::string GenEx::ExpandFieldExpression(int record, const char* expression, bool stringMode) const {
  return ExpandFieldReferences(expression, [&](std::string& out, int field) {
    if (!stringMode) {
      AppendEscapedNumber(out, m_dbf.GetDouble(record, field));
      return;
    }
    const std::optional<std::string> text = m_dbf.GetText(record, field);
    AppendEscapedText(out, text ? *text : std::string());
  });
}

bool GenEx::CalculateDbfField(const char* expression, int field, bool selectedOnly, bool stringMode) {
  // The features' records in index order, as the DBF table window lists them.
  std::vector<int> records;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    const int status = GetFeatureStatus(i);
    if (status == ST_DELETED || (selectedOnly && status != ST_SELECTED)) continue;
    if (RowOf(i) != 0) records.push_back(i);
  }
  if (records.empty()) {
    ShowWarning("%s", "演算するデータがありません。"_sj);
    return false;
  }
  if (!m_dbf.GetField(field)) return false;
  std::vector<std::string> names;
  m_dbf.GetFieldNames(names);
  if (!CompileFieldExpression(names, expression, stringMode)) return false;

  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("DBFのフィールド演算"_sj, true);
  const bool classified = IsClassifiedDisplay();
  for (std::size_t k = 0; k < records.size(); ++k) {
    const int record = records[k];
    const std::string input = ExpandFieldExpression(record, expression, stringMode);
    StrCalculator text;
    Calculator number;
    if (stringMode ? !text.Evaluate(input) : !number.Evaluate(input)) {
      ShowWarning("%d レコード目でエラーが発生しました。\n処理を中止します。"_sj, static_cast<int>(k + 1));
      break;
    }
    if (undo) undo->SaveDbfRow(record);
    if (stringMode) {
      m_dbf.SetText(record, field, text.Result().c_str());
    } else {
      m_dbf.SetDouble(record, field, number.Result());
    }
    if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, record);
    if (classified) ApplyRankStyle(record);
  }
  // The records computed before a stop keep their values: the change counts either way.
  ++m_nModified;
  return true;
}
