#pragma once
// Associating work files (".wrk") and user-layer files (".gen", ".vnt") with the program for the current
// user, the desktop's way: one shared-mime-info package per file type in the user's XDG data folder
// ($XDG_DATA_HOME/mime/packages), one desktop entry (applications/veldenoka.desktop) that opens them and
// the program icon (icons/hicolor/64x64/apps/veldenoka.png). Only these files of the program's own are
// written or removed; the desktop's caches are then refreshed with its own tools. Paths are UTF-8.
#include <string>

struct FileAssociation {
  const char* identifier;  // "wrk_auto_file"
  const char* extension;   // ".wrk"
  const char* mimeType;    // "application/x-veldenoka-wrk"
  const char* comment;     // the type's description (UTF-8)
};

// The three associations, in the order they are made.
const FileAssociation* FileAssociationTable(int& count);

// $XDG_DATA_HOME, else $HOME/.local/share; no trailing "/".
std::string XdgDataHome();

// The files of one association and the shared ones.
std::string MimePackagePath(const FileAssociation& association);
std::string DesktopEntryPath();
std::string AssociationIconPath();

// The desktop entry that opens one file with the program; the path is quoted for the Exec key.
std::string DesktopEntryText(const std::string& programPath);
std::string MimePackageText(const FileAssociation& association);

// Writes the association's package, the desktop entry and the icon; true when all were written.
bool RegisterFileAssociation(const FileAssociation& association, const std::string& programPath);
// Removes the association's package; true when it existed and is gone.
bool UnregisterFileAssociation(const FileAssociation& association);

// Whether the files on disk already are what the setting asks: with `associate` every package and the
// desktop entry for this program path exist with the contents they would be written with, and the icon
// exists; without it none of them exists.
bool FileAssociationsMatch(bool associate, const std::string& programPath);

// Applies the setting (1 associate, 0 remove). Silently (report false) it acts only when the files on
// disk differ from what the setting asks; with report it always acts and tells the result with
// "%s設定しました。", "%s設定できませんでした。", "%s解除しました。" or "%s解除できませんでした。".
// Returns true when every step succeeded (or nothing needed doing).
bool ApplyFileAssociations(int regRelation, bool report, const std::string& programPath);
