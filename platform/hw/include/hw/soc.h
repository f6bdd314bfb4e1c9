#pragma once
// The i.MX6 Quad/DualLite blocks the machine start-up drives, as models, and the chip they
// make up. board_soc() puts them on the bus at their SoC addresses at first use; the chip
// (type, silicon revision, core count) follows the loaded device tree's root ("dez,imx6dl"
// makes a DualLite) unless a test sets it with set_chip() before the kernel looks.
//
// The Cortex-A9 cores: core 0 is the calling kernel's boot CPU; cores 1..n-1 are host
// threads that the SRC starts at their jump address when their enable bit is set and
// stops when it is cleared.
#include <hw/anatop.h>
#include <hw/regs.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace vboard::hw {

// Physical addresses of the modelled windows.
constexpr uint32_t SCU_PHYS = 0x00A00000, SCU_SIZE = 0x100;
constexpr uint32_t PL310_PHYS = 0x00A02000, PL310_SIZE = 0x1000;
constexpr uint32_t GPT_PHYS = 0x02098000, GPT_SIZE = 0x4000;
constexpr uint32_t WDOG1_PHYS = 0x020BC000, WDOG2_PHYS = 0x020C0000, WDOG_SIZE = 0x4000;
constexpr uint32_t ANATOP_PHYS = 0x020C8000, ANATOP_SIZE = 0x1000;
constexpr uint32_t SRC_PHYS = 0x020D8000, SRC_SIZE = 0x4000;
constexpr uint32_t IOMUXC_PHYS = 0x020E0000, IOMUXC_SIZE = 0x4000;
constexpr uint32_t OCOTP_PHYS = 0x021BC000, OCOTP_SIZE = 0x4000;
constexpr unsigned GPT_IRQ = 32 + 55;

// ANATOP: the analog block (PLLs, PFDs, DIGPROG naming the chip, regulator registers):
// hw/anatop.h.

// OCOTP: the fuse shadow words (0x400..0x8F0, one per 0x10) read by the CPU.
class ocotp_model : public reg_block {
public:
	ocotp_model();
	void blow_fuse_word(uint32_t offset, uint32_t value) { poke(offset, value); }
	// The two MAC words the way the fuses hold them.
	void blow_mac(const uint8_t mac[6]);
	// CFG3 bits 17:16.
	void set_speed_grade(unsigned grade);
};

// IOMUXC: GPR0..GPR13 and the mux/pad registers, all plain read/write registers.
class iomuxc_model : public reg_block {
public:
	iomuxc_model();
	uint32_t gpr(unsigned n) const { return peek(n * 4); }
};

// PL310 L2 cache controller: control, auxiliary control, the maintenance operations (which
// complete at once) and the prefetch and power registers.
class pl310_model : public reg_block {
public:
	pl310_model();
	bool enabled() const { return peek(0x100) & 1; }

protected:
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;
};

// Snoop control unit: control (enable, standby), configuration (core count).
class scu_model : public reg_block {
public:
	scu_model();
	void set_cores(unsigned n);
	bool enabled() const { return peek(0x00) & 1; }
	bool standby() const { return peek(0x00) & (1u << 5); }
};

// General-purpose timer (V2 layout): a free-running counter on the board clock, output
// compare 1 setting a write-1-to-clear status bit and, when enabled, the interrupt line.
class gpt_model : public reg_block {
public:
	gpt_model();
	// Counter rate for the current configuration (0 while stopped).
	uint64_t counter_hz();
	uint32_t counter();
	// Compare-1 matches so far.
	unsigned compare_events() const { return events_.load(); }
	void set_peripheral_clock_hz(uint64_t hz) { per_hz_ = hz; }

protected:
	uint32_t read_reg(uint32_t offset, uint32_t value) override;
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;
	void on_reset() override;

private:
	void rebase();
	void schedule();
	void match();
	void update_irq();
	uint64_t hz_locked() const;

	uint64_t t0_ns_ = 0; // board time the counter held cnt0_
	uint32_t cnt0_ = 0;
	uint64_t hz_ = 0;
	uint64_t event_ = 0;
	uint64_t per_hz_ = 66000000;
	std::atomic<unsigned> events_{0};
};

// Watchdog: WCR (16 bits). A write that enables the watchdog with the software reset
// asserted (bit 4 clear) or that asserts WDOG_B resets the chip: the run ends as a
// recorded board reset.
class wdog_model : public reg_block {
public:
	explicit wdog_model(const char *name);
	unsigned resets() const { return resets_; }

protected:
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;

private:
	unsigned resets_ = 0;
};

// SRC: block-reset bits of SCR that self-clear after a delay (set_block_reset_delay, or
// never), the per-core reset and enable bits that start and stop the core threads, and
// the jump/argument words GPR1..GPR10.
class src_model : public reg_block {
public:
	src_model();
	void set_block_reset_delay(uint64_t ns);
	uint32_t jump(unsigned core) const { return peek(0x20 + 8 * core); }
	uint32_t arg(unsigned core) const { return peek(0x24 + 8 * core); }

protected:
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;
};

// Symbols of the kernel image by physical address (entry points the kernel gives cores,
// words they read). The image has no place in board memory here, so each symbol gets a
// physical address in the image's window when the kernel first asks.
uint32_t entry_phys(const void *symbol);

// The Cortex-A9 cores as the machine start-up sees them.
class cpu_cores {
public:
	static constexpr unsigned max = 4;
	// What the core's CP15 registers hold (banked per core).
	struct cp15 {
		uint32_t cbar = SCU_PHYS; // configuration base address
		uint32_t diag = 0;
		uint32_t actlr = 1u << 6; // SMP
		uint32_t sctlr = 1u << 2; // D-cache on
	};
	cp15 &regs(unsigned core) { return cp15_[core % max]; }

	// SRC: core released from reset at jump (enable) or held in reset (!enable).
	void reset_core(unsigned core, bool enable, uint32_t jump);
	// Whether the core thread runs kernel code now (not held in reset).
	bool running(unsigned core) const;
	// The calling core waits for an interrupt or a reset (the WFI instruction); a reset
	// unwinds the core's code and restarts it.
	void wfi();
	// Wakes the core from WFI (an event for it, such as a hot-unplug request).
	void kick(unsigned core);
	// The number of times a core was (re)started, for tests.
	unsigned starts(unsigned core) const;
	// Starts the threads of cores 1..n-1 (each waits, held in reset).
	void power_on(unsigned n);

	struct core;

private:
	cp15 cp15_[max];
	core *cores_[max] = {};
};

struct soc_models {
	anatop_model anatop;
	ocotp_model ocotp;
	iomuxc_model iomuxc;
	pl310_model pl310;
	scu_model scu;
	gpt_model gpt;
	wdog_model wdog1{ "wdog1" }, wdog2{ "wdog2" };
	src_model src;
	cpu_cores cpus;

	// The chip: sets DIGPROG and the SCU's core count (and starts the cores' threads at
	// the first kernel use).
	void set_chip(uint32_t type, uint32_t minor, unsigned cores);
	uint32_t type() const { return type_; }
	unsigned cores() const { return cores_; }

	uint32_t type_ = 0x63;
	unsigned cores_ = 4;
};

// The board's SoC blocks, on the bus from the first call.
soc_models &board_soc();

} // namespace vboard::hw
