#pragma once
// The kernel log as tests and the board program see it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vboard {

struct log_record {
	int level;        // 0 (emerg) .. 7 (debug)
	uint64_t ts_ns;   // board clock when it was logged
	std::string text; // without level prefix and trailing newline
};

std::vector<log_record> log_records();
// The whole log as a boot console prints it: "[    0.000000] text" per line.
std::string log_text();
bool log_contains(std::string_view needle);
// Number of records containing needle.
int log_count(std::string_view needle);
void log_clear();
// Echo every new record to f (nullptr: no echo) when its level is below loglevel.
// TESSA_CONSOLE=1 in the environment echoes to stderr from the start.
void log_set_console(FILE *f, int loglevel = 8);
std::string log_format(const log_record &r);

} // namespace vboard
