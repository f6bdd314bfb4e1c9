#pragma once
// The clock tree as a person looks at it (the text of /sys/kernel/debug/clk/clk_summary):
// every clock under its parent, with its enable and prepare counts, rate and parent name;
// orphans (parent not registered) last.
#include <string>

namespace vboard {

std::string clk_summary();

} // namespace vboard
