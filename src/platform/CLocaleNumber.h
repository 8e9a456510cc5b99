#pragma once
// Number texts in files and settings always use "." as the decimal point. The application runs under the
// user's locale (Qt sets it at start-up), so plain strtod would read "1.5" as 1 under a comma locale.

namespace vn {

// strtod in the "C" locale; `end`, when given, receives the first byte not used.
double StrtodC(const char* text, char** end = nullptr);

}  // namespace vn
