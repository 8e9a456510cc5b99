#pragma once
// A user layer into the geometry library: its records handed item by item to a Generate reader, and the
// entries that read a layer of one kind (plain, or projected to a transverse Mercator plane). Failures are
// reported to the listener; a command collects them and shows them.
#include <cstdint>
#include <memory>

#include "orvlib/OrvGenParser.h"
#include "orvlib/OrvLayer.h"

class Gen;

// Feeds the parser the layer's live records (only the selected ones when selectedOnly) as Generate items:
// ids are the record numbers when useSequence, else the UserIDs. False when the parser refuses the kind.
bool ReadGenLayer(orvlib::OrvGenParser& parser, const Gen& gen, bool selectedOnly, bool useSequence);

std::unique_ptr<orvlib::OrvLineLayer> ReadGenLines(const Gen& gen, bool selectedOnly, bool useSequence,
                                                   orvlib::AppErrorListener& listener);
std::unique_ptr<orvlib::OrvPointLayer> ReadGenPoints(const Gen& gen, bool selectedOnly, bool useSequence,
                                                     orvlib::AppErrorListener& listener);
// Rings oriented: outer clockwise, holes counter-clockwise.
std::unique_ptr<orvlib::OrvPolygonLayer> ReadGenPolygons(const Gen& gen, bool selectedOnly, bool useSequence,
                                                         orvlib::AppErrorListener& listener);

// Longitude and latitude projected to UTM zone (utm) or plane zone on datum "GRS80" or "WGS84"; ids are
// UserIDs. None, after "Not SUPPORT <datum>", for another datum.
std::unique_ptr<orvlib::OrvLineLayer> ReadGenLinesTM(const Gen& gen, bool selectedOnly, bool utm, std::int32_t zone,
                                                     const char* datum, bool keepDuplicates,
                                                     orvlib::AppErrorListener& listener);
std::unique_ptr<orvlib::OrvPointLayer> ReadGenPointsTM(const Gen& gen, bool selectedOnly, bool utm,
                                                       std::int32_t zone, const char* datum, bool keepDuplicates,
                                                       orvlib::AppErrorListener& listener);
std::unique_ptr<orvlib::OrvPolygonLayer> ReadGenPolygonsTM(const Gen& gen, bool selectedOnly, bool utm,
                                                           std::int32_t zone, const char* datum,
                                                           bool keepDuplicates, orvlib::AppErrorListener& listener);
