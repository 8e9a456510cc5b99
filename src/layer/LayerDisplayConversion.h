#pragma once
// Brings a layer that a reader has just filled into the coordinates the map draws in: JGD2011 degrees, or
// Web-Mercator metres when the program runs in Web-Mercator mode. Every opener calls it after the read.
class PuxData;

// In this order: UTM (kind 4) to degrees; plane rectangular (kind 2, or any layer whose extent cannot be
// degrees, taken as JGD2011 when it has no datum) to degrees, asking for a missing zone; a layer read in
// degrees gets kind 1 and unit 1; a Tokyo-datum layer, however it reached degrees, is shifted to JGD2011;
// in Web-Mercator mode the layer ends in Web Mercator. False, with the layer unchanged, when it cannot
// reach degrees (no UTM zone, the zone question cancelled, a refused ellipsoid or zone, or a state a reader
// does not deliver); the caller reports it and drops the layer.
bool ConvertLayerForDisplay(PuxData& layer, bool mercatorMode);
