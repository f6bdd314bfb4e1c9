// Model of the general-purpose timer (the V2 register layout of the i.MX6): a 32-bit up
// counter that runs on the board's clock, output compare 1 and its interrupt.
//
// Modelled: enable (with ENMOD resetting the counter), the clock sources (peripheral
// clocks at set_peripheral_clock_hz(), 32 kHz, and the 24 MHz crystal: through the 24 MHz
// prescaler when EN_24M is set, else through the fixed divide-by-8 of the crystal input),
// the main prescaler, free-run mode, compare 1 setting TSTAT bit 0 (write 1 to clear) and
// the level interrupt line (TSTAT AND IR) on GIC interrupt 87, software reset.
// Left out: compares 2 and 3 and the input captures (stored, never match), the external
// clock input, restart mode (the counter always free-runs; a write of FRR = 0 is logged).
// The compare events are background events of the board clock: a tick alone does not keep
// an otherwise idle board running, as a tickless kernel's idle would not.
#include <hw/gic.h>
#include <hw/soc.h>

#include <linux/printk.h>
#include <vboard/clock.h>

namespace vboard::hw {

namespace {

constexpr uint32_t TCTL = 0x00, TPRER = 0x04, TSTAT = 0x08, IR = 0x0C;
constexpr uint32_t OCR1 = 0x10, OCR2 = 0x14, OCR3 = 0x18, ICR1 = 0x1C, ICR2 = 0x20, TCN = 0x24;

constexpr uint32_t TCTL_EN = 1u << 0, TCTL_ENMOD = 1u << 1, TCTL_FRR = 1u << 9, TCTL_EN_24M = 1u << 10;
constexpr uint32_t TCTL_SWR = 1u << 15;
constexpr uint32_t TSTAT_OF1 = 1u << 0;
constexpr uint64_t NS = 1000000000ull;
constexpr uint64_t XTAL_HZ = 24000000;

const reg gpt_regs[] = {
	{ TCTL, "TCTL", 0, 0xFFFF87FF, 0, TCTL_SWR },
	{ TPRER, "TPRER", 0, 0xFFFF },
	{ TSTAT, "TSTAT", 0, 0, 0x3F },
	{ IR, "IR", 0, 0x3F },
	{ OCR1, "OCR1", 0xFFFFFFFF },
	{ OCR2, "OCR2", 0xFFFFFFFF },
	{ OCR3, "OCR3", 0xFFFFFFFF },
	{ ICR1, "ICR1", 0, 0 },
	{ ICR2, "ICR2", 0, 0 },
	{ TCN, "TCN", 0, 0 },
};

// Counter ticks in e ns at hz, and the least time in which n ticks have passed.
uint64_t ticks_in(uint64_t e, uint64_t hz) { return (e / NS) * hz + ((e % NS) * hz) / NS; }
uint64_t time_for(uint64_t n, uint64_t hz) { return (n / hz) * NS + ((n % hz) * NS + hz - 1) / hz; }

} // namespace

gpt_model::gpt_model() : reg_block("gpt", gpt_regs) {}

uint64_t gpt_model::hz_locked() const
{
	uint32_t tctl = peek(TCTL), tprer = peek(TPRER);
	if (!(tctl & TCTL_EN))
		return 0;
	uint64_t in;
	switch ((tctl >> 6) & 7) {
	case 1:
	case 2:
		in = per_hz_;
		break;
	case 4:
		in = 32768;
		break;
	case 5:
		in = (tctl & TCTL_EN_24M) ? XTAL_HZ / (((tprer >> 12) & 0xF) + 1) : XTAL_HZ / 8;
		break;
	default:
		return 0;
	}
	return in / ((tprer & 0xFFF) + 1);
}

uint32_t gpt_model::counter()
{
	std::lock_guard g(lock_);
	return cnt0_ + (uint32_t)ticks_in(now_ns() - t0_ns_, hz_);
}

uint64_t gpt_model::counter_hz()
{
	std::lock_guard g(lock_);
	return hz_;
}

void gpt_model::rebase()
{
	uint64_t now = now_ns();
	cnt0_ += (uint32_t)ticks_in(now - t0_ns_, hz_);
	t0_ns_ = now;
	hz_ = hz_locked();
}

void gpt_model::schedule()
{
	if (event_) {
		cancel_event(event_);
		event_ = 0;
	}
	if (!hz_)
		return;
	uint64_t now = now_ns();
	uint64_t elapsed = ticks_in(now - t0_ns_, hz_);
	uint32_t cur = cnt0_ + (uint32_t)elapsed;
	uint64_t d = (uint32_t)(peek(OCR1) - cur);
	if (d == 0)
		d = 1ull << 32;
	uint64_t at = t0_ns_ + time_for(elapsed + d, hz_);
	event_ = call_at_background(at, [this] { match(); }, "gpt compare 1");
}

void gpt_model::match()
{
	{
		std::lock_guard g(lock_);
		event_ = 0;
		r(TSTAT) |= TSTAT_OF1;
		events_++;
		schedule();
	}
	update_irq();
}

void gpt_model::update_irq()
{
	bool level;
	{
		std::lock_guard g(lock_);
		level = (peek(TSTAT) & peek(IR) & 0x3F) != 0;
	}
	board_gic().set_line(GPT_IRQ, level);
}

uint32_t gpt_model::read_reg(uint32_t offset, uint32_t value)
{
	if (offset == TCN)
		return cnt0_ + (uint32_t)ticks_in(now_ns() - t0_ns_, hz_);
	return value;
}

void gpt_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	switch (offset) {
	case TCTL:
		if (value & TCTL_SWR) {
			// Everything but the software-reset bit itself returns to reset.
			reset();
			break;
		}
		if (!(value & TCTL_FRR) && (value & TCTL_EN))
			pr_warn("gpt: restart mode is not modelled; the counter free-runs\n");
		rebase();
		if ((value & TCTL_EN) && !(old & TCTL_EN) && (value & TCTL_ENMOD))
			cnt0_ = 0;
		schedule();
		break;
	case TPRER:
		rebase();
		schedule();
		break;
	case OCR1:
		schedule();
		break;
	default:
		break;
	}
	if (offset == TCTL || offset == TSTAT || offset == IR)
		update_irq();
}

void gpt_model::on_reset()
{
	if (event_)
		cancel_event(event_);
	event_ = 0;
	t0_ns_ = now_ns();
	cnt0_ = 0;
	hz_ = 0;
	// The line follows the cleared status on the next access; drop it now.
	board_gic().lower_line(GPT_IRQ);
}

} // namespace vboard::hw
