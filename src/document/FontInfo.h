#pragma once
// The text form of the information-window fonts ("fontInfo", "fontInfo2" in the profile section
// "Settings", FontInfo and FontInfo2 in the work file): ten comma-separated fields in label order,
// "%d,%d,%d,%d,%s,%d,%d,%d,%d,%d": height, weight, italic, character set, face, text colour, background
// mode, alignment, placement, background colour.
#include <string>

#include "styling/FontRecord.h"

std::string FormatFontInfo(const FontRecord& font);
// The information-window default style; the alignment is left as it was.
void GetDefaultInfoFont(FontRecord& font);
// Resets `font` to the default with the given height, then reads the text: fewer than 9 fields leave the
// default; a tenth field sets the background colour. Only the first 127 bytes of the text are read.
void ParseFontInfoText(FontRecord& font, const char* text, int defaultHeight);
// Sets a font from label-order fields already split from a work-file line. With 4 fields or fewer the font
// stays as it was; otherwise the logical font is cleared and as many fields as there are are read.
void ParseFontFields(FontRecord& font, int count, const char* const* fields);
