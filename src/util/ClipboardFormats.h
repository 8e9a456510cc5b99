#pragma once
// The program's 23 private clipboard formats, registered in a fixed order when the application object is made, so
// that every running instance of the program gives the same name the same id. Features, attribute records
// and table rows travel under them as private MIME types ("application/x-veldenoka-GEN_ARC").

enum ClipFormat : int {
  CLIP_GEN_ARC, CLIP_GEN_PNT, CLIP_GEN_POL, CLIP_GEN_TXT, CLIP_GEN_ATR, CLIP_GEN_CSV,
  CLIP_GEN_ARC_MER, CLIP_GEN_PNT_MER, CLIP_GEN_POL_MER, CLIP_GEN_TXT_MER,
  CLIP_GENEX_ARC, CLIP_GENEX_PNT, CLIP_GENEX_POL, CLIP_GENEX_ARC_MER, CLIP_GENEX_PNT_MER, CLIP_GENEX_POL_MER,
  CLIP_SHP_ARC, CLIP_SHP_PNT, CLIP_SHP_POL, CLIP_SHP_DBF, CLIP_SHP_ARC_MER, CLIP_SHP_PNT_MER, CLIP_SHP_POL_MER,
  CLIP_FORMAT_COUNT
};

// The registered id of one of the formats; 0 for an index outside the table.
unsigned GetClipFormat(int format);
// The format's name, as other programs see it; null outside the table.
const char* ClipFormatName(int format);
