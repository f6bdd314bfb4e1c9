// Register maps over memory-mapped blocks, I2C chips and callers' own accessors, with a
// register cache (one ordered map serves every cache type).
#include <linux/regmap.h>
#include <linux/device.h>
#include <linux/i2c.h>
#include <linux/io.h>
#include <linux/mutex.h>
#include <linux/slab.h>
#include <linux/spinlock.h>

#include <map>
#include <new>

namespace {

enum class bus_kind { mmio, i2c, custom };

} // namespace

struct regmap {
	struct device *dev;
	// A copy of the caller's configuration in which make() replaces a zero reg_stride with 1 and a
	// zero val_bits with 32. Pointers inside it, such as the callbacks, still refer to what the
	// caller supplied.
	struct regmap_config cfg;
	bus_kind kind;
	void __iomem *regs;        // mmio
	struct i2c_client *client; // i2c
	void *context;             // custom
	// MMIO maps may be used in atomic context; the others sleep on their bus.
	spinlock_t spin;
	struct mutex mtx;
	// Values by register address. do_read and do_write store base registers alone, never SET/CLR
	// aliases.
	std::map<unsigned int, unsigned int> cache;
	// Registers whose cached value still has to reach the device. Being present is what counts:
	// regcache_sync looks at the keys and not at the bool.
	std::map<unsigned int, bool> dirty;
	// While set, whatever would need the bus fails with -EBUSY; cacheable writes are kept and
	// marked dirty.
	bool cache_only = false;
	bool cache_bypass = false;
};

