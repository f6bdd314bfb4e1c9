#pragma once
// Base of the register-block models: a table of 32-bit registers with reset values,
// writable masks, write-1-to-clear and self-clearing bits, SET/CLR/TOG aliases, and hooks.
//
// A model derives from reg_block, gives its table of named offsets, and puts its side
// effects in read_reg()/write_reg() as one switch over offsets. The base does the rest:
//  - 8/16-bit accesses reach the byte lanes of the 32-bit register that holds them;
//  - a register with `sct` set has SET, CLR and TOG aliases at +4, +8, +0xC that set,
//    clear and toggle its writable bits (CLR also clears its write-1-to-clear bits);
//  - writable bits take the written value, read-only bits keep theirs, w1c bits clear
//    where a 1 is written;
//  - self-clearing bits read back 1 after a 1 is written until they clear: at once (after
//    write_reg() ran), after a delay of board time, or never (see set_self_clear_delay());
//  - an access at an offset the table does not hold is logged once per offset; it reads 0
//    and writes nothing;
//  - reset() restores the reset values and drops pending self-clears.
#include <hw/bus.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace vboard::hw {

struct reg {
	uint32_t offset;
	const char *name;
	uint32_t reset = 0;
	uint32_t writable = 0xFFFFFFFF;
	uint32_t w1c = 0;
	uint32_t self_clear = 0;
	bool sct = false;
};

class reg_block : public device {
public:
	// A self-clearing delay: the bit never clears (for time-out tests).
	static constexpr uint64_t never = ~0ull;

	reg_block(const char *name, std::span<const reg> table);
	~reg_block() override;

	uint32_t read(uint32_t offset, unsigned width) final;
	void write(uint32_t offset, uint32_t value, unsigned width) final;

	void reset();

	// How long the self-clearing bits in mask of the register at offset stay set after a
	// 1 is written: 0 (the default) clears them as soon as the write is done, never keeps
	// them set. The delay is board time.
	void set_self_clear_delay(uint32_t offset, uint32_t mask, uint64_t delay_ns);

	// The register's value as stored, without side effects; poke() sets it as the
	// hardware would (no masks, no hooks). For models and tests.
	uint32_t peek(uint32_t offset) const;
	void poke(uint32_t offset, uint32_t value);
	std::string reg_name(uint32_t offset) const;

	// Per-block hooks for tests. A read hook sees each CPU read after the model's side
	// effects and may replace the value; a write hook sees each CPU write (offset of the
	// register, the value it now holds) after the model's side effects.
	using read_hook = std::function<std::optional<uint32_t>(uint32_t offset, uint32_t value)>;
	using write_hook = std::function<void(uint32_t offset, uint32_t value)>;
	void set_read_hook(read_hook h);
	void set_write_hook(write_hook h);

protected:
	// What the CPU sees when it reads the register at offset (value: what it holds); a
	// read side effect changes the stored value with poke() or r().
	virtual uint32_t read_reg(uint32_t offset, uint32_t value) { return value; }
	// The CPU changed the register at offset from old to value (masks applied, before the
	// self-clearing bits that clear at once are cleared).
	virtual void write_reg(uint32_t offset, uint32_t old, uint32_t value) {}
	// Delayed self-clearing bits of the register at offset just cleared.
	virtual void self_cleared(uint32_t offset, uint32_t bits) {}
	// After reset() restored the reset values.
	virtual void on_reset() {}

	// The stored value of a register of the table (for the model's own logic).
	uint32_t &r(uint32_t offset);

	// Held around every access, hook and delayed event of this block.
	mutable std::recursive_mutex lock_;

private:
	struct state {
		reg def;
		uint32_t value;
		std::map<uint32_t, uint64_t> sc_delay; // mask -> delay
	};
	enum class op { write, set, clr, tog };

	state *lookup(uint32_t offset, op *how);
	void store(state &s, uint32_t offset, op how, uint32_t value, uint32_t lanes);
	uint64_t delay_of(const state &s, uint32_t bit) const;
	void bad_offset(const char *what, uint32_t offset);
	void cancel_pending();

	std::unordered_map<uint32_t, state> regs_;
	std::set<uint32_t> bad_logged_;
	read_hook read_hook_;
	write_hook write_hook_;
	struct pending {
		uint64_t token;
		uint64_t event;
	};
	uint64_t next_token_ = 1;
	// Delayed self-clears by (offset << 32 | bit).
	std::unordered_map<uint64_t, pending> pending_;
};

} // namespace vboard::hw
