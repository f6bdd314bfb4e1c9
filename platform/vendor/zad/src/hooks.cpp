// Call trace, fault injection, allocation ledger and chip configuration.
#include "chip.h"

#include <zad/zad_internal.h>
#include <zad/zad_testing.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace zad {
namespace {

// Holds process-wide state for watching and disturbing the API: a call counter, one planned fault,
// a trace and a ledger of live objects. API functions pass through gate or gate_release, which log
// the call and may hand back the planned status. The environment is read when the library loads
// and reports are written when it unloads, while the testing functions reach the same state in
// between under its mutex.
struct Hooks {
    std::mutex lock;
    uint64_t calls = 0;
    uint64_t faultAt = 0;
    gceSTATUS faultStatus = gcvSTATUS_OK;
    std::vector<std::string> trace;
    std::map<uint32_t, testing::LedgerEntry> ledger;
    uint32_t nextId = 1;
    std::string tracePath, ledgerPath;
};

Hooks &hooks()
{
    static Hooks *h = new Hooks; // outlives every static destructor that may still release
    return *h;
}

// Counts before comparing, so faultAt is 1-based and 0 means no fault. The fault fires on that one
// call only, and the trace then shows the name, "!" and the status number.
gceSTATUS count(const char *call)
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    ++h.calls;
    gceSTATUS s = (h.faultAt && h.calls == h.faultAt) ? h.faultStatus : gcvSTATUS_OK;
    h.trace.push_back(s ? std::string(call) + "!" + std::to_string(s) : std::string(call));
    return s;
}

void write_lines(const std::string &path, const std::vector<std::string> &lines)
{
    if (path.empty())
        return;
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return;
    for (auto &l : lines)
        std::fprintf(f, "%s\n", l.c_str());
    std::fclose(f);
}

__attribute__((constructor)) void read_environment()
{
    Hooks &h = hooks();
    if (const char *f = std::getenv("ZAD_FAULT")) {
        unsigned long long n = 0;
        int s = 0;
        // "3:-1" makes the third counted call return -1. Text that does not parse, or a status
        // that is not negative, leaves injection off.
        if (std::sscanf(f, "%llu:%d", &n, &s) == 2 && s < 0) {
            h.faultAt = n;
            h.faultStatus = static_cast<gceSTATUS>(s);
        }
    }
    if (const char *p = std::getenv("ZAD_TRACE"))
        h.tracePath = p;
    if (const char *p = std::getenv("ZAD_LEDGER"))
        h.ledgerPath = p;
    chip_read_environment();
}

__attribute__((destructor)) void write_reports()
{
    Hooks &h = hooks();
    write_lines(h.tracePath, h.trace);
    std::vector<std::string> live;
    // The map is ordered by id, so the leftovers are listed in the order they were created.
    for (auto &[id, e] : h.ledger)
        live.push_back(std::to_string(id) + " " + e.kind + " " + std::to_string(e.size));
    if (!h.ledgerPath.empty())
        write_lines(h.ledgerPath, live);
}

} // namespace

gceSTATUS gate(const char *call) { return count(call); }
// Counts just as gate does; the difference is in the callers, which finish the release before
// returning this status.
gceSTATUS gate_release(const char *call) { return count(call); }

// Logs without counting, so such calls do not shift the position of a planned fault.
void trace(const char *call)
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    h.trace.emplace_back(call);
}

uint32_t ledger_add(const char *kind, uint32_t size)
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    uint32_t id = h.nextId++;
    h.ledger[id] = {id, kind, size};
    return id;
}

void ledger_remove(uint32_t id)
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    h.ledger.erase(id);
}

namespace testing {

// nth is counted from process start, not from here: to fail the next call, pass call_count() + 1.
void set_fault(uint64_t nth, gceSTATUS status)
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    h.faultAt = nth;
    h.faultStatus = status;
}

uint64_t call_count()
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    return h.calls;
}

std::vector<std::string> trace()
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    return h.trace;
}

// Leaves the call counter alone, so a planned fault keeps its place.
void clear_trace()
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    h.trace.clear();
}

std::vector<LedgerEntry> ledger()
{
    Hooks &h = hooks();
    std::lock_guard g(h.lock);
    std::vector<LedgerEntry> out;
    for (auto &[id, e] : h.ledger)
        out.push_back(e);
    return out;
}

} // namespace testing
} // namespace zad
