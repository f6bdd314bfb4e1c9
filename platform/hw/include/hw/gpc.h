#pragma once
// The General Power Controller and the DDR controller's power-saving register, as models.
#include <hw/regs.h>

#include <cstdint>

namespace vboard::hw {

// GPC: CNTR's power-down/up request bits for the PU and display domains clear themselves
// when the sequence is over (after a delay of board time, or never), IMR1..IMR4, and the
// PGC control and timing registers of the display, GPU and CPU domains.
class gpc_model : public reg_block {
public:
	static constexpr uint32_t phys = 0x020DC000, size = 0x4000;
	static constexpr uint32_t CNTR = 0x000, IMR1 = 0x008, PGC_DISP_CTRL = 0x240, PGC_DISP_PUPSCR = 0x244,
				  PGC_DISP_PDNSCR = 0x248, PGC_DISP_SR = 0x24C, PGC_GPU_CTRL = 0x260,
				  PGC_GPU_PUPSCR = 0x264, PGC_GPU_PDNSCR = 0x268, PGC_GPU_SR = 0x26C,
				  PGC_CPU_CTRL = 0x2A0, PGC_CPU_PUPSCR = 0x2A4, PGC_CPU_PDNSCR = 0x2A8,
				  PGC_CPU_SR = 0x2AC;
	static constexpr uint32_t PU_DOWN = 1u << 0, PU_UP = 1u << 1, DISP_DOWN = 1u << 4, DISP_UP = 1u << 5;

	gpc_model();
	uint32_t imr(unsigned n) const { return peek(IMR1 + 4 * n); }
	// How long a power switch takes (board time); never: the request bit stays set.
	void set_switch_time(uint64_t ns);
	// Whether the PU domain is powered (after its last completed request).
	bool pu_powered() const { return pu_on_; }
	// Requests completed so far, oldest first: PU_DOWN, PU_UP, ...
	unsigned requests(uint32_t which) const { return which == PU_DOWN ? downs_ : ups_; }

protected:
	void self_cleared(uint32_t offset, uint32_t bits) override;
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;

private:
	bool pu_on_ = true;
	unsigned downs_ = 0, ups_ = 0;
};

// MMDC power saving (MAPSR, 0x404): clearing bit 0 (power saving disabled) sets bit 4
// (power saving active) after a number of status reads, or never; setting bit 0 clears it.
class mmdc_model : public reg_block {
public:
	static constexpr uint32_t phys = 0x021B0000, size = 0x4000;
	static constexpr uint32_t MAPSR = 0x404;
	static constexpr unsigned never = ~0u;
	mmdc_model();
	void set_entry_reads(unsigned reads) { entry_reads_ = reads; }

protected:
	uint32_t read_reg(uint32_t offset, uint32_t value) override;
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;

private:
	unsigned entry_reads_ = 8;
	unsigned reads_ = 0;
};

// The board's GPC and first MMDC channel, on the bus from the first call.
gpc_model &board_gpc();
mmdc_model &board_mmdc();

} // namespace vboard::hw
