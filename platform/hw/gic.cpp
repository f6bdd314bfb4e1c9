// Model of the Cortex-A9 MPCore interrupt controller (GIC, architecture version 1): the
// distributor with 160 interrupts (SGIs 0-15 and PPIs 16-31 banked per CPU, SPIs 32-159) and
// four CPU interfaces, each banked behind the one CPU-interface window.
//
// Modelled: distributor enable, enable set/clear, pending set/clear, active status,
// priorities (5 bits, as the A9 implements), SPI targets, edge/level configuration, software
// interrupts with their source CPU; per CPU the interface enable, priority mask, acknowledge
// (IAR), end of interrupt, running and highest-pending priority registers.
// Left out: security extensions (the interrupt security registers read 0 and ignore
// writes), FIQ, the binary point's preemption groups (an interrupt preempts only when its
// priority is strictly higher than the running priority), the PPI/SPI status registers and
// the identification registers.
// Choices where the hardware leaves one: SGIs are always enabled (their enable bits read
// as 1 and ignore writes) and edge-triggered; a level line is pending while high, as on the
// hardware, so a model that wants one delivery per event uses pulse_line(), which latches
// the pending bit even on a level-configured line; an SPI aimed at several CPUs goes to the
// first that acknowledges it, the others read the spurious ID 1023.
//
// The model derives from the plain bus device (not the register-table base) because most of
// its registers are bit arrays indexed by interrupt, and half of them are banked per CPU.
#include <hw/gic.h>

#include <linux/printk.h>
#include <linux/smp.h>

#include <set>

