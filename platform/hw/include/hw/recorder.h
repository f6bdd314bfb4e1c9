#pragma once
// Capture of the CPU's register accesses for tests that check a sequence of writes.
//
//   vboard::hw::recorder rec(0x020C4000, 0x4000);   // only the CCM
//   driver_does_something();
//   EXPECT_EQ(rec.writes(), (std::vector<bus_access>{{...}}));
//
// Every access through the bus (including unhandled ones) is seen in the order the bus saw
// it. TESSA_TRACE_MMIO=1 in the environment logs every access to the kernel log as well.
#include <cstdint>
#include <mutex>
#include <ostream>
#include <vector>

namespace vboard::hw {

struct bus_access {
	bool write = false;
	unsigned width = 4; // bytes
	uint32_t phys = 0;
	uint32_t value = 0;
	bool operator==(const bus_access &) const = default;
};

// For readable test failures.
std::ostream &operator<<(std::ostream &os, const bus_access &a);

// Shorthands for expected sequences.
inline bus_access W32(uint32_t phys, uint32_t value) { return {true, 4, phys, value}; }
inline bus_access R32(uint32_t phys, uint32_t value) { return {false, 4, phys, value}; }

class recorder {
public:
	// Records accesses to [base, base + size); the default is the whole bus.
	recorder(uint32_t base = 0, uint64_t size = 1ull << 32);
	~recorder();
	recorder(const recorder &) = delete;
	recorder &operator=(const recorder &) = delete;

	std::vector<bus_access> accesses() const;
	std::vector<bus_access> writes() const;
	void clear();

	// Called by the bus for each access.
	void add(const bus_access &a);
	bool covers(uint32_t phys) const { return phys - base_ < size_; }

private:
	uint32_t base_;
	uint64_t size_;
	mutable std::mutex lock_;
	std::vector<bus_access> log_;
};

} // namespace vboard::hw