namespace {

bool use_spin(const struct regmap *m) { return m->kind == bus_kind::mmio || m->cfg.fast_io; }

// Holds the map's lock for a scope. The destructor asks use_spin again, so kind and fast_io must
// not change while it is held. The do_ helpers expect the lock to be taken already, and neither
// lock nests, so they must not call the public regmap functions.
struct map_lock {
	struct regmap *m;
	unsigned long flags = 0;
	explicit map_lock(struct regmap *map) : m(map)
	{
		if (use_spin(m))
			spin_lock_irqsave(&m->spin, flags);
		else
			mutex_lock(&m->mtx);
	}
	~map_lock()
	{
		if (use_spin(m))
			spin_unlock_irqrestore(&m->spin, flags);
		else
			mutex_unlock(&m->mtx);
	}
};

bool cached(const struct regmap *m) { return m->cfg.cache_type != REGCACHE_NONE; }

// 8 bits give 0xFF and 16 give 0xFFFF. A width of 32 is handled apart because shifting a 32-bit
// value by 32 is undefined.
unsigned int val_mask(const struct regmap *m)
{
	return m->cfg.val_bits >= 32 ? 0xFFFFFFFFu : (1u << m->cfg.val_bits) - 1;
}

// On a map without a cache every register counts as volatile, which is what sends do_read to the
// bus. With a cache and no volatile_reg callback, none does.
bool is_volatile(struct regmap *m, unsigned int reg)
{
	if (!cached(m))
		return true;
	return m->cfg.volatile_reg && m->cfg.volatile_reg(m->dev, reg);
}

// Blocks with aliases group each register with them (base, SET, CLR, TOG at +0, +4, +8,
// +0xC): the group is twice the CLR distance.
unsigned int alias_group(const struct regmap *m)
{
	return m->cfg.clr_offset ? 2 * m->cfg.clr_offset : 0;
}

// 0 for a base register, else the alias's distance from its base.
unsigned int alias_distance(const struct regmap *m, unsigned int reg)
{
	unsigned int g = alias_group(m);
	// With clr_offset 8 the group is 16 bytes: register 0x14 gives 4, the SET alias of 0x10, while
	// 0x20 gives 0. This relies on base registers sitting at multiples of the group size.
	return g ? reg % g : 0;
}

// A max_register of 0 means no limit. Bad addresses give -EINVAL; registers that the callbacks
// forbid for this direction give -EIO.
int check_reg(struct regmap *m, unsigned int reg, bool write)
{
	if (m->cfg.max_register && reg > m->cfg.max_register)
		return -EINVAL;
	if (m->cfg.reg_stride > 1 && reg % m->cfg.reg_stride)
		return -EINVAL;
	if (write && m->cfg.writeable_reg && !m->cfg.writeable_reg(m->dev, reg))
		return -EIO;
	if (!write && m->cfg.readable_reg && !m->cfg.readable_reg(m->dev, reg))
		return -EIO;
	return 0;
}

int bus_read(struct regmap *m, unsigned int reg, unsigned int *val)
{
	switch (m->kind) {
	case bus_kind::mmio:
		switch (m->cfg.val_bits) {
		case 8: *val = readb(m->regs + reg); break;
		case 16: *val = readw(m->regs + reg); break;
		default: *val = readl(m->regs + reg); break;
		}
		return 0;
	case bus_kind::i2c: {
		// The register number goes out high byte first. Register 0x0123 is sent as 01 23; with
		// 8-bit register numbers the message starts at addr + 1 and sends just the low byte.
		u8 addr[2] = { (u8)(reg >> 8), (u8)reg };
		u8 buf[4] = {};
		int rb = m->cfg.reg_bits > 8 ? 2 : 1;
		int vb = (m->cfg.val_bits + 7) / 8;
		struct i2c_msg msgs[2] = {
			{ m->client->addr, 0, (u16)rb, rb == 2 ? addr : addr + 1 },
			{ m->client->addr, I2C_M_RD, (u16)vb, buf },
		};
		// Both messages form one transfer, so the register number and the read that depends on it
		// are not split. The result is the number of messages done, and anything short of 2 is an
		// error.
		int ret = i2c_transfer(m->client->adapter, msgs, 2);
		if (ret < 0)
			return ret;
		if (ret != 2)
			return -EIO;
		unsigned int v = 0;
		for (int i = 0; i < vb; i++)
			v = (v << 8) | buf[i]; // big-endian values, as the chips send them
		*val = v;
		return 0;
	}
	case bus_kind::custom:
		return m->cfg.reg_read(m->context, reg, val);
	}
	return -EINVAL;
}

int bus_write(struct regmap *m, unsigned int reg, unsigned int val)
{
	switch (m->kind) {
	case bus_kind::mmio:
		switch (m->cfg.val_bits) {
		case 8: writeb(val, m->regs + reg); break;
		case 16: writew(val, m->regs + reg); break;
		default: writel(val, m->regs + reg); break;
		}
		return 0;
	case bus_kind::i2c: {
		// Room for the largest case that regmap_init_i2c admits: two register bytes and four value
		// bytes.
		u8 buf[6];
		int n = 0;
		if (m->cfg.reg_bits > 8)
			buf[n++] = (u8)(reg >> 8);
		buf[n++] = (u8)reg;
		int vb = (m->cfg.val_bits + 7) / 8;
		// Most significant byte first, mirroring bus_read: a 16-bit 0x1234 is sent as 12 34.
		for (int i = vb - 1; i >= 0; i--)
			buf[n++] = (u8)(val >> (8 * i));
		int ret = i2c_master_send(m->client, (const char *)buf, n);
		if (ret < 0)
			return ret;
		return ret == n ? 0 : -EIO;
	}
	case bus_kind::custom:
		return m->cfg.reg_write(m->context, reg, val);
	}
	return -EINVAL;
}

int do_read(struct regmap *m, unsigned int reg, unsigned int *val)
{
	int ret = check_reg(m, reg, false);
	if (ret)
		return ret;
	// The cache is tried before the cache_only test, so a known register can still be read while
	// the bus is off limits.
	if (!is_volatile(m, reg) && !m->cache_bypass) {
		auto it = m->cache.find(reg);
		if (it != m->cache.end()) {
			*val = it->second;
			return 0;
		}
	}
	if (m->cache_only)
		return -EBUSY;
	ret = bus_read(m, reg, val);
	if (ret)
		return ret;
	*val &= val_mask(m);
	if (!is_volatile(m, reg) && !m->cache_bypass && !alias_distance(m, reg))
		m->cache[reg] = *val;
	return 0;
}

// A write to an alias changes its base register: keep the cached copy in step.
void follow_alias(struct regmap *m, unsigned int reg, unsigned int val)
{
	unsigned int d = alias_distance(m, reg);
	auto it = m->cache.find(reg - d);
	if (!d || it == m->cache.end())
		return;
	// With 0xF00 cached, writing 0x030 to SET makes it 0xF30, and then writing 0xF00 to CLR leaves
	// 0x030.
	if (d == m->cfg.set_offset)
		it->second |= val;
	else if (d == m->cfg.clr_offset)
		it->second &= ~val;
	else
		m->cache.erase(it); // toggle or unknown alias: read the hardware next time
}

int do_write(struct regmap *m, unsigned int reg, unsigned int val)
{
	int ret = check_reg(m, reg, true);
	if (ret)
		return ret;
	val &= val_mask(m);
	bool alias = alias_distance(m, reg) != 0;
	bool keep = !alias && !is_volatile(m, reg) && !m->cache_bypass;
	if (m->cache_only) {
		// An alias, a volatile register or a bypassed write has no cached value that regcache_sync
		// could replay later, so it is refused.
		if (!keep || alias)
			return -EBUSY;
		m->cache[reg] = val;
		m->dirty[reg] = true;
		return 0;
	}
	// The bus comes first and the cache after it, so a failed write does not leave a value in the
	// cache that the device never took.
	ret = bus_write(m, reg, val);
	if (ret)
		return ret;
	if (keep)
		m->cache[reg] = val;
	follow_alias(m, reg, val);
	return 0;
}

struct regmap *make(struct device *dev, bus_kind kind, const struct regmap_config *config)
{
	if (!config)
		return (struct regmap *)ERR_PTR(-EINVAL);
	auto *m = new (std::nothrow) regmap{};
	if (!m)
		return (struct regmap *)ERR_PTR(-ENOMEM);
	m->dev = dev;
	m->cfg = *config;
	if (!m->cfg.reg_stride)
		m->cfg.reg_stride = 1;
	if (!m->cfg.val_bits)
		m->cfg.val_bits = 32;
	m->kind = kind;
	spin_lock_init(&m->spin);
	mutex_init(&m->mtx);
	// Defaults fill the cache without marking anything dirty: the first read of such a register is
	// answered from here, and a sync does not write it.
	for (unsigned int i = 0; i < config->num_reg_defaults && cached(m); i++)
		m->cache[config->reg_defaults[i].reg] = config->reg_defaults[i].def;
	return m;
}

void devm_regmap_release(struct device *dev, void *res)
{
	regmap_exit(*(struct regmap **)res);
}

// Ties a map to the device's lifetime. An error pointer passes straight through, and if the devres
// record cannot be allocated the map is freed, so the caller is left with nothing to release.
struct regmap *devm_wrap(struct device *dev, struct regmap *m)
{
	if (IS_ERR(m))
		return m;
	struct regmap **ptr = devres_alloc(devm_regmap_release, sizeof(*ptr), GFP_KERNEL);
	if (!ptr) {
		regmap_exit(m);
		return (struct regmap *)ERR_PTR(-ENOMEM);
	}
	*ptr = m;
	devres_add(dev, ptr);
	return m;
}

} // namespace

