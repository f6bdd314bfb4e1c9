// I2C bus and register-file chips (see hw/i2c.h).
#include <hw/i2c.h>
#include <linux/printk.h>

namespace vboard::hw {

bool i2c_bus::attach(uint16_t addr, i2c_target &t)
{
	std::lock_guard<std::mutex> g(lock_);
	// Only 7-bit addresses fit, and a taken address is refused, so the chip already there keeps
	// it.
	if (addr > 0x7f || targets_.count(addr)) {
		pr_err("hw i2c: cannot attach a chip at 0x%02x\n", addr);
		return false;
	}
	// Only the pointer is kept, so the chip must outlive its entry here.
	targets_[addr] = &t;
	return true;
}

void i2c_bus::detach(uint16_t addr)
{
	std::lock_guard<std::mutex> g(lock_);
	targets_.erase(addr);
}

i2c_target *i2c_bus::find(uint16_t addr) const
{
	std::lock_guard<std::mutex> g(lock_);
	auto it = targets_.find(addr);
	return it == targets_.end() ? nullptr : it->second;
}

bool i2c_bus::write(uint16_t addr, const uint8_t *buf, size_t len)
{
	i2c_target *t = find(addr);
	// Counted even when no chip answers and the transfer fails.
	transfers_++;
	return t && t->write(buf, len);
}

bool i2c_bus::read(uint16_t addr, uint8_t *buf, size_t len)
{
	i2c_target *t = find(addr);
	transfers_++;
	return t && t->read(buf, len);
}

bool i2c_regfile::write(const uint8_t *buf, size_t len)
{
	std::lock_guard<std::recursive_mutex> g(lock_);
	if (!len)
		return true;
	// The first byte sets the register pointer: 10 AA BB (hex) writes AA to 0x10, BB to 0x11 and
	// leaves 0x12 for the next read.
	ptr_ = buf[0];
	for (size_t i = 1; i < len; i++, ptr_++) {
		if (!write_reg(ptr_, buf[i]))
			pr_warn("hw %s: write 0x%02x to unknown register 0x%02x\n", name_, buf[i], ptr_);
	}
	return true;
}

bool i2c_regfile::read(uint8_t *buf, size_t len)
{
	std::lock_guard<std::recursive_mutex> g(lock_);
	// Starts where the last transfer left ptr_.
	for (size_t i = 0; i < len; i++, ptr_++) {
		uint8_t v = 0;
		if (!read_reg(ptr_, v)) {
			pr_warn("hw %s: read of unknown register 0x%02x\n", name_, ptr_);
			// Drops anything a failed read_reg() put in v.
			v = 0;
		}
		buf[i] = v;
	}
	return true;
}

uint8_t i2c_regfile::peek(uint8_t reg) const
{
	std::lock_guard<std::recursive_mutex> g(lock_);
	return regs_[reg];
}

void i2c_regfile::poke(uint8_t reg, uint8_t value)
{
	// The recursive lock lets write_reg() call this during a transfer; ptr_ stays put.
	std::lock_guard<std::recursive_mutex> g(lock_);
	regs_[reg] = value;
}

} // namespace vboard::hw
