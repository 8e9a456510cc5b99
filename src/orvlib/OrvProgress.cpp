#include "orvlib/OrvProgress.h"

namespace orvlib {

namespace {
// Library passes run on one thread only (they share OrvEpsilon too).
OrvProgressSink* g_progressSink = nullptr;
}  // namespace

OrvProgressSink* CurrentProgressSink() { return g_progressSink; }

OrvProgressScope::OrvProgressScope(OrvProgressSink* sink) : m_previous(g_progressSink) { g_progressSink = sink; }

OrvProgressScope::~OrvProgressScope() { g_progressSink = m_previous; }

}  // namespace orvlib
