#pragma once
// An Ethernet PHY on an MDIO bus, as a model: 32 MII registers with its identifier in
// registers 2 and 3, the standard MMD access through registers 0x0D/0x0E, and a debug
// port (address in 0x1D, data in 0x1E). Every access is recorded.
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vboard::hw {

struct mdio_access {
	bool write;
	unsigned reg;
	uint16_t value;
	bool operator==(const mdio_access &) const = default;
};

class mdio_phy {
public:
	explicit mdio_phy(uint32_t phy_id);
	uint16_t read(unsigned reg);
	void write(unsigned reg, uint16_t value);

	std::vector<mdio_access> accesses() const;
	std::vector<mdio_access> writes() const;
	void clear_log();
	// The registers behind the indirect windows, for tests.
	uint16_t mmd(unsigned dev, unsigned reg) const;
	void set_mmd(unsigned dev, unsigned reg, uint16_t value);
	uint16_t debug(unsigned reg) const;
	void set_debug(unsigned reg, uint16_t value);
	uint16_t reg(unsigned r) const;

private:
	mutable std::mutex lock_;
	uint16_t regs_[32] = {};
	std::map<std::pair<unsigned, unsigned>, uint16_t> mmd_;
	std::map<unsigned, uint16_t> debug_;
	unsigned mmd_addr_[32] = {};
	std::vector<mdio_access> log_;
};

} // namespace vboard::hw
