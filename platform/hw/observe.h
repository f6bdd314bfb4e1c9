#pragma once
// Between the bus and the access recorder/tracer.
#include <hw/recorder.h>

#include <atomic>

namespace vboard::hw::detail {

// Non-zero while a recorder exists or tracing is on: the bus then reports each access.
extern std::atomic<int> observers;
void observe(const bus_access &a, const char *device_name);

} // namespace vboard::hw::detail
