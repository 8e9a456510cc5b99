#pragma once
// A terrain profile's data: the samples along a line with their heights and cumulative rise and fall, the
// summary ranges, the texts of one sample, the nearest-sample search and the CSV file.
#include <string>
#include <utility>
#include <vector>

#include "util/Messages.h"
#include "geodesy/GeoTypes.h"
#include "platform/draw/Gdi.h"

// One point of a terrain profile. Lengths and heights are in units of 0.1 m.
struct ProfileSample {
  double x = 0.0;  // map coordinates of the display
  double y = 0.0;
  int distance = 0;  // along the line from its start
  int height = 0;    // kProfileNoHeight: none; any other value below -998: water
  int climb = 0;     // cumulative rise, never negative
  int descent = 0;   // cumulative fall, never positive
};

constexpr int kProfileNoHeight = -10000;
// A line is never cut into more samples than this.
constexpr int kProfileMaxSamples = 100000;

// Neither missing nor water.
bool IsProfileHeightValid(int height);
// "%6.0fm" up to 10 km, "%5.1fkm" above.
std::string FormatProfileDistance(int distance);
// "なし" without a height, "水部" over water, else "%6.0fm".
std::string FormatProfileHeight(int height);
// The four lines the map and the profile show for one sample: distance, height, cumulative rise and fall.
std::string FormatProfileTip(const ProfileSample& sample);

// The interval typed into the prompt: false unless the text is a positive finite number of metres.
bool ParseProfileInterval(const std::string& text, double& metres);
// The interval that cuts a line of the given length, keeping `vertices` points of its own, into at most
// kProfileMaxSamples samples.
double CapProfileInterval(double lengthMetres, double interval, int vertices);
// Each sample closing a pair of valid heights gets the running rise and fall; the others get 0 and 0.
void AccumulateProfileClimb(std::vector<ProfileSample>& samples);

class CDC;

// One axis of the graph, in 0.1 m: from start to end by step.
struct ProfileAxis {
  int start = 0;
  int end = 0;
  int step = 0;
};

// The distance axis over 0..total in `width` pixels, each interval wider than `minPixels`.
ProfileAxis ProfileDistanceAxis(int total, int width, int minPixels);
// The height axis over lowest..highest in `height` pixels, starting strictly below the lowest; each
// interval higher than `minPixels`.
ProfileAxis ProfileHeightAxis(int lowest, int highest, int height, int minPixels);
// The slope lines of the summary for a height difference over a distance (0.1 m): "水平", or the angle, the
// percentage and the ratio.
std::vector<std::string> ProfileSlopeTexts(int difference, int distance);

class CProfile {
 public:
  // `mercator`: the positions are Web-Mercator metres (the CSV converts them back to degrees).
  CProfile(const std::vector<ProfileSample>& samples, int mode, bool mercator = false);
  virtual ~CProfile();

  const std::vector<ProfileSample>& Samples() const { return m_samples; }
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  int GetMaxDistance() const { return m_maxDistance; }
  int GetMinHeight() const { return m_minHeight; }
  int GetMaxHeight() const { return m_maxHeight; }
  int GetTotalClimb() const { return m_totalClimb; }
  int GetTotalDescent() const { return m_totalDescent; }
  // The first valid heights from either end; kProfileNoHeight when there is none.
  int FirstValidHeight() const;
  int LastValidHeight() const;

  // The sample nearest to a map point (the first of equals); null without samples.
  const ProfileSample* FindNearestSample(const FPOINT& p) const;
  // Shift-JIS CSV with CR LF, replacing the file only when every line and the close succeeded: 1, 10 without
  // a path or when the file cannot be created, 12 when a write or the close fails.
  FileResult WriteCsv(const char* path) const;

  // Graph drawing. Scaled drawings multiply every pixel length by the factor.
  void SetOutputScale(double factor) { m_scale = factor; }
  // Draws into the rectangle; true when the graph, not only the summary, was drawn. Without `keepLayout`
  // the layout and plotted points of the previous drawing come back afterwards (printing).
  bool Draw(CDC* dc, const RECT& rect, bool scaled, bool keepLayout);
  // The device point of a sample in the last layout; false without a valid height.
  bool SampleToDevice(const ProfileSample& sample, POINT& out) const;
  struct Plotted {
    int sample = 0;  // index into Samples()
    POINT at{};
  };
  const std::vector<Plotted>& PlottedPoints() const { return m_plotted; }
  const ProfileAxis& DistanceAxis() const { return m_distanceAxis; }
  const ProfileAxis& HeightAxis() const { return m_heightAxis; }
  POINT Origin() const { return m_origin; }

  void DrawTicks(CDC* dc, int left, int top);
  void DrawLine(CDC* dc, COLORREF colour);
  void DrawAxes(CDC* dc);
  void DrawSummary(CDC* dc, int x, int y);
  // The summary's label and value texts, line by line.
  std::vector<std::pair<std::string, std::string>> SummaryLines() const;

 private:
  // A pixel length at the output scale.
  int S(int n) const;
  bool DrawLayout(CDC* dc, const RECT& rect);

  bool m_scaled = false;
  double m_scale = 1.0;
  bool m_narrow = false;
  POINT m_origin{};
  int m_plotWidth = 0;
  int m_plotHeight = 0;
  ProfileAxis m_distanceAxis;
  ProfileAxis m_heightAxis;
  double m_distanceScale = 0.0;
  double m_heightScale = 0.0;
  std::vector<Plotted> m_plotted;

  std::vector<ProfileSample> m_samples;
  int m_mode = 0;
  bool m_mercator = false;
  int m_maxDistance = 0;
  int m_minHeight = 0;
  int m_maxHeight = 0;
  int m_totalClimb = 0;
  int m_totalDescent = 0;
};
