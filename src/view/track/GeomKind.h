#pragma once
// Geometry kinds of layers, also element types of the selection operations (0 = the layer's own kind).
// They sit in view so the tracker can choose cursors by the edit layer's kind.
enum : int { GEOM_NONE = 0, GEOM_POINT = 1, GEOM_LINE = 2, GEOM_POLYGON = 3, GEOM_NODE = 4, GEOM_TEXT = 5 };
