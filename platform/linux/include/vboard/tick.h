#pragma once
// The kernel's tick as tests see it: what the tick device delivered.
#include <cstdint>
#include <string>

namespace vboard {

struct tick_stats {
	std::string device;          // the tick device's name ("" before one registered)
	uint64_t ticks = 0;          // tick interrupts handled
	uint64_t jiffies_missed = 0; // ticks after which jiffies had not moved by exactly one
	unsigned long last_jiffies = 0;
};
tick_stats tick_state();
// The clock source the kernel uses now ("" before one registered) and its count.
std::string clocksource_name();
uint64_t clocksource_cycles();

} // namespace vboard
