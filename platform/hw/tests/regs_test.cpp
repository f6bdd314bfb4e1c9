/*
 * Drives the register-model base, the bus and the recorders through a small toy device. Most tests
 * use a fixture that attaches a fresh toy at BASE and reaches it through bus_read and bus_write,
 * so a write passes the bus, the register table's masks and then the toy's overrides. Test-side
 * calls such as peek, poke and the hooks look behind the bus. Delayed self-clearing is checked by
 * advancing the board's clock by hand.
 */
#include <gtest/gtest.h>
#include <hw/bus.h>
#include <hw/recorder.h>
#include <hw/regs.h>
#include <vboard/clock.h>
#include <vboard/log.h>
#include <vboard/sched.h>

#include <vector>

using namespace vboard::hw;

namespace {

// A toy block in the shape of the SoC's: a control register with SET/CLR/TOG aliases whose
// bit 31 is a soft reset that clears itself, a status register with write-1-to-clear bits
// and a read-only version field, and a data register whose read pops a counter.
constexpr uint32_t CTRL = 0x00, STAT = 0x10, DATA = 0x20;
constexpr uint32_t CTRL_SFTRST = 1u << 31, CTRL_RUN = 1u << 0;
constexpr uint32_t STAT_DONE = 1u << 0, STAT_ERR = 1u << 1, STAT_VERSION = 0xAB000000;

// Bits 8 to 30 of CTRL are read-only. STAT has no plainly writable bit, so bus writes can only
// clear its two status bits.
constexpr reg toy_regs[] = {
	{CTRL, "CTRL", 0x00000000, 0x800000FF, 0, CTRL_SFTRST, true},
	{STAT, "STAT", STAT_VERSION, 0, STAT_DONE | STAT_ERR},
	{DATA, "DATA", 0, 0},
};

// Counts the side effects the base class triggers, so tests can tell a register's value from what
// the model was told.
class toy : public reg_block {
public:
	toy() : reg_block("toy", toy_regs) {}
	int resets_seen = 0;
	int reads = 0;
	std::vector<uint32_t> cleared;

	// Goes through poke because a bus write cannot set write-1-to-clear bits.
	void finish(uint32_t bits) { poke(STAT, peek(STAT) | bits); } // the block's work is done

protected:
	uint32_t read_reg(uint32_t offset, uint32_t value) override
	{
		switch (offset) {
		case DATA:
			return ++reads;
		default:
			return value;
		}
	}
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override
	{
		switch (offset) {
		case CTRL:
			// The reset bit is still set here even with no delay; the base clears it after this
			// call.
			if (value & CTRL_SFTRST)
				resets_seen++;
			break;
		}
	}
	void self_cleared(uint32_t offset, uint32_t bits) override { cleared.push_back(bits); }
};

constexpr uint32_t BASE = 0x02200000;

// The toy is new for each test, and its destructor takes it off the bus, so BASE is free again for
// the next one.
struct ToyBlock : testing::Test {
	toy m;
	void SetUp() override { ASSERT_TRUE(attach(BASE, 0x4000, m)); }
	uint32_t rd(uint32_t off) { return bus_read(BASE + off, 4); }
	void wr(uint32_t off, uint32_t v) { bus_write(BASE + off, v, 4); }
};

} // namespace

TEST_F(ToyBlock, SctAliasesSetClearAndToggleOnlyWritableBits)
{
	wr(CTRL, 0x0000FF0F); // bits 8..15 are read-only
	EXPECT_EQ(rd(CTRL), 0x0000000Fu);
	wr(CTRL + 4, 0x000000F0); // SET
	EXPECT_EQ(rd(CTRL), 0x000000FFu);
	// 0xFF without 0x81 leaves 0x7E.
	wr(CTRL + 8, 0x00000081); // CLR
	EXPECT_EQ(rd(CTRL), 0x0000007Eu);
	// Only the low byte is writable, so 0xFF03 toggles as 0x03: 0x7E becomes 0x7D.
	wr(CTRL + 0xC, 0x0000FF03); // TOG
	EXPECT_EQ(rd(CTRL), 0x0000007Du);
	// The aliases read back the register.
	EXPECT_EQ(rd(CTRL + 4), 0x0000007Du);
}

