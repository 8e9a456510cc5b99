#pragma once
// How the rows of a user layer's joined CSV table meet its features. The number is kept in the work file.
enum JoinKeyMode : int {
  JOIN_BY_USERID = 0,   // the first column holds UserIDs
  JOIN_BY_KEYWORD = 1,  // the first column holds keyword texts ("キーワード", text 3)
  JOIN_BY_DBF = 2,      // by UserID; the table was made from an imported Shapefile's DBF without a file of its own
};
