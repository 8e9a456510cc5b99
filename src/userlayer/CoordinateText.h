#pragma once
// Coordinate texts of the CSV imports in degrees.

// Format codes: 0 decimal degrees, 1 decimal minutes, 2 decimal seconds, 8 packed DDDMMSS.s; 3 to 7
// degrees, minutes and seconds each ended by its mark: 3 ":", 4 ".", 5 "ﾟ" "'" "\"", 6 "°" or "゜", "′" or
// "’", "″" or "”", 7 "度" "分" "秒" (a leading "-" makes the value negative, a missing field counts 0).
// Any other code gives 0.
double ParseCoordinateText(int format, const char* text);
