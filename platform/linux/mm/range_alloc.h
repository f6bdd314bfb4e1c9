#pragma once
// First-fit allocator of address ranges with alignment, in multiples of a granule, with
// freed neighbours merged. Thread-safe. Used for board memory, the on-chip RAM pools and
// the I/O cookie space.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace vboard::mm {

class range_alloc {
public:
	range_alloc() = default;
	range_alloc(uint32_t base, uint32_t size, uint32_t granule) { init(base, size, granule); }

	void init(uint32_t base, uint32_t size, uint32_t granule)
	{
		std::lock_guard g(lock_);
		granule_ = granule;
		free_.clear();
		used_.clear();
		base_ = base;
		size_ = size / granule * granule;
		if (size_)
			free_[base] = size_;
	}

	// The lowest range of size bytes (rounded up to the granule) aligned to align (a power
	// of two; the granule at least) that ends at or below limit (inclusive).
	std::optional<uint32_t> alloc(uint32_t size, uint32_t align = 0, uint64_t limit = ~0u)
	{
		std::lock_guard g(lock_);
		if (!size)
			size = 1;
		uint64_t len = ((uint64_t)size + granule_ - 1) / granule_ * granule_;
		uint64_t a = align > granule_ ? align : granule_;
		for (auto it = free_.begin(); it != free_.end(); ++it) {
			uint64_t start = it->first, end = start + it->second;
			uint64_t at = (start + a - 1) & ~(a - 1);
			if (at + len > end || at + len - 1 > limit)
				continue;
			free_.erase(it);
			if (at > start)
				free_[(uint32_t)start] = (uint32_t)(at - start);
			if (at + len < end)
				free_[(uint32_t)(at + len)] = (uint32_t)(end - at - len);
			used_[(uint32_t)at] = (uint32_t)len;
			return (uint32_t)at;
		}
		return std::nullopt;
	}

	// Size of the allocated range starting at addr, or 0.
	uint32_t size_of(uint32_t addr) const
	{
		std::lock_guard g(lock_);
		auto it = used_.find(addr);
		return it == used_.end() ? 0 : it->second;
	}

	// Frees the range starting at addr; false when no range starts there.
	bool free(uint32_t addr)
	{
		std::lock_guard g(lock_);
		auto it = used_.find(addr);
		if (it == used_.end())
			return false;
		uint64_t start = addr, end = start + it->second;
		used_.erase(it);
		auto next = free_.lower_bound(addr);
		if (next != free_.end() && next->first == end) {
			end += next->second;
			next = free_.erase(next);
		}
		if (next != free_.begin()) {
			auto prev = std::prev(next);
			if ((uint64_t)prev->first + prev->second == start) {
				start = prev->first;
				free_.erase(prev);
			}
		}
		free_[(uint32_t)start] = (uint32_t)(end - start);
		return true;
	}

	bool contains(uint32_t addr) const { return addr - base_ < size_; }
	uint32_t base() const { return base_; }
	uint32_t size() const { return size_; }
	uint32_t available() const
	{
		std::lock_guard g(lock_);
		uint64_t n = 0;
		for (auto &[s, l] : free_)
			n += l;
		return (uint32_t)n;
	}
	// Number of free ranges (a fully merged allocator has one).
	size_t free_ranges() const
	{
		std::lock_guard g(lock_);
		return free_.size();
	}

private:
	mutable std::mutex lock_;
	uint32_t base_ = 0, size_ = 0, granule_ = 1;
	std::map<uint32_t, uint32_t> free_; // start -> length
	std::map<uint32_t, uint32_t> used_;
};

} // namespace vboard::mm
