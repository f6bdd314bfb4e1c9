// Model of an Ethernet PHY's management registers (see hw/phy.h). MMD control (0x0D):
// bits 15:14 function (0 address, else data), bits 4:0 the device; MMD data (0x0E) is the
// address register or the addressed register of that device. Debug port: 0x1D holds the
// debug address, 0x1E reads and writes that debug register.
// Left out: link, autonegotiation and reset behaviour (the registers only store).
#include <hw/phy.h>

namespace vboard::hw {

namespace {
constexpr unsigned MMD_CTRL = 0x0D, MMD_DATA = 0x0E, DBG_ADDR = 0x1D, DBG_DATA = 0x1E;
}

mdio_phy::mdio_phy(uint32_t phy_id)
{
	regs_[2] = (uint16_t)(phy_id >> 16);
	regs_[3] = (uint16_t)phy_id;
}

uint16_t mdio_phy::read(unsigned r)
{
	std::lock_guard g(lock_);
	r &= 31;
	uint16_t v = regs_[r];
	unsigned dev = regs_[MMD_CTRL] & 0x1F;
	if (r == MMD_DATA)
		v = (regs_[MMD_CTRL] >> 14) ? mmd_[{ dev, mmd_addr_[dev] }] : (uint16_t)mmd_addr_[dev];
	else if (r == DBG_DATA)
		v = debug_[regs_[DBG_ADDR]];
	log_.push_back({ false, r, v });
	return v;
}

void mdio_phy::write(unsigned r, uint16_t value)
{
	std::lock_guard g(lock_);
	r &= 31;
	log_.push_back({ true, r, value });
	unsigned dev = regs_[MMD_CTRL] & 0x1F;
	if (r == MMD_DATA) {
		if (regs_[MMD_CTRL] >> 14)
			mmd_[{ dev, mmd_addr_[dev] }] = value;
		else
			mmd_addr_[dev] = value;
		return;
	}
	if (r == DBG_DATA) {
		debug_[regs_[DBG_ADDR]] = value;
		return;
	}
	if (r == 2 || r == 3)
		return; // the identifier is read-only
	regs_[r] = value;
}

std::vector<mdio_access> mdio_phy::accesses() const
{
	std::lock_guard g(lock_);
	return log_;
}

std::vector<mdio_access> mdio_phy::writes() const
{
	std::lock_guard g(lock_);
	std::vector<mdio_access> w;
	for (auto &a : log_)
		if (a.write)
			w.push_back(a);
	return w;
}

void mdio_phy::clear_log()
{
	std::lock_guard g(lock_);
	log_.clear();
}

uint16_t mdio_phy::mmd(unsigned dev, unsigned reg) const
{
	std::lock_guard g(lock_);
	auto it = mmd_.find({ dev, reg });
	return it == mmd_.end() ? 0 : it->second;
}

void mdio_phy::set_mmd(unsigned dev, unsigned reg, uint16_t value)
{
	std::lock_guard g(lock_);
	mmd_[{ dev, reg }] = value;
}

uint16_t mdio_phy::debug(unsigned reg) const
{
	std::lock_guard g(lock_);
	auto it = debug_.find(reg);
	return it == debug_.end() ? 0 : it->second;
}

void mdio_phy::set_debug(unsigned reg, uint16_t value)
{
	std::lock_guard g(lock_);
	debug_[reg] = value;
}

uint16_t mdio_phy::reg(unsigned r) const
{
	std::lock_guard g(lock_);
	return regs_[r & 31];
}

} // namespace vboard::hw
