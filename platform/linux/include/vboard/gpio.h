#pragma once
// The GPIO layer as tests and the board program see it.
#include <string>

namespace vboard {
// What /sys/kernel/debug/gpio shows: per chip "GPIOs <first>-<last>, <device>, <label>:"
// and one line per requested GPIO (" gpio-<n> (<label>) in|out hi|lo").
std::string gpio_debug_listing();
} // namespace vboard
