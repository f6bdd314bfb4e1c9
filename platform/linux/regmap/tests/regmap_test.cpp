/*
 * Checks register maps against simulated hardware, comparing both the values returned and the
 * accesses that reach the device. The memory-mapped fixture puts a register block on the bus and
 * records writes, to show when an update uses a SET or CLR alias. The I2C fixture attaches a
 * register-file chip that counts its reads, which shows when the cache answered instead. The last
 * test loads a device tree and looks up one system controller in two ways, expecting the same map
 * both times.
 */
#include <gtest/gtest.h>
#include <linux/regmap.h>
#include <linux/mfd/syscon.h>
#include <linux/io.h>
#include <linux/i2c.h>
#include <linux/of.h>
#include <hw/bus.h>
#include <hw/i2c.h>
#include <hw/recorder.h>
#include <hw/regs.h>
#include <vboard/dt.h>
#include <vboard/i2c.h>

#include <vector>

using namespace vboard::hw;

namespace {

constexpr uint32_t BASE = 0x02300000;
// CTRL starts at 0x00000F00, and the expected writes and results in the update test are worked out
// from that value.
constexpr reg blk_regs[] = {
	{0x00, "CTRL", 0x00000F00, 0xFFFFFFFF, 0, 0, true},
	{0x10, "PLAIN", 0x12345678},
};

struct blk : reg_block {
	blk() : reg_block("regmap-blk", blk_regs) {}
};

struct MmioMap : testing::Test {
	blk m;
	struct regmap *map = nullptr;
	void SetUp() override
	{
		ASSERT_TRUE(attach(BASE, 0x1000, m));
		struct regmap_config cfg = {};
		cfg.reg_bits = 32;
		cfg.val_bits = 32;
		cfg.reg_stride = 4;
		cfg.set_offset = 4;
		cfg.clr_offset = 8;
		map = regmap_init_mmio(NULL, ioremap(BASE, 0x1000), &cfg);
		ASSERT_FALSE(IS_ERR(map));
	}
	void TearDown() override { regmap_exit(map); }
};

} // namespace

// A change that only sets or only clears bits goes through the alias, so a concurrent user
// of the other bits is not overwritten; a mixed change is one plain write of the result.
TEST_F(MmioMap, UpdateBitsUsesTheAliasForPureSetsAndClears)
{
	// In the first case 0xF00 becomes 0xF30: bits 0x30 are set and none cleared, so a single write
	// of 0x30 to the address at +4 is expected.
	struct {
		unsigned mask, val;
		std::vector<bus_access> writes;
		uint32_t result;
	} cases[] = {
		{0x000000F0, 0x00000030, {W32(BASE + 4, 0x30)}, 0x00000F30},
		{0x00000F00, 0x00000000, {W32(BASE + 8, 0xF00)}, 0x00000000},
		{0x00000FF0, 0x000000A0, {W32(BASE, 0x000000A0)}, 0x000000A0}, // 0xF00 -> 0x0A0
		{0x00000F00, 0x00000F00, {}, 0x00000F00},                       // no change, no write
	};
	for (auto &c : cases) {
		// Every case starts from the reset value, and the recorder is made afterwards so that it
		// sees the accesses of this case alone.
		m.reset();
		recorder rec(BASE, 0x1000);
		EXPECT_EQ(regmap_update_bits(map, 0x00, c.mask, c.val), 0);
		EXPECT_EQ(rec.writes(), c.writes) << std::hex << c.mask << " " << c.val;
		EXPECT_EQ(m.peek(0x00), c.result);
	}
}

TEST_F(MmioMap, RefusesMisalignedRegisters)
{
	unsigned v;
	EXPECT_EQ(regmap_read(map, 0x10, &v), 0);
	EXPECT_EQ(v, 0x12345678u);
	// With a stride of 4, 0x12 leaves remainder 2 and 0x11 leaves 1; both are refused before the
	// bus is touched.
	EXPECT_EQ(regmap_read(map, 0x12, &v), -EINVAL);
	EXPECT_EQ(regmap_write(map, 0x11, 1), -EINVAL);
}

namespace {

struct toy_chip : i2c_regfile {
	toy_chip() : i2c_regfile("toy-chip") {}
	int reads = 0;

protected:
	bool read_reg(uint8_t reg, uint8_t &value) override
	{
		// Counted before the range check, so a refused read counts as well.
		reads++;
		value = regs_[reg];
		return reg < 0x80;
	}
};

struct I2cMap : testing::Test {
	i2c_bus bus;
	toy_chip c;
	struct i2c_adapter *adap = nullptr;
	struct i2c_client *client = nullptr;
	void SetUp() override
	{
		ASSERT_TRUE(bus.attach(0x08, c));
		adap = vboard::add_test_i2c_adapter(bus, nullptr, 3);
		ASSERT_NE(adap, nullptr);
		struct i2c_board_info info = {};
		strcpy(info.type, "toy");
		info.addr = 0x08;
		client = i2c_new_device(adap, &info);
		ASSERT_NE(client, nullptr);
	}
	// The caller must pass the result to regmap_exit. max_register matches the chip's readable
	// range, so 0x80 is turned down by the map with -EINVAL.
	struct regmap *make(enum regcache_type cache, bool (*vol)(struct ::device *, unsigned) = nullptr)
	{
		struct regmap_config cfg = {};
		cfg.reg_bits = 8;
		cfg.val_bits = 8;
		cfg.max_register = 0x7f;
		cfg.cache_type = cache;
		cfg.volatile_reg = vol;
		return regmap_init_i2c(client, &cfg);
	}
};

bool reg0_volatile(struct ::device *, unsigned reg) { return reg == 0; }

} // namespace