struct regmap *regmap_init(struct device *dev, const void *bus, void *bus_context,
			   const struct regmap_config *config)
{
	// Both accessors are required up front because bus_read and bus_write call them without
	// checking.
	if (bus || !config || !config->reg_read || !config->reg_write)
		return (struct regmap *)ERR_PTR(-EINVAL);
	struct regmap *m = make(dev, bus_kind::custom, config);
	if (!IS_ERR(m))
		m->context = bus_context;
	return m;
}

struct regmap *regmap_init_mmio(struct device *dev, void __iomem *regs, const struct regmap_config *config)
{
	if (!regs || !config)
		return (struct regmap *)ERR_PTR(-EINVAL);
	// Zero is let through, since make() turns it into 32.
	if (config->val_bits && config->val_bits != 8 && config->val_bits != 16 && config->val_bits != 32)
		return (struct regmap *)ERR_PTR(-EINVAL);
	struct regmap *m = make(dev, bus_kind::mmio, config);
	if (!IS_ERR(m))
		m->regs = regs;
	return m;
}

struct regmap *regmap_init_i2c(struct i2c_client *i2c, const struct regmap_config *config)
{
	// These limits match the fixed buffers in bus_read and bus_write.
	if (!i2c || !config || config->reg_bits > 16 || config->val_bits > 32)
		return (struct regmap *)ERR_PTR(-EINVAL);
	struct regmap *m = make(&i2c->dev, bus_kind::i2c, config);
	if (!IS_ERR(m))
		m->client = i2c;
	return m;
}

struct regmap *devm_regmap_init_mmio(struct device *dev, void __iomem *regs, const struct regmap_config *config)
{
	return devm_wrap(dev, regmap_init_mmio(dev, regs, config));
}

struct regmap *devm_regmap_init_i2c(struct i2c_client *i2c, const struct regmap_config *config)
{
	return devm_wrap(&i2c->dev, regmap_init_i2c(i2c, config));
}

// Frees the map alone. The register mapping, I2C client or context handed in at init remains the
// caller's to release.
void regmap_exit(struct regmap *map)
{
	delete map;
}

struct device *regmap_get_device(struct regmap *map) { return map->dev; }

int regmap_write(struct regmap *map, unsigned int reg, unsigned int val)
{
	map_lock l(map);
	return do_write(map, reg, val);
}

int regmap_read(struct regmap *map, unsigned int reg, unsigned int *val)
{
	map_lock l(map);
	return do_read(map, reg, val);
}

