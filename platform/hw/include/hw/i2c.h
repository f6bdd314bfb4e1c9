#pragma once
// Chips on an I2C bus, as models. A bus holds targets by 7-bit address; an adapter model
// (or the I2C core's test adapter) plays each message on it.
//
// i2c_regfile is the common shape of register chips: the first byte of a write sets the
// register pointer, further bytes are written from it on, and reads continue from it, the
// pointer advancing after each byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace vboard::hw {

class i2c_target {
public:
	virtual ~i2c_target() = default;
	// One message addressed to this chip. False: the chip does not acknowledge.
	virtual bool write(const uint8_t *buf, size_t len) = 0;
	virtual bool read(uint8_t *buf, size_t len) = 0;
};

class i2c_bus {
public:
	// False (logged) when the address is taken or not a 7-bit address.
	bool attach(uint16_t addr, i2c_target &t);
	void detach(uint16_t addr);
	i2c_target *find(uint16_t addr) const;
	// One message: false when nobody acknowledges it.
	bool write(uint16_t addr, const uint8_t *buf, size_t len);
	bool read(uint16_t addr, uint8_t *buf, size_t len);
	// Messages seen, for tests.
	unsigned transfers() const { return transfers_; }

private:
	mutable std::mutex lock_;
	std::map<uint16_t, i2c_target *> targets_;
	unsigned transfers_ = 0;
};

class i2c_regfile : public i2c_target {
public:
	explicit i2c_regfile(const char *name) : name_(name) {}
	bool write(const uint8_t *buf, size_t len) override;
	bool read(uint8_t *buf, size_t len) override;
	// The register as stored, without side effects (for tests).
	uint8_t peek(uint8_t reg) const;
	void poke(uint8_t reg, uint8_t value);
	const char *name() const { return name_; }

protected:
	// What the chip answers for a register the CPU reads; false: no such register (logged,
	// reads 0).
	virtual bool read_reg(uint8_t reg, uint8_t &value) { value = regs_[reg]; return true; }
	// The CPU writes value; the model stores what it keeps. False: no such register.
	virtual bool write_reg(uint8_t reg, uint8_t value) { regs_[reg] = value; return true; }

	mutable std::recursive_mutex lock_;
	std::array<uint8_t, 256> regs_{};

private:
	const char *name_;
	uint8_t ptr_ = 0;
};

} // namespace vboard::hw
