// Test hooks of libZAD: the call trace, fault injection, the allocation ledger and the chip's
// feature set. Tests call them in-process; a program under test is steered through the
// environment instead (read once, when the library loads):
//   ZAD_FEATURES="14=0,83=1"  switch features off (=0) or on (=1); all capability features
//                             are on by default, the lack-marking feature 83 is off
//   ZAD_MINOR_FEATURES=N      number of minor-feature words the chip reports (default 4)
//   ZAD_FAULT="N:S"           fail the Nth counted call with status S (e.g. "7:-3")
//   ZAD_TRACE=path            write the traced calls there at exit, one a line
//   ZAD_LEDGER=path           write the live allocations there at exit, one a line
#pragma once

#include <zad/zad.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zad::testing {

struct LedgerEntry {
    uint32_t id;
    std::string kind;  // "os", "hal", "surface", "memory", "brush", "map", ...
    uint32_t size;
};

// Every call that can fail is counted from 1; the Nth fails with the status (0 disables).
void set_fault(uint64_t nth, gceSTATUS status);
uint64_t call_count();
// Calls in order, each "name" or "name!status" when failed by injection.
std::vector<std::string> trace();
void clear_trace();
std::vector<LedgerEntry> ledger();

void set_feature(gceFEATURE feature, bool present);
void reset_features();
void set_minor_feature_count(uint32_t count);

} // namespace zad::testing
