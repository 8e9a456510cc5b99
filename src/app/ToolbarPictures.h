#pragma once
// The program's own pictures, drawn in code: the toolbar buttons (16 x 15), the program icon and the
// splash picture (500 x 172).
#include <QIcon>
#include <QImage>

// The button picture of a command id at the screens' pixel ratio; a null icon for an id without a picture.
QIcon ToolbarIcon(int commandId);
// Whether a command id has a button picture.
bool HasToolbarPicture(int commandId);

// The program icon at the given square size.
QImage DrawAppIconImage(int size);
QIcon AppIcon();

// The splash picture: product name, version and a map motif.
QImage DrawSplashImage();
inline constexpr int kSplashWidth = 500;
inline constexpr int kSplashHeight = 172;
