// Model of the i.MX6 Quad/DualLite clock controller (CCM).
//
// Modelled: the registers the clock tree programs, holding the values the boot ROM and the
// boot loader leave when the kernel starts (so the rates the kernel computes from them are
// the board's: ARM from PLL1, AXI 264 MHz, AHB 132 MHz, IPG 66 MHz, MMDC 528 MHz), and the
// divider/selector handshake: a change of the AXI, AHB, MMDC channel or ARM divider or of
// the peripheral clock selectors sets its CDHIPR bit, which clears once the clock domain has
// taken the change (a short board time later).
// Left out: the clocks themselves (the model computes no rates), low-power mode entry
// (CLPCR is storage), interrupts (CISR/CIMR are storage), the clock-output pins.
// Choices where the hardware leaves one: a write that leaves a handshake field unchanged
// starts no handshake; CSCMR1 reads back with bits 22:21 (the EMI divider's upper bits)
// inverted, which is why the kernel inverts them again before each write of that register.
#include <hw/ccm.h>

#include <vboard/clock.h>

#include <linux/printk.h>

namespace vboard::hw {

namespace {

constexpr uint32_t CSCMR1_INVERTED = 0x00600000;

// CDHIPR bits and the fields whose change they follow.
struct handshake_field {
	uint32_t reg;
	uint32_t mask;
	uint32_t busy;
};
constexpr handshake_field handshakes[] = {
	{ ccm::CBCDR, 0x7u << 16, 1u << 0 },  // axi_podf
	{ ccm::CBCDR, 0x7u << 10, 1u << 1 },  // ahb_podf
	{ ccm::CBCDR, 0x7u << 3, 1u << 2 },   // mmdc_ch1_axi_podf
	{ ccm::CBCDR, 1u << 26, 1u << 3 },    // periph2_clk_sel
	{ ccm::CBCDR, 0x7u << 19, 1u << 4 },  // mmdc_ch0_axi_podf
	{ ccm::CBCDR, 1u << 25, 1u << 5 },    // periph_clk_sel
	{ ccm::CACRR, 0x7u, 1u << 16 },       // arm_podf
};

constexpr reg ccm_regs[] = {
	{ ccm::CCR, "CCR", 0x040116FF },
	{ ccm::CCDR, "CCDR", 0x00000000 },
	{ ccm::CSR, "CSR", 0x00000010, 0 },
	{ ccm::CCSR, "CCSR", 0x00000100 },
	{ ccm::CACRR, "CACRR", 0x00000000 },
	{ ccm::CBCDR, "CBCDR", 0x00018D00 },
	{ ccm::CBCMR, "CBCMR", 0x00820324 },
	// Stored with bits 22:21 as the hardware holds them; reads show 0x00F00000.
	{ ccm::CSCMR1, "CSCMR1", 0x00F00000 ^ CSCMR1_INVERTED },
	{ ccm::CSCMR2, "CSCMR2", 0x02B92F06 },
	{ ccm::CSCDR1, "CSCDR1", 0x00490B00 },
	{ ccm::CS1CDR, "CS1CDR", 0x0EC102C1 },
	{ ccm::CS2CDR, "CS2CDR", 0x000736C1 },
	{ ccm::CDCDR, "CDCDR", 0x33F71F92 },
	{ ccm::CHSCCDR, "CHSCCDR", 0x0002A150 },
	{ ccm::CSCDR2, "CSCDR2", 0x0002A150 },
	{ ccm::CSCDR3, "CSCDR3", 0x00014841 },
	{ ccm::CDHIPR, "CDHIPR", 0x00000000, 0 },
	{ ccm::CLPCR, "CLPCR", 0x00000079 },
	{ ccm::CISR, "CISR", 0x00000000, 0, 0xFFFFFFFF },
	{ ccm::CIMR, "CIMR", 0xFFFFFFFF },
	{ ccm::CCOSR, "CCOSR", 0x000A0001 },
	{ ccm::CGPR, "CGPR", 0x0000FE62 },
	{ ccm::CCGR(0), "CCGR0", 0xFFFFFFFF },
	{ ccm::CCGR(1), "CCGR1", 0xFFFFFFFF },
	{ ccm::CCGR(2), "CCGR2", 0xFFFFFFFF },
	{ ccm::CCGR(3), "CCGR3", 0xFFFFFFFF },
	{ ccm::CCGR(4), "CCGR4", 0xFFFFFFFF },
	{ ccm::CCGR(5), "CCGR5", 0xFFFFFFFF },
	{ ccm::CCGR(6), "CCGR6", 0xFFFFFFFF },
	{ ccm::CMEOR, "CMEOR", 0xFFFFFFFF },
};

} // namespace

ccm::ccm() : reg_block("ccm", ccm_regs) {}

ccm::~ccm()
{
	std::lock_guard g(lock_);
	cancel_handshakes();
}

uint32_t ccm::read_reg(uint32_t offset, uint32_t value)
{
	switch (offset) {
	case CSCMR1:
		return value ^ CSCMR1_INVERTED;
	default:
		return value;
	}
}

void ccm::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	switch (offset) {
	case CBCDR:
	case CACRR: {
		uint32_t busy = 0;
		for (const handshake_field &h : handshakes)
			if (h.reg == offset && ((old ^ value) & h.mask))
				busy |= h.busy;
		if (busy)
			start_handshake(busy);
		break;
	}
	default:
		break;
	}
}

void ccm::start_handshake(uint32_t bits)
{
	r(CDHIPR) |= bits;
	for (uint32_t rest = bits; rest; rest &= rest - 1) {
		uint32_t bit = rest & -rest;
		if (auto it = busy_events_.find(bit); it != busy_events_.end()) {
			cancel_event(it->second);
			busy_events_.erase(it);
		}
		if (stalled_)
			continue;
		busy_events_[bit] = call_after(
			handshake_ns_,
			[this, bit] {
				std::lock_guard g(lock_);
				r(CDHIPR) &= ~bit;
				busy_events_.erase(bit);
			},
			"ccm handshake");
	}
}

void ccm::cancel_handshakes()
{
	for (auto &[bit, ev] : busy_events_)
		cancel_event(ev);
	busy_events_.clear();
}

void ccm::release_handshake()
{
	std::lock_guard g(lock_);
	stalled_ = false;
	cancel_handshakes();
	r(CDHIPR) = 0;
}

void ccm::on_reset()
{
	cancel_handshakes();
	stalled_ = false;
}

ccm &board_ccm()
{
	static ccm *m = [] {
		ccm *n = new ccm; // lives as long as the process: events may touch it at exit
		if (!attach(ccm::phys, ccm::size, *n))
			pr_err("ccm: cannot attach the board's CCM\n");
		return n;
	}();
	return *m;
}

} // namespace vboard::hw
