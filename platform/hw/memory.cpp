// Board RAM: the DRAM and the on-chip RAM as host memory on the bus, and DMA by bus address.
#include <hw/memory.h>

#include <linux/errno.h>
#include <linux/printk.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace vboard::hw {

namespace {

// State shared by the functions below. lock guards the list and both DRAM fields; dram_dt is 0
// until a size is set, and dram_made closes the window for setting one.
struct ram_list {
	std::mutex lock;
	std::vector<ram *> all; // every RAM ever added lives until exit
	uint32_t dram_dt = 0;
	bool dram_made = false;
};

ram_list &L()
{
	// Never deleted, so the list stays usable while static destructors run at exit.
	static ram_list *l = new ram_list;
	return *l;
}

uint32_t dram_cap()
{
	uint32_t mb = 256;
	if (const char *e = getenv("TESSA_DRAM_MB")) {
		char *end;
		unsigned long v = strtoul(e, &end, 0);
		// Rejects an empty string and trailing text such as "256M". The upper limit keeps the
		// shift below within 32 bits: 3072 << 20 is 0xC0000000, while 4096 << 20 would wrap to 0.
		if (*e && !*end && v >= 1 && v <= 3072)
			mb = (uint32_t)v;
		else
			pr_warn("hw: ignoring TESSA_DRAM_MB=%s (1..3072)\n", e);
	}
	return mb << 20;
}

} // namespace

ram::ram(const char *name, uint32_t base, uint32_t size) : device(name), base_(base), size_(size)
{
	fd_ = memfd_create(name, MFD_CLOEXEC);
	void *p = MAP_FAILED;
	if (fd_ >= 0 && ftruncate(fd_, size) == 0)
		p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE, fd_, 0);
	if (p == MAP_FAILED) {
		// No memory file: plain anonymous memory, without aliases.
		if (fd_ >= 0)
			close(fd_);
		// map_alias() takes a negative fd_ to mean there is no file to map a second time, and
		// refuses.
		fd_ = -1;
		p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
			 -1, 0);
	}
	data_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
}

ram::~ram()
{
	detach(*this);
	if (data_)
		munmap(data_, size_);
	if (fd_ >= 0)
		close(fd_);
}

uint32_t ram::read(uint32_t offset, unsigned width)
{
	// Starting from 0 zero-extends 8- and 16-bit reads; a read past the end also returns 0.
	uint32_t v = 0;
	if (offset + width <= size_)
		memcpy(&v, data_ + offset, width);
	return v;
}

void ram::write(uint32_t offset, uint32_t value, unsigned width)
{
	if (offset + width <= size_)
		memcpy(data_ + offset, &value, width);
}

uint8_t *ram::host(uint32_t offset, uint32_t len)
{
	// Subtracting avoids wrap-around: offset 0xFFFFFFF0 plus len 0x20 would come out as 0x10 and
	// pass a check on the sum.
	if (offset > size_ || len > size_ - offset)
		return nullptr;
	return data_ + offset;
}

bool ram::map_alias(void *at, uint32_t offset, uint32_t len)
{
	if (fd_ < 0 || offset > size_ || len > size_ - offset)
		return false;
	void *p = mmap(at, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_, offset);
	return p == at;
}

ram *add_ram(const char *name, uint32_t base, uint32_t size)
{
	auto r = std::make_unique<ram>(name, base, size);
	if (!r->data()) {
		pr_err("hw: no host memory for %s (%u KiB)\n", name, size >> 10);
		return nullptr;
	}
	if (!attach(base, size, *r))
		return nullptr;
	ram_list &l = L();
	std::lock_guard g(l.lock);
	// Ownership passes to the list only after attach() succeeded; on the earlier returns the
	// unique_ptr frees the RAM.
	l.all.push_back(r.release());
	return l.all.back();
}

ram *find_ram(uint32_t bus, uint32_t len)
{
	slot s = find(bus);
	// A zero length is checked as one byte, since host() accepts an empty range exactly at the end
	// of the RAM.
	if (!s.dev || !s.dev->host(bus - s.base, len ? len : 1))
		return nullptr;
	return static_cast<ram *>(s.dev);
}

ram *find_ram_host(const void *p, size_t len)
{
	ram_list &l = L();
	std::lock_guard g(l.lock);
	auto a = reinterpret_cast<uintptr_t>(p);
	for (ram *r : l.all) {
		auto b = reinterpret_cast<uintptr_t>(r->data());
		// The order matters: the first two tests keep both subtractions from wrapping.
		if (a >= b && a - b < r->size() && len <= r->size() - (a - b))
			return r;
	}
	return nullptr;
}

void set_dram_size(uint32_t dt_bytes)
{
	ram_list &l = L();
	std::lock_guard g(l.lock);
	if (l.dram_made) {
		pr_warn("hw: DRAM size set after first use; ignored\n");
		return;
	}
	l.dram_dt = dt_bytes;
}

ram &dram()
{
	static ram *d = [] {
		uint32_t size;
		{
			// This scope drops the lock before add_ram(), which takes the same non-recursive
			// mutex.
			ram_list &l = L();
			std::lock_guard g(l.lock);
			l.dram_made = true;
			uint32_t cap = dram_cap();
			// With a 256 MiB cap, 128 MiB stays 128, 1 GiB becomes 256, and an unset size (0)
			// gives 256.
			size = l.dram_dt && l.dram_dt < cap ? l.dram_dt : cap;
		}
		ram *r = add_ram("dram", dram_base, size);
		if (!r) {
			fprintf(stderr, "hw: cannot create the board's DRAM (%u MiB)\n", size >> 20);
			abort();
		}
		return r;
	}();
	return *d;
}

void *dma_ptr(uint32_t bus, size_t len)
{
	dram(); // DMA may be the DRAM's first use
	// The length is tested before the cast, which would otherwise cut 0x100000004 down to 4.
	if (len > 0xFFFFFFFFu || !find_ram(bus, (uint32_t)len)) {
		pr_err("hw: DMA at bus address 0x%08x (+0x%zx) outside board memory\n", bus, len);
		return nullptr;
	}
	slot s = find(bus);
	return s.dev->host(bus - s.base, (uint32_t)len);
}

int dma_read(uint32_t bus, void *buf, size_t len)
{
	void *p = dma_ptr(bus, len);
	if (!p)
		return -EFAULT;
	memcpy(buf, p, len);
	return 0;
}

int dma_write(uint32_t bus, const void *buf, size_t len)
{
	void *p = dma_ptr(bus, len);
	if (!p)
		return -EFAULT;
	memcpy(p, buf, len);
	return 0;
}

} // namespace vboard::hw
