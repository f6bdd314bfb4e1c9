#pragma once
// Register maps: one register interface over memory-mapped blocks and I2C chips, with an
// optional register cache.
//
// Beyond the kernel's fields, a map may know that its block has SET and CLR aliases
// (regmap_config.set_offset / clr_offset, 0 = none): a write to an alias then keeps the
// cache of the base register right, and regmap_update_bits() of a change that only sets
// (or only clears) bits writes just those bits to the alias, so two users of a shared
// block cannot lose each other's updates. A change that both sets and clears bits is one
// plain write of the new value (two alias writes would pass through a wrong value).
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/err.h>

struct device;
struct i2c_client;
struct regmap;

enum regcache_type {
	REGCACHE_NONE,
	REGCACHE_RBTREE,
	REGCACHE_COMPRESSED,
	REGCACHE_FLAT,
};

struct reg_default {
	unsigned int reg;
	unsigned int def;
};

struct regmap_config {
	const char *name;

	int reg_bits;
	int reg_stride;
	int pad_bits;
	int val_bits;

	bool (*writeable_reg)(struct device *dev, unsigned int reg);
	bool (*readable_reg)(struct device *dev, unsigned int reg);
	bool (*volatile_reg)(struct device *dev, unsigned int reg);
	bool (*precious_reg)(struct device *dev, unsigned int reg);

	// A bus of the caller's own (regmap_init with a NULL bus).
	int (*reg_read)(void *context, unsigned int reg, unsigned int *val);
	int (*reg_write)(void *context, unsigned int reg, unsigned int val);

	bool fast_io;

	unsigned int max_register;
	const struct reg_default *reg_defaults;
	unsigned int num_reg_defaults;
	enum regcache_type cache_type;

	// SET and CLR alias offsets of the block's registers (0: the block has none).
	unsigned int set_offset;
	unsigned int clr_offset;
};

// A map over a bus of the caller's own, through config->reg_read/reg_write.
struct regmap *regmap_init(struct device *dev, const void *bus, void *bus_context,
			   const struct regmap_config *config);
struct regmap *regmap_init_mmio(struct device *dev, void __iomem *regs, const struct regmap_config *config);
struct regmap *regmap_init_i2c(struct i2c_client *i2c, const struct regmap_config *config);
struct regmap *devm_regmap_init_mmio(struct device *dev, void __iomem *regs, const struct regmap_config *config);
struct regmap *devm_regmap_init_i2c(struct i2c_client *i2c, const struct regmap_config *config);
void regmap_exit(struct regmap *map);

struct device *regmap_get_device(struct regmap *map);

// 0 or a negative errno (-EIO from the bus, -EINVAL for a register the map refuses).
int regmap_write(struct regmap *map, unsigned int reg, unsigned int val);
int regmap_read(struct regmap *map, unsigned int reg, unsigned int *val);
int regmap_update_bits(struct regmap *map, unsigned int reg, unsigned int mask, unsigned int val);
int regmap_update_bits_check(struct regmap *map, unsigned int reg, unsigned int mask, unsigned int val,
			     bool *change);
int regmap_bulk_read(struct regmap *map, unsigned int reg, void *val, size_t val_count);
int regmap_bulk_write(struct regmap *map, unsigned int reg, const void *val, size_t val_count);

// The cache.
void regcache_cache_only(struct regmap *map, bool enable);
void regcache_cache_bypass(struct regmap *map, bool enable);
void regcache_mark_dirty(struct regmap *map);
int regcache_sync(struct regmap *map);