TEST_F(ToyBlock, WriteOneToClearBitsClearOnlyWhereOneIsWritten)
{
	m.finish(STAT_DONE | STAT_ERR);
	EXPECT_EQ(rd(STAT), STAT_VERSION | STAT_DONE | STAT_ERR);
	wr(STAT, 0); // writing 0 changes nothing, nor does writing the read-only field
	wr(STAT, 0x12000000);
	EXPECT_EQ(rd(STAT), STAT_VERSION | STAT_DONE | STAT_ERR);
	wr(STAT, STAT_ERR);
	EXPECT_EQ(rd(STAT), STAT_VERSION | STAT_DONE);
	// STAT has no aliases: +8 is no register.
	wr(STAT + 8, STAT_DONE);
	EXPECT_EQ(rd(STAT), STAT_VERSION | STAT_DONE);
}

TEST_F(ToyBlock, SelfClearingBitIsSeenByTheModelThenReadsZero)
{
	wr(CTRL, CTRL_SFTRST | CTRL_RUN);
	EXPECT_EQ(m.resets_seen, 1);
	// No delay is set, so the bit is gone by the time the write returns.
	EXPECT_EQ(rd(CTRL), CTRL_RUN);
	wr(CTRL + 4, CTRL_SFTRST); // through the SET alias too
	EXPECT_EQ(m.resets_seen, 2);
	EXPECT_EQ(rd(CTRL), CTRL_RUN);
}

TEST_F(ToyBlock, SelfClearingBitCanBeMadeToNeverClear)
{
	m.set_self_clear_delay(CTRL, CTRL_SFTRST, reg_block::never);
	wr(CTRL, CTRL_SFTRST);
	EXPECT_EQ(rd(CTRL), CTRL_SFTRST);
	EXPECT_EQ(m.resets_seen, 1);
}

TEST_F(ToyBlock, NarrowAccessesUseTheByteLanesOfTheRegister)
{
	wr(CTRL, 0x000000A5);
	EXPECT_EQ(bus_read(BASE + CTRL, 1), 0xA5u);
	// Offset 2 gives a shift of 16, so the read returns 0xAB00, the upper half of the word.
	EXPECT_EQ(bus_read(BASE + STAT + 2, 2), STAT_VERSION >> 16);
	bus_write(BASE + CTRL, 0x3C, 1);
	EXPECT_EQ(rd(CTRL), 0x0000003Cu);
	m.finish(STAT_DONE | STAT_ERR);
	// The lanes are 0x0000FF00, so the ones never reach bits 0 and 1.
	bus_write(BASE + STAT + 1, 0xFF, 1); // lane 1 holds no status bit
	EXPECT_EQ(rd(STAT) & 3, 3u);
}

TEST_F(ToyBlock, ReadSideEffectsRunPerRead)
{
	EXPECT_EQ(rd(DATA), 1u);
	EXPECT_EQ(rd(DATA), 2u);
}

TEST_F(ToyBlock, BadOffsetIsLoggedOnceAndReadsZero)
{
	vboard::log_clear();
	EXPECT_EQ(rd(0x100), 0u);
	EXPECT_EQ(rd(0x100), 0u);
	wr(0x104, 1);
	EXPECT_EQ(vboard::log_count("toy: read at bad offset 0x100"), 1);
	EXPECT_EQ(vboard::log_count("toy: write at bad offset 0x104"), 1);
}

TEST_F(ToyBlock, ResetRestoresResetValues)
{
	wr(CTRL, 0x7F);
	wr(STAT, STAT_DONE);
	// Wipes even the version field, which no bus write can do, so the reset has something to
	// restore.
	m.poke(STAT, 0);
	m.reset();
	EXPECT_EQ(rd(CTRL), 0u);
	EXPECT_EQ(rd(STAT), STAT_VERSION);
}

TEST_F(ToyBlock, HooksLetATestObserveWritesAndOverrideReads)
{
	std::vector<std::pair<uint32_t, uint32_t>> seen;
	m.set_write_hook([&](uint32_t off, uint32_t v) { seen.push_back({off, v}); });
	m.set_read_hook([](uint32_t off, uint32_t v) -> std::optional<uint32_t> {
		if (off == STAT)
			return v | STAT_ERR; // the outside world reports an error
		return std::nullopt;
	});
	wr(CTRL + 4, CTRL_RUN | CTRL_SFTRST);
	// The hook reports the register's offset, not the SET alias at +4, and the reset bit has
	// already cleared itself.
	EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{CTRL, CTRL_RUN}}));
	EXPECT_EQ(rd(STAT), STAT_VERSION | STAT_ERR);
	// The read hook changes what a read returns, not the stored value.
	EXPECT_EQ(m.peek(STAT), STAT_VERSION);
}