namespace vboard::hw {

namespace {

// Distributor offsets.
constexpr uint32_t ICDDCR = 0x000;      // distributor control: bit 0 enable
constexpr uint32_t ICDICTR = 0x004;     // type: lines/32 - 1, CPUs - 1 at bits 7:5
constexpr uint32_t ICDIIDR = 0x008;
constexpr uint32_t ICDISR = 0x080;      // security (not modelled) .. 0x09C
constexpr uint32_t ICDISER = 0x100;     // set-enable .. 0x11C
constexpr uint32_t ICDICER = 0x180;     // clear-enable
constexpr uint32_t ICDISPR = 0x200;     // set-pending
constexpr uint32_t ICDICPR = 0x280;     // clear-pending
constexpr uint32_t ICDABR = 0x300;      // active bits (read only)
constexpr uint32_t ICDIPR = 0x400;      // priority, a byte per interrupt .. 0x49F
constexpr uint32_t ICDIPTR = 0x800;     // targets, a byte per interrupt .. 0x89F
constexpr uint32_t ICDICFR = 0xC00;     // configuration, 2 bits per interrupt .. 0xC27
constexpr uint32_t ICDSGIR = 0xF00;     // software interrupt
constexpr uint32_t BITS_WORDS = 160 / 32;

constexpr uint32_t SGIR_FILTER_SHIFT = 24; // 0: list, 1: all but self, 2: self
constexpr uint32_t SGIR_LIST_SHIFT = 16;
constexpr uint32_t SGIR_ID_MASK = 0xF;

// CPU interface offsets.
constexpr uint32_t ICCICR = 0x00;  // control: bit 0 enable
constexpr uint32_t ICCPMR = 0x04;  // priority mask
constexpr uint32_t ICCBPR = 0x08;  // binary point
constexpr uint32_t ICCIAR = 0x0C;  // acknowledge: ID, source CPU at bits 12:10
constexpr uint32_t ICCEOIR = 0x10; // end of interrupt
constexpr uint32_t ICCRPR = 0x14;  // running priority
constexpr uint32_t ICCHPIR = 0x18; // highest pending
constexpr uint32_t ICCABPR = 0x1C;
constexpr uint32_t ICCIIDR = 0xFC;

constexpr uint8_t PRIO_MASK = 0xF8; // 32 priority levels
constexpr uint8_t IDLE_PRIORITY = 0xFF;
constexpr uint32_t ID_MASK = 0x3FF;
constexpr uint32_t SRC_SHIFT = 10;

bool in(uint32_t off, uint32_t base, uint32_t len) { return off >= base && off < base + len; }

} // namespace

class gic::dist_block : public device {
public:
	explicit dist_block(gic &g) : device("gic-dist"), g_(g) {}
	uint32_t read(uint32_t offset, unsigned width) override { return g_.dist_read(offset, width); }
	void write(uint32_t offset, uint32_t value, unsigned width) override { g_.dist_write(offset, value, width); }

private:
	gic &g_;
};

class gic::cpu_block : public device {
public:
	explicit cpu_block(gic &g) : device("gic-cpu"), g_(g) {}
	uint32_t read(uint32_t offset, unsigned width) override { return g_.cpu_read(offset, width); }
	void write(uint32_t offset, uint32_t value, unsigned width) override { g_.cpu_write(offset, value, width); }

private:
	gic &g_;
};

gic::gic() : dist_dev_(new dist_block(*this)), cpu_dev_(new cpu_block(*this))
{
	cpu_of_access_ = [] { return (unsigned)raw_smp_processor_id(); };
	reset();
}

gic::~gic()
{
	delete dist_dev_; // detaches
	delete cpu_dev_;
}

bool gic::attach(uint32_t dist_base, uint32_t cpu_base)
{
	return hw::attach(dist_base, dist_size, *dist_dev_) && hw::attach(cpu_base, cpu_size, *cpu_dev_);
}

void gic::reset()
{
	change([&] {
		dist_enabled_ = false;
		for (auto &bank : banked_) {
			bank = {};
			for (unsigned id = 0; id < 16; id++) {
				bank[id].enabled = true;
				bank[id].edge = true;
			}
		}
		spi_ = {};
		for (auto &c : cpu_) {
			auto listener = std::move(c.on_assert);
			c = {};
			c.on_assert = std::move(listener);
		}
	});
}

gic::line &gic::at(unsigned cpu, unsigned id) { return id < 32 ? banked_[cpu][id] : spi_[id - 32]; }
const gic::line &gic::at(unsigned cpu, unsigned id) const { return id < 32 ? banked_[cpu][id] : spi_[id - 32]; }

unsigned gic::access_cpu() const
{
	unsigned c = cpu_of_access_ ? cpu_of_access_() : 0;
	return c < nr_cpus ? c : 0;
}

bool gic::pending_on(unsigned cpu, unsigned id) const
{
	if (id < 16)
		return cpu_[cpu].sgi_sources[id] != 0;
	const line &l = at(cpu, id);
	return l.pending || (!l.edge && l.high);
}

bool gic::active_on(unsigned cpu, unsigned id) const
{
	const line &l = at(cpu, id);
	return l.active && (id < 32 || l.active_cpu == cpu);
}

uint8_t gic::running_priority(unsigned cpu) const
{
	uint8_t rp = IDLE_PRIORITY;
	for (unsigned id = 0; id < nr_irqs; id++)
		if (active_on(cpu, id))
			rp = std::min(rp, at(cpu, id).prio);
	return rp;
}

// The highest-priority (lowest value, then lowest ID) interrupt pending for cpu; with
// masked, only one the CPU would take now (below its mask, not active). spurious if none.
unsigned gic::highest_pending(unsigned cpu, bool masked) const
{
	unsigned best = spurious;
	unsigned best_prio = 0x100;
	for (unsigned id = 0; id < nr_irqs; id++) {
		const line &l = at(cpu, id);
		if (!l.enabled || !pending_on(cpu, id))
			continue;
		if (id >= 32 && !(l.targets & (1u << cpu)))
			continue;
		if (masked && (l.active || l.prio >= cpu_[cpu].pmr))
			continue;
		if (l.prio < best_prio) {
			best = id;
			best_prio = l.prio;
		}
	}
	return best;
}

unsigned gic::update_locked()
{
	unsigned rising = 0;
	for (unsigned c = 0; c < nr_cpus; c++) {
		bool now = false;
		if (dist_enabled_ && cpu_[c].enabled) {
			unsigned id = highest_pending(c, true);
			now = id != spurious && at(c, id).prio < running_priority(c);
		}
		if (now && !cpu_[c].asserted)
			rising |= 1u << c;
		cpu_[c].asserted = now;
	}
	return rising;
}

template <class F> void gic::change(F &&f)
{
	unsigned rising;
	{
		std::lock_guard g(lock_);
		f();
		rising = update_locked();
	}
	notify(rising);
}

void gic::notify(unsigned cpus)
{
	for (unsigned c = 0; c < nr_cpus; c++) {
		if (!(cpus & (1u << c)))
			continue;
		std::function<void()> fn;
		{
			std::lock_guard g(lock_);
			fn = cpu_[c].on_assert;
		}
		if (fn)
			fn();
	}
}

void gic::connect_cpu(unsigned cpu, std::function<void()> on_assert)
{
	if (cpu >= nr_cpus)
		return;
	bool now;
	{
		std::lock_guard g(lock_);
		cpu_[cpu].on_assert = std::move(on_assert);
		now = cpu_[cpu].asserted;
	}
	if (now)
		notify(1u << cpu);
}

void gic::set_cpu_of_access(std::function<unsigned()> fn)
{
	std::lock_guard g(lock_);
	cpu_of_access_ = std::move(fn);
}

// ---- lines ----

void gic::raise_line(unsigned id)
{
	if (id < 32 || id >= nr_irqs) {
		pr_err("gic: raise of line %u, which is not a shared peripheral line\n", id);
		return;
	}
	change([&] {
		line &l = spi_[id - 32];
		if (l.edge && !l.high)
			l.pending = true;
		l.high = true;
	});
}

void gic::lower_line(unsigned id)
{
	if (id < 32 || id >= nr_irqs) {
		pr_err("gic: lowering of line %u, which is not a shared peripheral line\n", id);
		return;
	}
	change([&] { spi_[id - 32].high = false; });
}

void gic::pulse_line(unsigned id)
{
	if (id < 32 || id >= nr_irqs) {
		pr_err("gic: pulse on line %u, which is not a shared peripheral line\n", id);
		return;
	}
	change([&] { spi_[id - 32].pending = true; });
}

void gic::raise_ppi(unsigned cpu, unsigned id)
{
	if (cpu >= nr_cpus || id < 16 || id >= 32) {
		pr_err("gic: raise of private line %u of CPU %u\n", id, cpu);
		return;
	}
	change([&] {
		line &l = banked_[cpu][id];
		if (l.edge && !l.high)
			l.pending = true;
		l.high = true;
	});
}

void gic::lower_ppi(unsigned cpu, unsigned id)
{
	if (cpu >= nr_cpus || id < 16 || id >= 32) {
		pr_err("gic: lowering of private line %u of CPU %u\n", id, cpu);
		return;
	}
	change([&] { banked_[cpu][id].high = false; });
}

bool gic::line_high(unsigned id, unsigned cpu) const { std::lock_guard g(lock_); return at(cpu % nr_cpus, id % nr_irqs).high; }
bool gic::is_pending(unsigned id, unsigned cpu) const { std::lock_guard g(lock_); return pending_on(cpu % nr_cpus, id % nr_irqs); }
bool gic::is_active(unsigned id, unsigned cpu) const { std::lock_guard g(lock_); return at(cpu % nr_cpus, id % nr_irqs).active; }
bool gic::is_enabled(unsigned id, unsigned cpu) const { std::lock_guard g(lock_); return at(cpu % nr_cpus, id % nr_irqs).enabled; }
uint8_t gic::priority(unsigned id, unsigned cpu) const { std::lock_guard g(lock_); return at(cpu % nr_cpus, id % nr_irqs).prio; }
uint8_t gic::targets(unsigned id) const { std::lock_guard g(lock_); return id >= 32 && id < nr_irqs ? spi_[id - 32].targets : 0; }
bool gic::is_edge(unsigned id, unsigned cpu) const { std::lock_guard g(lock_); return at(cpu % nr_cpus, id % nr_irqs).edge; }

bool gic::irq_asserted(unsigned cpu) const
{
	std::lock_guard g(lock_);
	return cpu < nr_cpus && cpu_[cpu].asserted;
}

void gic::bad_access(const char *block, const char *what, uint32_t offset, unsigned width)
{
	static std::mutex m;
	static std::set<uint64_t> seen;
	std::lock_guard g(m);
	if (seen.insert(((uint64_t)(block[4] == 'd') << 40) | ((uint64_t)width << 32) | offset).second)
		pr_warn("%s: %u-bit %s at bad offset 0x%03x\n", block, width * 8, what, offset);
}

// ---- distributor ----

uint32_t gic::dist_read(uint32_t offset, unsigned width)
{
	std::lock_guard g(lock_);
	unsigned cpu = access_cpu();
	bool bytes = in(offset, ICDIPR, nr_irqs) || in(offset, ICDIPTR, nr_irqs);
	if (width != 4 && !bytes) {
		bad_access("gic-dist", "read", offset, width);
		return 0;
	}
	auto bits = [&](auto pred) {
		uint32_t v = 0, first = (offset & 0x7F) / 4 * 32;
		for (unsigned b = 0; b < 32; b++)
			if (pred(first + b))
				v |= 1u << b;
		return v;
	};
	auto byte_lanes = [&](auto field) {
		uint32_t v = 0, first = (offset & 0x3FF);
		for (unsigned b = 0; b < width; b++)
			v |= (uint32_t)field(first + b) << (8 * b);
		return v;
	};
	if (offset == ICDDCR)
		return dist_enabled_;
	if (offset == ICDICTR)
		return (nr_irqs / 32 - 1) | ((nr_cpus - 1) << 5);
	if (offset == ICDIIDR)
		return 0;
	if (in(offset, ICDISR, BITS_WORDS * 4))
		return 0;
	if (in(offset, ICDISER, BITS_WORDS * 4) || in(offset, ICDICER, BITS_WORDS * 4))
		return bits([&](unsigned id) { return at(cpu, id).enabled; });
	if (in(offset, ICDISPR, BITS_WORDS * 4) || in(offset, ICDICPR, BITS_WORDS * 4))
		return bits([&](unsigned id) { return pending_on(cpu, id); });
	if (in(offset, ICDABR, BITS_WORDS * 4))
		return bits([&](unsigned id) { return active_on(cpu, id) || (id >= 32 && at(cpu, id).active); });
	if (in(offset, ICDIPR, nr_irqs))
		return byte_lanes([&](unsigned id) { return at(cpu, id).prio; });
	if (in(offset, ICDIPTR, nr_irqs))
		return byte_lanes([&](unsigned id) -> uint8_t {
			return id < 32 ? (uint8_t)(1u << cpu) : spi_[id - 32].targets;
		});
	if (in(offset, ICDICFR, nr_irqs / 4)) {
		uint32_t v = 0, first = (offset - ICDICFR) / 4 * 16;
		for (unsigned f = 0; f < 16; f++) {
			unsigned id = first + f;
			// Bit 0 of an SPI's field reads 1: the 1-of-N model.
			v |= ((at(cpu, id).edge ? 2u : 0u) | (id >= 32 ? 1u : 0u)) << (2 * f);
		}
		return v;
	}
	if (offset == ICDSGIR)
		return 0; // write only
	bad_access("gic-dist", "read", offset, width);
	return 0;
}

void gic::dist_write(uint32_t offset, uint32_t value, unsigned width)
{
	unsigned cpu = access_cpu();
	bool bytes = in(offset, ICDIPR, nr_irqs) || in(offset, ICDIPTR, nr_irqs);
	if (width != 4 && !bytes) {
		bad_access("gic-dist", "write", offset, width);
		return;
	}
	auto for_bits = [&](auto fn) {
		uint32_t first = (offset & 0x7F) / 4 * 32;
		for (unsigned b = 0; b < 32; b++)
			if (value & (1u << b))
				fn(first + b);
	};
	bool known = true;
	change([&] {
		if (offset == ICDDCR) {
			dist_enabled_ = value & 1;
		} else if (offset == ICDICTR || offset == ICDIIDR || in(offset, ICDISR, BITS_WORDS * 4) ||
			   in(offset, ICDABR, BITS_WORDS * 4)) {
			// read only, or security (not modelled)
		} else if (in(offset, ICDISER, BITS_WORDS * 4)) {
			for_bits([&](unsigned id) { if (id >= 16) at(cpu, id).enabled = true; });
		} else if (in(offset, ICDICER, BITS_WORDS * 4)) {
			for_bits([&](unsigned id) { if (id >= 16) at(cpu, id).enabled = false; });
		} else if (in(offset, ICDISPR, BITS_WORDS * 4)) {
			// SGIs become pending only through ICDSGIR.
			for_bits([&](unsigned id) { if (id >= 16) at(cpu, id).pending = true; });
		} else if (in(offset, ICDICPR, BITS_WORDS * 4)) {
			for_bits([&](unsigned id) { if (id >= 16) at(cpu, id).pending = false; });
		} else if (in(offset, ICDIPR, nr_irqs)) {
			for (unsigned b = 0; b < width; b++)
				at(cpu, (offset & 0x3FF) + b).prio = (uint8_t)(value >> (8 * b)) & PRIO_MASK;
		} else if (in(offset, ICDIPTR, nr_irqs)) {
			for (unsigned b = 0; b < width; b++) {
				unsigned id = (offset & 0x3FF) + b;
				if (id >= 32)
					spi_[id - 32].targets = (uint8_t)(value >> (8 * b)) & ((1u << nr_cpus) - 1);
			}
		} else if (in(offset, ICDICFR, nr_irqs / 4)) {
			uint32_t first = (offset - ICDICFR) / 4 * 16;
			for (unsigned f = 0; f < 16; f++) {
				unsigned id = first + f;
				if (id >= 16)
					at(cpu, id).edge = value & (2u << (2 * f));
			}
		} else if (offset == ICDSGIR) {
			software_interrupt(cpu, value);
		} else {
			known = false;
		}
	});
	if (!known)
		bad_access("gic-dist", "write", offset, width);
}

void gic::software_interrupt(unsigned cpu, uint32_t value)
{
	unsigned filter = (value >> SGIR_FILTER_SHIFT) & 3;
	unsigned list = (value >> SGIR_LIST_SHIFT) & 0xFF;
	unsigned id = value & SGIR_ID_MASK;
	switch (filter) {
	case 0:
		break;
	case 1:
		list = ((1u << nr_cpus) - 1) & ~(1u << cpu);
		break;
	case 2:
		list = 1u << cpu;
		break;
	default:
		pr_warn("gic-dist: software interrupt with reserved target filter 3 ignored\n");
		return;
	}
	for (unsigned t = 0; t < nr_cpus; t++)
		if (list & (1u << t))
			cpu_[t].sgi_sources[id] |= 1u << cpu;
}

// ---- CPU interface ----

uint32_t gic::cpu_read(uint32_t offset, unsigned width)
{
	if (width != 4) {
		bad_access("gic-cpu", "read", offset, width);
		return 0;
	}
	unsigned cpu = access_cpu();
	if (offset == ICCIAR) {
		uint32_t v;
		change([&] { v = acknowledge(cpu); });
		return v;
	}
	std::lock_guard g(lock_);
	const cpu_if &c = cpu_[cpu];
	switch (offset) {
	case ICCICR:
		return c.enabled;
	case ICCPMR:
		return c.pmr;
	case ICCBPR:
		return c.bpr;
	case ICCEOIR:
		return 0; // write only
	case ICCRPR:
		return running_priority(cpu);
	case ICCHPIR: {
		unsigned id = highest_pending(cpu, false);
		if (id < 16)
			return id | ((uint32_t)__builtin_ctz(c.sgi_sources[id]) << SRC_SHIFT);
		return id;
	}
	case ICCABPR:
	case ICCIIDR:
		return 0;
	default:
		bad_access("gic-cpu", "read", offset, width);
		return 0;
	}
}

void gic::cpu_write(uint32_t offset, uint32_t value, unsigned width)
{
	if (width != 4) {
		bad_access("gic-cpu", "write", offset, width);
		return;
	}
	unsigned cpu = access_cpu();
	bool known = true;
	change([&] {
		cpu_if &c = cpu_[cpu];
		switch (offset) {
		case ICCICR:
			c.enabled = value & 1;
			break;
		case ICCPMR:
			c.pmr = (uint8_t)value & PRIO_MASK;
			break;
		case ICCBPR:
			c.bpr = value & 7;
			break;
		case ICCEOIR:
			end_of_interrupt(cpu, value);
			break;
		case ICCIAR:
		case ICCRPR:
		case ICCHPIR:
		case ICCABPR:
		case ICCIIDR:
			break; // read only
		default:
			known = false;
		}
	});
	if (!known)
		bad_access("gic-cpu", "write", offset, width);
}

// Reading ICCIAR: the highest pending interrupt the CPU may take becomes active.
uint32_t gic::acknowledge(unsigned cpu)
{
	if (!dist_enabled_ || !cpu_[cpu].enabled)
		return spurious;
	unsigned id = highest_pending(cpu, true);
	if (id == spurious || at(cpu, id).prio >= running_priority(cpu))
		return spurious;
	line &l = at(cpu, id);
	l.active = true;
	l.active_cpu = (uint8_t)cpu;
	if (id < 16) {
		uint8_t &src = cpu_[cpu].sgi_sources[id];
		unsigned from = __builtin_ctz(src);
		src &= ~(1u << from);
		cpu_[cpu].sgi_active_src[id] = (uint8_t)from;
		return id | (from << SRC_SHIFT);
	}
	l.pending = false;
	return id;
}

void gic::end_of_interrupt(unsigned cpu, uint32_t value)
{
	unsigned id = value & ID_MASK;
	if (id >= nr_irqs)
		return; // the spurious ID
	line &l = at(cpu, id);
	if (!l.active || (id >= 32 && l.active_cpu != cpu)) {
		pr_warn("gic-cpu: CPU%u end of interrupt %u that is not active on it\n", cpu, id);
		return;
	}
	l.active = false;
}

gic &board_gic()
{
	static gic *g = [] {
		gic *n = new gic; // lives as long as the process: contexts may touch it at exit
		if (!n->attach())
			pr_err("gic: cannot attach the board's GIC\n");
		return n;
	}();
	return *g;
}

namespace {
// The GIC is part of the SoC: it sits on the bus from power-on, before any driver looks.
[[maybe_unused]] gic &soc_gic = board_gic();
} // namespace

} // namespace vboard::hw
