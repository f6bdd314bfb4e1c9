// The register-model base (see hw/regs.h).
#include <hw/regs.h>

#include <vboard/clock.h>

#include <linux/printk.h>

namespace vboard::hw {

reg_block::reg_block(const char *name, std::span<const reg> table) : device(name)
{
	for (const reg &d : table) {
		reg def = d;
		// Self-clearing bits are written like ordinary bits; w1c bits never are.
		def.writable = (def.writable | def.self_clear) & ~def.w1c;
		regs_.emplace(def.offset, state{def, def.reset, {}});
	}
}

reg_block::~reg_block()
{
	// Off the bus first, so no CPU access races the teardown below.
	detach(*this);
	std::lock_guard g(lock_);
	cancel_pending();
}

// The caller holds lock_.
void reg_block::cancel_pending()
{
	for (auto &[key, p] : pending_)
		cancel_event(p.event);
	pending_.clear();
}

// An exact match wins; otherwise the offset may be an alias of a register with sct set. For 0x14,
// alias is 4, the base register is 0x10 and the operation is set. With no match *how is left
// untouched.
reg_block::state *reg_block::lookup(uint32_t offset, op *how)
{
	auto it = regs_.find(offset);
	if (it != regs_.end()) {
		*how = op::write;
		return &it->second;
	}
	uint32_t alias = offset & 0xF;
	if (alias == 0 || (alias & 3))
		return nullptr;
	it = regs_.find(offset - alias);
	if (it == regs_.end() || !it->second.def.sct)
		return nullptr;
	*how = alias == 4 ? op::set : alias == 8 ? op::clr : op::tog;
	return &it->second;
}

void reg_block::bad_offset(const char *what, uint32_t offset)
{
	// Reads and writes share this set, so a bad read at an offset also silences a later bad write
	// there.
	if (bad_logged_.insert(offset).second)
		pr_warn("%s: %s at bad offset 0x%03x\n", name(), what, offset);
}

uint32_t reg_block::read(uint32_t offset, unsigned width)
{
	std::lock_guard g(lock_);
	uint32_t aligned = offset & ~3u, shift = (offset & 3) * 8;
	op how;
	state *s = lookup(aligned, &how);
	if (!s) {
		bad_offset("read", offset);
		return 0;
	}
	uint32_t roff = s->def.offset;
	// The aliases read back the register itself, as the SoC's SCT registers do.
	uint32_t v = read_reg(roff, s->value);
	// The hook gets the register's own offset, not the alias, and the whole word; narrowing comes
	// last.
	if (read_hook_) {
		if (auto o = read_hook_(roff, v))
			v = *o;
	}
	if (width == 4)
		return v;
	return (v >> shift) & (width == 1 ? 0xFFu : 0xFFFFu);
}

void reg_block::write(uint32_t offset, uint32_t value, unsigned width)
{
	std::lock_guard g(lock_);
	uint32_t aligned = offset & ~3u, shift = (offset & 3) * 8;
	op how;
	state *s = lookup(aligned, &how);
	if (!s) {
		bad_offset("write", offset);
		return;
	}
	// A 2-byte write at offset 2 has shift 16 and lanes 0xFFFF0000, so the low half stays as it
	// was.
	uint32_t lanes = width == 4 ? 0xFFFFFFFFu : (width == 1 ? 0xFFu : 0xFFFFu) << shift;
	store(*s, s->def.offset, how, (value << (width == 4 ? 0 : shift)) & lanes, lanes);
}

// set_self_clear_delay keeps the masks disjoint, so the first match is the only one. A bit without
// an entry clears at once.
uint64_t reg_block::delay_of(const state &s, uint32_t bit) const
{
	for (auto &[mask, delay] : s.sc_delay)
		if (mask & bit)
			return delay;
	return 0;
}

void reg_block::store(state &s, uint32_t offset, op how, uint32_t value, uint32_t lanes)
{
	const reg &d = s.def;
	// wr holds the bits this access may change: writable ones inside the written byte lanes.
	uint32_t old = s.value, v = old, wr = d.writable & lanes;
	switch (how) {
	case op::write:
		v = (v & ~wr) | (value & wr);
		v &= ~(value & d.w1c);
		break;
	case op::set:
		v |= value & wr;
		break;
	case op::clr:
		v &= ~(value & (wr | d.w1c));
		break;
	case op::tog:
		v ^= value & wr;
		break;
	}
	// Writing 1 to a self-clearing bit (again) starts its time anew.
	uint32_t started = how == op::clr ? 0 : value & d.self_clear & v;
	// Stored before write_reg runs, so the model sees the new value through r() and may correct it
	// there.
	s.value = v;
	write_reg(offset, old, v);

	uint32_t now_clear = 0;
	// Takes the set bits one by one, lowest first, since each may have its own delay.
	for (uint32_t bits = started; bits; bits &= bits - 1) {
		uint32_t bit = bits & -bits;
		uint64_t delay = delay_of(s, bit);
		if (delay == 0) {
			now_clear |= bit;
			continue;
		}
		uint64_t key = (uint64_t)offset << 32 | bit;
		if (auto it = pending_.find(key); it != pending_.end()) {
			cancel_event(it->second.event);
			pending_.erase(it);
		}
		// With never, no event is made: the bit stays set until a write, poke or reset clears it.
		if (delay != never) {
			// A callback may already be waiting for lock_ when its event is cancelled. Its token
			// then no longer matches the pending entry, and it returns without touching the newer
			// one.
			uint64_t token = next_token_++;
			event_id id = call_after(delay, [this, offset, bit, key, token] {
				std::lock_guard g(lock_);
				auto it = pending_.find(key);
				if (it == pending_.end() || it->second.token != token)
					return;
				pending_.erase(it);
				uint32_t &val = regs_.at(offset).value;
				// The bit may have been cleared by other means meanwhile; then self_cleared is not
				// reported.
				if (!(val & bit))
					return;
				val &= ~bit;
				self_cleared(offset, bit);
			}, name());
			pending_[key] = {token, id};
		}
	}
	// The model saw the bits set (its side effect ran); they are done.
	regs_.at(offset).value &= ~now_clear;
	// Runs after the immediate clears, so it sees the settled value rather than the written one.
	if (write_hook_)
		write_hook_(offset, regs_.at(offset).value);
}

void reg_block::reset()
{
	std::lock_guard g(lock_);
	// Otherwise an event from before the reset could clear a bit set after it.
	cancel_pending();
	for (auto &[off, s] : regs_)
		s.value = s.def.reset;
	on_reset();
}

// Applies to later writes; a clear already pending keeps its time. If mask 0x6 had 2000 ns and 0x2
// gets a new delay, 0x4 keeps the 2000 ns.
void reg_block::set_self_clear_delay(uint32_t offset, uint32_t mask, uint64_t delay_ns)
{
	std::lock_guard g(lock_);
	state &s = regs_.at(offset);
	// A later setting of a bit replaces an earlier one.
	std::map<uint32_t, uint64_t> delays;
	for (auto &[m, d] : s.sc_delay)
		if (m & ~mask)
			delays[m & ~mask] = d;
	delays[mask] = delay_ns;
	s.sc_delay = std::move(delays);
}

uint32_t reg_block::peek(uint32_t offset) const
{
	std::lock_guard g(lock_);
	return regs_.at(offset).value;
}

// Bypasses the writable mask, write_reg and the write hook. An unknown offset makes at() throw.
void reg_block::poke(uint32_t offset, uint32_t value)
{
	std::lock_guard g(lock_);
	regs_.at(offset).value = value;
}

// Takes no lock: it is meant for write_reg and the other overrides, which run with lock_ held.
uint32_t &reg_block::r(uint32_t offset) { return regs_.at(offset).value; }

std::string reg_block::reg_name(uint32_t offset) const
{
	auto it = regs_.find(offset);
	return it == regs_.end() ? std::string() : std::string(it->second.def.name);
}

void reg_block::set_read_hook(read_hook h)
{
	std::lock_guard g(lock_);
	read_hook_ = std::move(h);
}

void reg_block::set_write_hook(write_hook h)
{
	std::lock_guard g(lock_);
	write_hook_ = std::move(h);
}

} // namespace vboard::hw
