// Model of the on-chip OTP controller's fuse shadow registers: one word per 0x10 from 0x400
// (the fuse banks as the CPU reads them). Tests blow fuses with blow_fuse_word(); the CPU
// cannot change them (fuse programming through the controller is not modelled).
#include <hw/soc.h>

#include <vector>

namespace vboard::hw {

namespace {

constexpr uint32_t FUSE_FIRST = 0x400, FUSE_LAST = 0x8F0;
constexpr uint32_t CFG3 = 0x440;
constexpr uint32_t MAC0 = 0x620, MAC1 = 0x630;

const std::vector<reg> &ocotp_regs()
{
	static const std::vector<reg> table = [] {
		std::vector<reg> t;
		for (uint32_t off = FUSE_FIRST; off <= FUSE_LAST; off += 0x10)
			t.push_back({ off, "fuse shadow", 0, 0 });
		return t;
	}();
	return table;
}

} // namespace

ocotp_model::ocotp_model() : reg_block("ocotp", ocotp_regs()) {}

void ocotp_model::blow_mac(const uint8_t mac[6])
{
	poke(MAC1, (uint32_t)mac[0] << 8 | mac[1]);
	poke(MAC0, (uint32_t)mac[2] << 24 | (uint32_t)mac[3] << 16 | (uint32_t)mac[4] << 8 | mac[5]);
}

void ocotp_model::set_speed_grade(unsigned grade)
{
	poke(CFG3, (peek(CFG3) & ~(3u << 16)) | (grade & 3) << 16);
}

} // namespace vboard::hw