// Reads, computes and writes under one lock, so two updates through the same map cannot lose each
// other's bits. *change is set once the read has succeeded, before any write is tried.
int regmap_update_bits_check(struct regmap *map, unsigned int reg, unsigned int mask, unsigned int val,
			     bool *change)
{
	map_lock l(map);
	unsigned int cur;
	int ret = do_read(map, reg, &cur);
	if (ret)
		return ret;
	unsigned int nv = (cur & ~mask) | (val & mask);
	if (change)
		*change = nv != cur;
	if (nv == cur)
		return 0;
	// From 0xF00 with mask 0xFF0 and value 0x0A0, nv is 0x0A0, set is 0x0A0 and clr is 0xF00. Both
	// are nonzero, so neither alias will do and the full value is written.
	unsigned int set = nv & ~cur, clr = cur & ~nv;
	bool aliased = map->cfg.set_offset && map->cfg.clr_offset && !alias_distance(map, reg);
	// Under cache_only the plain path is taken, because do_write refuses aliases there.
	if (!map->cache_only && aliased && !clr) {
		ret = do_write(map, reg + map->cfg.set_offset, set);
		// follow_alias adjusts just an entry that is already cached; this also covers a register
		// that had none.
		if (!ret && cached(map) && !is_volatile(map, reg))
			map->cache[reg] = nv;
		return ret;
	}
	if (!map->cache_only && aliased && !set) {
		ret = do_write(map, reg + map->cfg.clr_offset, clr);
		if (!ret && cached(map) && !is_volatile(map, reg))
			map->cache[reg] = nv;
		return ret;
	}
	return do_write(map, reg, nv);
}

int regmap_update_bits(struct regmap *map, unsigned int reg, unsigned int mask, unsigned int val)
{
	return regmap_update_bits_check(map, reg, mask, val, NULL);
}

// val is an array of 1-, 2- or 4-byte elements according to val_bits, and element i comes from reg
// + i * reg_stride. The registers are read one by one under a single lock; on an error the
// elements before it are already filled in.
int regmap_bulk_read(struct regmap *map, unsigned int reg, void *val, size_t val_count)
{
	map_lock l(map);
	int bytes = (map->cfg.val_bits + 7) / 8;
	for (size_t i = 0; i < val_count; i++) {
		unsigned int v;
		int ret = do_read(map, reg + i * map->cfg.reg_stride, &v);
		if (ret)
			return ret;
		switch (bytes) {
		case 1: ((u8 *)val)[i] = (u8)v; break;
		case 2: ((u16 *)val)[i] = (u16)v; break;
		default: ((u32 *)val)[i] = v; break;
		}
	}
	return 0;
}

// Takes the same element layout as regmap_bulk_read. It stops at the first failure, and the
// registers before it stay written.
int regmap_bulk_write(struct regmap *map, unsigned int reg, const void *val, size_t val_count)
{
	map_lock l(map);
	int bytes = (map->cfg.val_bits + 7) / 8;
	for (size_t i = 0; i < val_count; i++) {
		unsigned int v;
		switch (bytes) {
		case 1: v = ((const u8 *)val)[i]; break;
		case 2: v = ((const u16 *)val)[i]; break;
		default: v = ((const u32 *)val)[i]; break;
		}
		int ret = do_write(map, reg + i * map->cfg.reg_stride, v);
		if (ret)
			return ret;
	}
	return 0;
}

// Turning this off does not write anything by itself; call regcache_sync afterwards to send the
// values collected meanwhile.
void regcache_cache_only(struct regmap *map, bool enable)
{
	map_lock l(map);
	map->cache_only = enable;
}

void regcache_cache_bypass(struct regmap *map, bool enable)
{
	map_lock l(map);
	map->cache_bypass = enable;
}

// For a device that has lost its register contents: the next regcache_sync writes back the whole
// cache.
void regcache_mark_dirty(struct regmap *map)
{
	map_lock l(map);
	for (auto &e : map->cache)
		map->dirty[e.first] = true;
}

// Writes dirty registers in ascending address order. A failed one stays dirty for the next call
// while the rest are still tried, and the last error is returned. Under cache_only it returns 0
// and keeps everything pending.
int regcache_sync(struct regmap *map)
{
	map_lock l(map);
	if (map->cache_only)
		return 0;
	int ret = 0;
	for (auto it = map->dirty.begin(); it != map->dirty.end();) {
		int r = bus_write(map, it->first, map->cache[it->first]);
		if (r) {
			ret = r;
			++it;
			continue;
		}
		it = map->dirty.erase(it);
	}
	return ret;
}
