// Which points of a user layer fit the three photo commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"

namespace {

struct PhotoFile {
  FileResult result;
  MapPoint lonLat;
};

// A reader answering from a table of files; any other file cannot be opened.
Gen::PhotoPositionReader PhotoReader(std::map<std::string, PhotoFile> files) {
  // The table moves into the closure, so the reader owns it and can outlive this call. Paths are
  // matched exactly, case included.
  return [files = std::move(files)](const std::string& path, MapPoint& lonLat) {
    const auto it = files.find(path);
    if (it == files.end()) return FR_CANNOT_OPEN;
    // The position is written whatever the result code; a path absent from the table leaves lonLat
    // untouched.
    lonLat = it->second.lonLat;
    return it->second.result;
  };
}

std::unique_ptr<Gen> PhotoLayer(const std::vector<std::pair<MapPoint, std::string>>& points) {
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/p/photos.gen");
  // Records count from 1 and slot 0 stays unused, hence one more than the points: four points need
  // five records. The number AddPoint returns then serves for both the point and its attributes.
  gentest::AddEmptyAttributes(*g, static_cast<int>(points.size()) + 1);
  for (const auto& [at, photo] : points) {
    const int i = gentest::AddPoint(*g, at.x, at.y, 0);
    g->Attributes()[static_cast<std::size_t>(i)]->texts[5] = photo;
  }
  return g;
}

TEST(GenPhotos, EachPhotoFitsTheModesOfWhatItHolds) {
  const Gen::PhotoPositionReader read = PhotoReader({
      {"/p/plain.jpg", {FR_NO_EXIF, {}}},
      {"/p/nogps.JPG", {FR_NO_GPS, {}}},
      {"/p/here.jpg", {FR_SUCCESS, {139.7, 35.6}}},
      {"/p/west.jpg", {FR_SUCCESS, {170.0, 35.6}}},
      {"/p/near.jpg", {FR_SUCCESS, {139.7, 35.6}}},
      {"/p/moved.jpg", {FR_SUCCESS, {139.7, 35.6}}},
      {"/p/plain.png", {FR_NO_EXIF, {}}},
      {"/p/tagged.png", {FR_SUCCESS, {1.0, 1.0}}},
  });
  struct Case {
    const char* name;
    MapPoint at;
    const char* photo;
    // Indexed by the mode number: 0 takes photos without a position, 1 those with one, 2 those
    // whose point has moved away from it.
    bool fits[3];
  };
  // The two moved rows bracket the tolerance: 0.00000005 degree still counts as unmoved, 0.0000002
  // does not. A moved photo also fits mode 1. Among images that are no JPEG, the untagged one fits
  // mode 0, but the tagged one fits nothing.
  const Case cases[] = {
      {"a JPEG without Exif", {139.7, 35.6}, "/p/plain.jpg", {true, false, false}},
      {"a JPEG without GPS tags", {139.7, 35.6}, "/p/nogps.JPG", {true, false, false}},
      {"a tagged JPEG on its point", {139.7, 35.6}, "/p/here.jpg", {false, true, false}},
      {"moved by 0.00000005 degree", {139.7 + 0.00000005, 35.6}, "/p/near.jpg", {false, true, false}},
      {"moved by 0.0000002 degree", {139.7, 35.6 + 0.0000002}, "/p/moved.jpg", {false, true, true}},
      // 190 degrees east is 170 degrees west, the unsigned 170 of the tag.
      {"past the antimeridian", {190.0, 35.6}, "/p/west.jpg", {false, true, false}},
      {"an image that is no JPEG", {0.0, 0.0}, "/p/plain.png", {true, false, false}},
      {"a tagged image that is no JPEG", {0.0, 0.0}, "/p/tagged.png", {false, false, false}},
      {"a missing file", {0.0, 0.0}, "/p/gone.jpg", {false, false, false}},
      {"no photo", {0.0, 0.0}, "", {false, false, false}},
  };
  for (const Case& c : cases) {
    // With a single point in the layer, the search over all points must give the same answer as
    // the check of record 1.
    auto g = PhotoLayer({{c.at, c.photo}});
    for (int mode = 0; mode < 3; ++mode) {
      EXPECT_EQ(g->PhotoPointFits(mode, 1, read), c.fits[mode]) << c.name << " mode " << mode;
      EXPECT_EQ(g->FindPhotoPoint(mode, read), c.fits[mode]) << c.name << " mode " << mode;
    }
  }
}

TEST(GenPhotos, TheListHoldsTheFittingLivePointsInDegreesInRecordOrder) {
  const Gen::PhotoPositionReader read = PhotoReader({
      {"/p/a.jpg", {FR_SUCCESS, {139.0, 35.0}}},
      {"/p/b.jpg", {FR_NO_EXIF, {}}},
      {"/p/c.jpg", {FR_SUCCESS, {139.5, 35.5}}},
  });
  auto g = PhotoLayer({{{139.0, 35.0}, "/p/a.jpg"},
                       {{139.1, 35.1}, "/p/b.jpg"},
                       {{139.5, 35.5}, "/p/c.jpg"},
                       {{139.6, 35.6}, "/p/a.jpg"}});
  // Point 4 shares a.jpg but lies 0.6 degree away from its tag, so it would count as moved if
  // deleted points were not passed over.
  g->Points()[4].status = ST_DELETED;
  ASSERT_TRUE(g->LatLonToMercator());

  // The two blank entries show that the call replaces the list; appending would give four.
  std::vector<Gen::PhotoPointEntry> entries(2);
  g->CollectPhotoPoints(entries, Gen::PHOTO_WITH_POSITION, read);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].point, 1);
  EXPECT_EQ(entries[1].point, 3);
  EXPECT_NEAR(entries[1].lon, 139.5, 1e-9);
  EXPECT_NEAR(entries[1].lat, 35.5, 1e-9);
  // The entry points at the layer's own record and holds no copy, so it depends on that record
  // staying in place.
  EXPECT_EQ(entries[1].attributes, g->GetAttribute(3));
  // In Web Mercator the comparison is made in degrees too: nothing has moved.
  EXPECT_FALSE(g->FindPhotoPoint(Gen::PHOTO_MOVED, read));

  g->CollectPhotoPoints(entries, Gen::PHOTO_WITHOUT_POSITION, read);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].point, 2);

  // Other layers leave the list alone.
  auto lines = gentest::NewDegreeLayer(GEOM_LINE, "/p/l.gen");
  // The entry counted below is left from the previous call: a line layer returns without even
  // clearing the list.
  lines->CollectPhotoPoints(entries, Gen::PHOTO_WITHOUT_POSITION, read);
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_FALSE(lines->FindPhotoPoint(Gen::PHOTO_WITHOUT_POSITION, read));
}

}  // namespace
