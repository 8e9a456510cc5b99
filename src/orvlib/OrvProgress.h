#pragma once
// How a long library pass reports progress and learns of a cancel: the command that starts the work
// installs a sink (a progress dialog, say) for its duration; without one the passes run silently.
#include <cstdint>

namespace orvlib {

class OrvProgressSink {
 public:
  virtual ~OrvProgressSink() = default;
  // A pass of `range` steps begins.
  virtual void Begin(std::int32_t range) = 0;
  // Step `position` (1 .. range) is about to run; false when the user has cancelled.
  virtual bool Step(std::int32_t position) = 0;
  // The pass has ended, finished or cancelled.
  virtual void End() = 0;
};

// The installed sink, or none.
OrvProgressSink* CurrentProgressSink();

// Installs a sink for its lifetime and puts the previous one back.
class OrvProgressScope {
 public:
  explicit OrvProgressScope(OrvProgressSink* sink);
  ~OrvProgressScope();
  OrvProgressScope(const OrvProgressScope&) = delete;
  OrvProgressScope& operator=(const OrvProgressScope&) = delete;

 private:
  OrvProgressSink* m_previous;
};

}  // namespace orvlib
