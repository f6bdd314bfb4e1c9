#pragma once
// The SoC's interrupt controller: the Cortex-A9 MPCore GIC (distributor and per-CPU
// interfaces). Block models drive its lines; each CPU's interrupt input follows it.
#include <hw/bus.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

namespace vboard::hw {

class gic {
public:
	static constexpr unsigned nr_irqs = 160; // IDs 0-15 SGIs, 16-31 PPIs, 32-159 SPIs
	static constexpr unsigned nr_cpus = 4;
	static constexpr unsigned spurious = 1023;
	// Where the SoC puts the two register blocks (the CPU interface sits in the private
	// peripheral window beside the SCU).
	static constexpr uint32_t dist_phys = 0x00A01000, dist_size = 0x1000;
	static constexpr uint32_t cpu_phys = 0x00A00100, cpu_size = 0x100;

	gic();
	~gic();
	gic(const gic &) = delete;
	gic &operator=(const gic &) = delete;

	// Puts both register blocks on the bus at the given addresses.
	bool attach(uint32_t dist_base = dist_phys, uint32_t cpu_base = cpu_phys);
	void reset();

	// Shared peripheral lines (id 32-159), as block models drive them. A level line is
	// pending while it is high; an edge-configured line latches pending on its rising edge.
	// pulse_line() is one edge event: it latches pending whatever the line's configuration.
	void raise_line(unsigned id);
	void lower_line(unsigned id);
	void pulse_line(unsigned id);
	void set_line(unsigned id, bool high) { high ? raise_line(id) : lower_line(id); }
	// A CPU's private peripheral line (id 16-31).
	void raise_ppi(unsigned cpu, unsigned id);
	void lower_ppi(unsigned cpu, unsigned id);

	// What a test looks at. For ids below 32 the state is that of the CPU given.
	bool line_high(unsigned id, unsigned cpu = 0) const;
	bool is_pending(unsigned id, unsigned cpu = 0) const;
	bool is_active(unsigned id, unsigned cpu = 0) const;
	bool is_enabled(unsigned id, unsigned cpu = 0) const;
	uint8_t priority(unsigned id, unsigned cpu = 0) const;
	uint8_t targets(unsigned id) const;
	bool is_edge(unsigned id, unsigned cpu = 0) const;

	// The CPU's interrupt request input (nIRQ): a pending, enabled interrupt of higher
	// priority than the CPU's mask and running priority is waiting to be acknowledged.
	bool irq_asserted(unsigned cpu) const;
	// Called (outside the model's lock, from whichever context changed the state) each
	// time the CPU's input becomes asserted. One listener per CPU.
	void connect_cpu(unsigned cpu, std::function<void()> on_assert);

	// The CPU making a banked access (CPU interface registers, SGI/PPI bits). Defaults to
	// the calling kernel context's CPU.
	void set_cpu_of_access(std::function<unsigned()> fn);

private:
	struct line {
		bool enabled = false;
		bool pending = false; // latched: edge seen, set-pending written
		bool active = false;
		bool high = false;    // the input
		bool edge = false;    // configuration: edge-triggered
		uint8_t prio = 0;
		uint8_t targets = 0;  // SPIs only
		uint8_t active_cpu = 0;
	};
	struct cpu_if {
		bool enabled = false;
		uint8_t pmr = 0;
		uint8_t bpr = 2;
		bool asserted = false;
		std::array<uint8_t, 16> sgi_sources{}; // per SGI id: CPUs that raised it, pending
		std::array<uint8_t, 16> sgi_active_src{};
		std::function<void()> on_assert;
	};

	class dist_block;
	class cpu_block;
	friend class dist_block;
	friend class cpu_block;

	line &at(unsigned cpu, unsigned id);
	const line &at(unsigned cpu, unsigned id) const;
	bool pending_on(unsigned cpu, unsigned id) const;
	bool active_on(unsigned cpu, unsigned id) const;
	unsigned highest_pending(unsigned cpu, bool masked) const;
	uint8_t running_priority(unsigned cpu) const;
	unsigned access_cpu() const;

	uint32_t dist_read(uint32_t offset, unsigned width);
	void dist_write(uint32_t offset, uint32_t value, unsigned width);
	uint32_t cpu_read(uint32_t offset, unsigned width);
	void cpu_write(uint32_t offset, uint32_t value, unsigned width);
	uint32_t acknowledge(unsigned cpu);
	void end_of_interrupt(unsigned cpu, uint32_t value);
	void software_interrupt(unsigned cpu, uint32_t value);
	void bad_access(const char *block, const char *what, uint32_t offset, unsigned width);

	// Recomputes every CPU's input from the state; returns the CPUs whose input just
	// became asserted (bit n = CPU n).
	unsigned update_locked();
	template <class F> void change(F &&f);
	void notify(unsigned cpus);

	mutable std::recursive_mutex lock_;
	bool dist_enabled_ = false;
	std::array<std::array<line, 32>, nr_cpus> banked_{};
	std::array<line, nr_irqs - 32> spi_{};
	std::array<cpu_if, nr_cpus> cpu_{};
	std::function<unsigned()> cpu_of_access_;
	dist_block *dist_dev_;
	cpu_block *cpu_dev_;
};

// The board's GIC, on the bus at its SoC addresses from start-up.
gic &board_gic();

} // namespace vboard::hw