TEST(Bus, UnhandledAccessIsLoggedOncePerAddressAndReadsZero)
{
	vboard::log_clear();
	EXPECT_EQ(bus_read(0x03000000, 4), 0u);
	EXPECT_EQ(bus_read(0x03000000, 4), 0u);
	bus_write(0x03000000, 5, 4);
	bus_write(0x03000004, 5, 4);
	// Reads and writes at one address are logged separately, each once.
	EXPECT_EQ(vboard::log_count("unhandled read at physical 0x03000000"), 1);
	EXPECT_EQ(vboard::log_count("unhandled write at physical 0x03000000"), 1);
	EXPECT_EQ(vboard::log_count("unhandled write at physical 0x03000004"), 1);
}

TEST(Bus, OverlappingAttachIsRefusedAndSmallBlocksShareAPage)
{
	toy a, b, c;
	ASSERT_TRUE(attach(0x00A00000, 0x100, a));
	ASSERT_TRUE(attach(0x00A00100, 0x100, b)); // same 4 KiB page
	// 0x00A000F0 to 0x00A001EF would cut into both a and b.
	EXPECT_FALSE(attach(0x00A000F0, 0x100, c));
	EXPECT_EQ(find(0x00A00010).dev, &a);
	EXPECT_EQ(find(0x00A00110).dev, &b);
	EXPECT_EQ(find(0x00A00210).dev, nullptr);
	detach(a);
	EXPECT_EQ(find(0x00A00010).dev, nullptr);
	EXPECT_EQ(find(0x00A00110).dev, &b);
	// Detaching a frees its range, so the refused toy now fits.
	EXPECT_TRUE(attach(0x00A00000, 0x100, c));
}

TEST(Bus, ADestroyedModelLeavesTheBus)
{
	{
		// The inner scope ends the toy's life without an explicit detach; the base destructor has
		// to do it.
		toy t;
		ASSERT_TRUE(attach(0x02300000, 0x4000, t));
		EXPECT_EQ(find(0x02300000).dev, &t);
	}
	EXPECT_EQ(find(0x02300000).dev, nullptr);
}

TEST_F(ToyBlock, RecorderSeesAccessesInOrderInsideItsRange)
{
	recorder all;
	recorder stat_only(BASE + STAT, 4);
	wr(CTRL, 1);
	rd(STAT);
	// No device answers here, yet the access is still recorded, with its width of 2.
	bus_write(0x03000000, 7, 2);
	EXPECT_EQ(all.accesses(), (std::vector<bus_access>{W32(BASE + CTRL, 1), R32(BASE + STAT, STAT_VERSION),
							{true, 2, 0x03000000, 7}}));
	EXPECT_EQ(all.writes().size(), 2u);
	EXPECT_EQ(stat_only.accesses(), (std::vector<bus_access>{R32(BASE + STAT, STAT_VERSION)}));
}

// Needs the board's clock.
TEST_F(ToyBlock, DelayedSelfClearingBitClearsAfterBoardTime)
{
	m.set_self_clear_delay(CTRL, CTRL_SFTRST, 1000000); // 1 ms
	uint64_t t0 = vboard::now_ns();
	wr(CTRL, CTRL_SFTRST);
	EXPECT_EQ(rd(CTRL), CTRL_SFTRST);
	vboard::advance(500000);
	EXPECT_EQ(rd(CTRL), CTRL_SFTRST);
	// 0.5 ms plus 0.6 ms passes the 1 ms delay, while the check before it fell short.
	vboard::advance(600000);
	EXPECT_EQ(rd(CTRL), 0u);
	EXPECT_EQ(m.cleared, std::vector<uint32_t>{CTRL_SFTRST});
	EXPECT_GE(vboard::now_ns() - t0, 1000000u);
}

TEST_F(ToyBlock, ResetDropsAPendingSelfClear)
{
	m.set_self_clear_delay(CTRL, CTRL_SFTRST, 1000000);
	wr(CTRL, CTRL_SFTRST);
	m.reset();
	// Well past the 1 ms delay: had the event survived the reset, cleared could hold an entry.
	vboard::advance(2000000);
	EXPECT_TRUE(m.cleared.empty());
}
