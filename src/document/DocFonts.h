#pragma once
// The document's nine fonts (DocFolders.h): the information windows', the map title's and the legends' title
// and item pairs. A base of CPuxDoc, so callers ask the document itself; it needs nothing else of it.
#include <cstddef>

#include "document/DocFolders.h"
#include "styling/FontRecord.h"

class DocFonts {
 public:
  FontRecord& Font(int index) { return m_fonts[static_cast<std::size_t>(index)]; }
  // A profile text into FONT_INFO or FONT_INFO2; other numbers change nothing.
  void ParseFontInfo(const char* text, int number);
  // The setters: true when something changed.
  bool SetTitleFont(const FontRecord& font);
  bool SetGraphLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetRankLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetDemLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetFontRecord(const FontRecord& font, int number);
  void GetGraphLegendFonts(FontRecord* title, FontRecord* items) const;
  void GetRankLegendFonts(FontRecord* title, FontRecord* items) const;
  void GetDemLegendFonts(FontRecord* title, FontRecord* items) const;

 protected:
  DocFonts() = default;
  ~DocFonts() = default;

  FontRecord m_fonts[FONT_COUNT];

  // A title font and its items' font, by the title's number.
  bool SetLegendFontPair(int titleIndex, const FontRecord& title, const FontRecord& items);
  void GetFontPair(int titleIndex, FontRecord* title, FontRecord* items) const;
};
