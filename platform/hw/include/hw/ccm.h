#pragma once
// The SoC's clock controller (CCM): clock selectors, dividers and gates of the CCM clock
// roots, and the handshake register that shows a divider or selector change in progress.
#include <hw/regs.h>

#include <map>

namespace vboard::hw {

class ccm : public reg_block {
public:
	static constexpr uint32_t phys = 0x020C4000, size = 0x4000;

	static constexpr uint32_t CCR = 0x00, CCDR = 0x04, CSR = 0x08, CCSR = 0x0C, CACRR = 0x10,
				  CBCDR = 0x14, CBCMR = 0x18, CSCMR1 = 0x1C, CSCMR2 = 0x20, CSCDR1 = 0x24,
				  CS1CDR = 0x28, CS2CDR = 0x2C, CDCDR = 0x30, CHSCCDR = 0x34, CSCDR2 = 0x38,
				  CSCDR3 = 0x3C, CDHIPR = 0x48, CLPCR = 0x54, CISR = 0x58, CIMR = 0x5C,
				  CCOSR = 0x60, CGPR = 0x64, CCGR0 = 0x68, CMEOR = 0x88;
	static constexpr uint32_t CCGR(unsigned n) { return CCGR0 + 4 * n; }

	ccm();
	~ccm() override;

	// How long a divider or selector change keeps its handshake bit busy (board time).
	void set_handshake_time(uint64_t ns) { handshake_ns_ = ns; }
	// The clock domain behind a handshake never answers: busy bits stay set until
	// release_handshake().
	void stall_handshake() { stalled_ = true; }
	// The stalled domains answer: every busy bit clears now.
	void release_handshake();

protected:
	uint32_t read_reg(uint32_t offset, uint32_t value) override;
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;
	void on_reset() override;

private:
	void start_handshake(uint32_t bits);
	void cancel_handshakes();

	uint64_t handshake_ns_ = 2000;
	bool stalled_ = false;
	std::map<uint32_t, uint64_t> busy_events_; // busy bit -> its clearing event
};

// The board's CCM, put on the bus at its SoC address at first use.
ccm &board_ccm();

} // namespace vboard::hw
