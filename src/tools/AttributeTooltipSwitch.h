#pragma once
// The map view's attribute tooltip as the drawing tools see it: switched off at a shape's first vertex and
// given its kept state back when the shape ends, so that tooltips do not pop up over the vertices.
class CPuxView;

// Switches the tooltip on (1) or off (0); the state it had before. With no view: 1, nothing switched.
int SwitchAttributeTooltip(CPuxView* view, int on);
