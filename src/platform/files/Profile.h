#pragma once
// The user's profile: an INI file (organisation "ORV", application "VeldeNokaPlus") in the user's XDG
// config folder. Sections are groups; a section may hold subsections ("Parent/Child"). Texts are CP932.
#include <cstdint>
#include <string>
#include <vector>

namespace vn {

std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = "");
// A null value removes the entry; a null entry removes the whole section.
bool WriteProfileString(const char* section, const char* entry, const char* value);

int GetProfileInt(const char* section, const char* entry, int defaultValue);
bool WriteProfileInt(const char* section, const char* entry, int value);

bool GetProfileBinary(const char* section, const char* entry, std::vector<std::uint8_t>& bytes);
bool WriteProfileBinary(const char* section, const char* entry, const void* bytes, std::size_t size);

bool ProfileHasSection(const char* section);
// The names of the entries of a section (not of its subsections).
std::vector<std::string> GetProfileEntries(const char* section);
bool DeleteProfileSection(const char* section);

// Writes pending changes to disk.
void FlushProfile();

// Path of the profile file (UTF-8).
std::string ProfileFilePath();

}  // namespace vn