TEST_F(I2cMap, ClientIsNamedByAdapterAndAddress)
{
	// Adapter number 3, then the address 0x08 as four hex digits.
	EXPECT_STREQ(dev_name(&client->dev), "3-0008");
}

TEST_F(I2cMap, UncachedMapReadsTheChipEachTime)
{
	struct regmap *m = make(REGCACHE_NONE);
	c.poke(0x20, 0x5a);
	unsigned v = 0;
	EXPECT_EQ(regmap_read(m, 0x20, &v), 0);
	EXPECT_EQ(v, 0x5au);
	EXPECT_EQ(regmap_read(m, 0x20, &v), 0);
	EXPECT_EQ(c.reads, 2);
	EXPECT_EQ(regmap_write(m, 0x21, 0x33), 0);
	EXPECT_EQ(c.peek(0x21), 0x33);
	EXPECT_EQ(regmap_read(m, 0x80, &v), -EINVAL); // past max_register
	regmap_exit(m);
}

TEST_F(I2cMap, CacheServesReadsExceptVolatileRegisters)
{
	struct regmap *m = make(REGCACHE_RBTREE, reg0_volatile);
	c.poke(0x00, 1);
	c.poke(0x20, 0x5a);
	unsigned v = 0;
	regmap_read(m, 0x20, &v);
	regmap_read(m, 0x20, &v);
	regmap_read(m, 0x00, &v);
	regmap_read(m, 0x00, &v);
	// Register 0x20 costs one read, as its second is served from the cache; volatile register 0
	// costs two.
	EXPECT_EQ(c.reads, 3);
	EXPECT_EQ(regmap_update_bits(m, 0x20, 0xc0, 0x40), 0);
	EXPECT_EQ(c.peek(0x20), 0x5a);                      // bit 6 was set already: no write
	// Replaces the low four bits of the cached 0x5a with 5, giving 0x55.
	EXPECT_EQ(regmap_update_bits(m, 0x20, 0x0f, 0x05), 0);
	EXPECT_EQ(c.peek(0x20), 0x55);
	EXPECT_EQ(c.reads, 3);                              // read-modify-write from the cache
	regmap_exit(m);
}

TEST_F(I2cMap, CacheOnlyWritesReachTheChipAtSync)
{
	struct regmap *m = make(REGCACHE_RBTREE);
	regcache_cache_only(m, true);
	EXPECT_EQ(regmap_write(m, 0x30, 0x77), 0);
	EXPECT_EQ(c.peek(0x30), 0);
	regcache_cache_only(m, false);
	// The sync has to come after cache_only is switched off, as it writes nothing before that.
	EXPECT_EQ(regcache_sync(m), 0);
	EXPECT_EQ(c.peek(0x30), 0x77);
	regmap_exit(m);
}

TEST_F(I2cMap, MissingChipIsAnError)
{
	// Detached before the map is made: creating a map does not touch the chip, so the error shows
	// up at the first access.
	bus.detach(0x08);
	struct regmap *m = make(REGCACHE_NONE);
	unsigned v;
	EXPECT_LT(regmap_read(m, 0x01, &v), 0);
	EXPECT_LT(regmap_write(m, 0x01, 1), 0);
	regmap_exit(m);
}

// The shared ANATOP map knows the block's aliases; a syscon lookup gives one map per node.
TEST(Syscon, LookupsShareOneMapAndAnatopUsesAliases)
{
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>;
    anatop@2310000 { compatible = "dez,vav6u-anatop", "syscon"; reg = <0x02310000 0x1000>; };
    other@2320000 { compatible = "dez,other"; reg = <0x02320000 0x1000>; };
    user { ana = <&{/anatop@2310000}>; };
};)"), 0);
	blk m;
	ASSERT_TRUE(attach(0x02310000, 0x1000, m));
	struct regmap *a = syscon_regmap_lookup_by_compatible("dez,vav6u-anatop");
	ASSERT_FALSE(IS_ERR(a));
	EXPECT_EQ(syscon_regmap_lookup_by_phandle(of_find_node_by_path("/user"), "ana"), a);
	// The node exists but is not compatible with "syscon"; for "dez,none" there is no node at all.
	// Both give -ENODEV.
	EXPECT_EQ(PTR_ERR(syscon_regmap_lookup_by_compatible("dez,other")), -ENODEV);
	EXPECT_EQ(PTR_ERR(syscon_regmap_lookup_by_compatible("dez,none")), -ENODEV);
	recorder rec(0x02310000, 0x1000);
	regmap_update_bits(a, 0, 1, 1);
	// Bit 0 was clear, so this is a pure set and appears as a write of 1 at +4.
	EXPECT_EQ(rec.writes(), std::vector<bus_access>{W32(0x02310004, 1)});
}
