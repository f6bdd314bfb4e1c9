// Access recorders and the TESSA_TRACE_MMIO switch.
#include <hw/recorder.h>

#include "observe.h"

#include <linux/printk.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vboard::hw {

namespace detail {

namespace {

// Only an unset or empty variable or exactly "0" means off; "00" or "no" turns the trace on.
bool trace_from_env()
{
	const char *e = getenv("TESSA_TRACE_MMIO");
	return e && *e && strcmp(e, "0") != 0;
}

struct registry {
	std::mutex lock;
	std::vector<recorder *> active;
	bool trace = trace_from_env();
};

registry &R()
{
	// Never deleted, so recorders and accesses that outlast static destruction at exit still find
	// it.
	static registry *r = new registry;
	return *r;
}

} // namespace

// Counts live recorders, plus one for the trace switch, so while tracing it stays above zero even
// without a recorder.
std::atomic<int> observers{R().trace ? 1 : 0};

void observe(const bus_access &a, const char *device_name)
{
	registry &r = R();
	// Held for the whole walk, so a recorder cannot be destroyed while it is being fed. The lock
	// order is registry first, then the recorder's own lock_.
	std::lock_guard g(r.lock);
	for (recorder *rec : r.active)
		if (rec->covers(a.phys))
			rec->add(a);
	if (r.trace)
		printk(KERN_DEBUG "mmio: %c%u 0x%08x %s 0x%08x %s\n", a.write ? 'W' : 'R', a.width * 8,
		       a.phys, a.write ? "<-" : "->", a.value, device_name ? device_name : "(unhandled)");
}

} // namespace detail

std::ostream &operator<<(std::ostream &os, const bus_access &a)
{
	char buf[64];
	snprintf(buf, sizeof(buf), "%c%u(0x%08x, 0x%08x)", a.write ? 'W' : 'R', a.width * 8, a.phys,
		 a.value);
	return os << buf;
}

// The size is cut at the end of the 32-bit space: base 0xFFFFF000 with size 0x2000 covers 0x1000
// bytes.
recorder::recorder(uint32_t base, uint64_t size)
	: base_(base), size_(std::min<uint64_t>(size, (1ull << 32) - base))
{
	auto &r = detail::R();
	std::lock_guard g(r.lock);
	r.active.push_back(this);
	detail::observers.fetch_add(1);
}

recorder::~recorder()
{
	auto &r = detail::R();
	std::lock_guard g(r.lock);
	r.active.erase(std::find(r.active.begin(), r.active.end(), this));
	detail::observers.fetch_sub(1);
}

void recorder::add(const bus_access &a)
{
	std::lock_guard g(lock_);
	log_.push_back(a);
}

std::vector<bus_access> recorder::accesses() const
{
	std::lock_guard g(lock_);
	return log_;
}

std::vector<bus_access> recorder::writes() const
{
	std::lock_guard g(lock_);
	std::vector<bus_access> w;
	for (const bus_access &a : log_)
		if (a.write)
			w.push_back(a);
	return w;
}

void recorder::clear()
{
	std::lock_guard g(lock_);
	log_.clear();
}

} // namespace vboard::hw
