// The GIC model as the CPU sees it through its registers: priorities, masking, banking per
// CPU, software interrupts, level and edge lines.
#include <gtest/gtest.h>

#include <hw/bus.h>
#include <hw/gic.h>
#include <vboard/log.h>

#include <atomic>

namespace {

using vboard::hw::gic;

// A GIC of its own at free addresses, accessed as CPU `cpu` makes the accesses.
class GicModel : public testing::Test {
protected:
	// Base addresses of the distributor and the CPU interface; every register offset in these
	// tests is added to one of them.
	static constexpr uint32_t D = 0x30001000, C = 0x30000100;
	gic g;
	// Tests assign this to choose which CPU's banked registers the next access reaches.
	std::atomic<unsigned> cpu{0};

	void SetUp() override
	{
		ASSERT_TRUE(g.attach(D, C));
		// The callback reads cpu at every access, so a plain "cpu = 2" in a test takes effect at
		// once.
		g.set_cpu_of_access([this] { return cpu.load(); });
	}
	uint32_t rd(uint32_t a) { return vboard::hw::bus_read(a, 4); }
	void wr(uint32_t a, uint32_t v) { vboard::hw::bus_write(a, v, 4); }
	void wrb(uint32_t a, uint8_t v) { vboard::hw::bus_write(a, v, 1); }

	// Distributor and this CPU's interface on, everything below 0xF0 let through.
	void enable_cpu()
	{
		wr(D + 0x000, 1);
		wr(C + 0x00, 1);
		wr(C + 0x04, 0xF0);
	}
	// Enables, ranks and aims one interrupt. For id 40 the enable bit is bit 8 of the word at
	// 0x104, while priority and targets are single bytes at 0x428 and 0x828. Byte writes leave the
	// three neighbours in the same word alone. Bit n of targets stands for CPU n.
	void enable_spi(unsigned id, uint8_t prio, uint8_t targets = 1)
	{
		wr(D + 0x100 + 4 * (id / 32), 1u << (id % 32));
		wrb(D + 0x400 + id, prio);
		wrb(D + 0x800 + id, targets);
	}
	// This read has a side effect: it makes the returned interrupt active. 1023 means there was
	// nothing to take.
	uint32_t ack() { return rd(C + 0x0C); }
	void eoi(uint32_t v) { wr(C + 0x10, v); }
};

} // namespace

TEST_F(GicModel, ReportsItsSizeAndResetState)
{
	// The low five bits hold 4, giving 32 * (4 + 1) = 160 interrupts; the next three hold 3,
	// giving 3 + 1 = 4 CPUs.
	EXPECT_EQ(rd(D + 0x004), 0x64u) << "160 interrupts, 4 CPUs";
	EXPECT_EQ(rd(D + 0x100), 0x0000FFFFu) << "SGIs always enabled";
	EXPECT_EQ(rd(D + 0xC00), 0xAAAAAAAAu) << "SGIs are edge-triggered";
	EXPECT_EQ(rd(D + 0x800) & 0xFF, 0x01u) << "banked targets read as the CPU's own bit";
	cpu = 2;
	EXPECT_EQ(rd(D + 0x800) & 0xFF, 0x04u);
	EXPECT_EQ(ack(), 1023u) << "interface off";
	EXPECT_EQ(rd(C + 0x14), 0xFFu) << "idle running priority";
}

// A lower number is a higher priority, so 41 at 0x80 goes before 40 at 0xA0 although 40 was raised
// first.
TEST_F(GicModel, HigherPriorityFirstNoPreemptionByLowerAndLevelReassertsAfterEoi)
{
	enable_cpu();
	enable_spi(40, 0xA0);
	enable_spi(41, 0x80);
	g.raise_line(40);
	g.raise_line(41);
	EXPECT_TRUE(g.irq_asserted(0));
	EXPECT_EQ(ack(), 41u);
	EXPECT_EQ(rd(C + 0x14), 0x80u);
	EXPECT_FALSE(g.irq_asserted(0)) << "a lower priority must not preempt the running one";
	EXPECT_EQ(ack(), 1023u);
	// Interrupt 41 is bit 41 - 32 = 9 of the second active word.
	EXPECT_EQ(rd(D + 0x300 + 4) & (1u << 9), 1u << 9) << "41 active";
	g.lower_line(41);
	eoi(41);
	EXPECT_TRUE(g.irq_asserted(0));
	EXPECT_EQ(ack(), 40u);
	eoi(40);
	EXPECT_TRUE(g.irq_asserted(0)) << "a level line still high is pending again after EOI";
	g.lower_line(40);
	EXPECT_FALSE(g.irq_asserted(0));
	EXPECT_EQ(ack(), 1023u);
}

// Each row changes one condition from the first, delivered row. The priority must be strictly
// below the mask, so 0xF0 against 0xF0 is held back. Every row takes a fresh ID, 60 to 64, which
// also crosses from one 32-bit register word to the next.
TEST_F(GicModel, MaskTargetsEnablesAndConfigurationGateDelivery)
{
	struct row {
		const char *what;
		uint8_t prio, pmr, targets;
		bool enable, delivered;
	} rows[] = {
		{"below the mask", 0xA0, 0xF0, 1, true, true},
		{"equal to the mask", 0xF0, 0xF0, 1, true, false},
		{"aimed at another CPU", 0xA0, 0xF0, 2, true, false},
		{"aimed at no CPU", 0xA0, 0xF0, 0, true, false},
		{"disabled", 0xA0, 0xF0, 1, false, false},
	};
	unsigned id = 60;
	for (const row &r : rows) {
		SCOPED_TRACE(r.what);
		enable_cpu();
		// Must follow enable_cpu(), which sets the mask to 0xF0 itself.
		wr(C + 0x04, r.pmr);
		enable_spi(id, r.prio, r.targets);
		// enable_spi() has already enabled the line, so the disabled row has to switch it off
		// again through the clear register.
		if (!r.enable)
			wr(D + 0x180 + 4 * (id / 32), 1u << (id % 32));
		g.pulse_line(id);
		EXPECT_EQ(g.irq_asserted(0), r.delivered);
		uint32_t v = ack();
		EXPECT_EQ(v, r.delivered ? id : 1023u);
		if (v == id)
			eoi(v);
		wr(D + 0x280 + 4 * (id / 32), 1u << (id % 32)); // clear what is left pending
		id++;
	}
}

TEST_F(GicModel, EdgeLineLatchesOneEventPerRisingEdge)
{
	enable_cpu();
	enable_spi(70, 0xA0);
	// Two configuration bits per interrupt: 70 / 16 = 4 selects the word at 0xC10, and 70 % 16 = 6
	// puts the value 2 at bit 12.
	wr(D + 0xC00 + 4 * (70 / 16), 2u << (2 * (70 % 16))); // edge
	g.raise_line(70);
	g.raise_line(70); // still high: no new edge
	EXPECT_EQ(ack(), 70u);
	eoi(70);
	EXPECT_EQ(ack(), 1023u);
	g.lower_line(70);
	g.raise_line(70);
	EXPECT_EQ(ack(), 70u);
	g.lower_line(70);
	g.raise_line(70); // while active: pending again, taken after EOI
	eoi(70);
	EXPECT_EQ(ack(), 70u);
	eoi(70);
}

TEST_F(GicModel, SoftwareInterruptGoesToTheListedCpusWithItsSource)
{
	// The CPU interface is banked, so each CPU has to switch on its own.
	for (unsigned c = 0; c < 4; c++) {
		cpu = c;
		enable_cpu();
	}
	cpu = 0;
	// The target list sits at bit 16: 0x6 has bits 1 and 2 set. The low bits carry the interrupt
	// ID, 5.
	wr(D + 0xF00, (0x6u << 16) | 5); // to CPUs 1 and 2
	EXPECT_FALSE(g.irq_asserted(0));
	EXPECT_TRUE(g.irq_asserted(1));
	EXPECT_TRUE(g.irq_asserted(2));
	cpu = 1;
	EXPECT_EQ(ack(), 5u | (0u << 10));
	eoi(5);
	cpu = 3;
	wr(D + 0xF00, (1u << 24) | 9); // all but self, from CPU 3
	EXPECT_FALSE(g.irq_asserted(3));
	// CPU 1 has finished its interrupt 5, but CPU 2 has its own pending copy and must still see
	// it.
	cpu = 2;
	EXPECT_EQ(ack(), 5u) << "lower ID first at equal priority";
	eoi(5);
	// The acknowledged value holds the sending CPU from bit 10 up: 9 + 3 * 1024 = 3081.
	EXPECT_EQ(ack(), 9u | (3u << 10));
	eoi(9);
	cpu = 0;
	EXPECT_EQ(ack(), 9u | (3u << 10));
}

// The pending bit is set from CPU 0, while the interrupt is aimed at CPU 1 by target byte 2. Only
// the listener connected for CPU 1 is counted, and it must have run by the time the register write
// returns.
TEST_F(GicModel, PendingSetWriteRaisesAnSpiAndTheListenerHearsIt)
{
	std::atomic<int> heard{0};
	g.connect_cpu(1, [&] { heard++; });
	cpu = 1;
	enable_cpu();
	enable_spi(139, 0xA0, 2);
	cpu = 0;
	// 139 / 32 = 4 and 139 % 32 = 11, so this sets bit 11 of the word at 0x210.
	wr(D + 0x200 + 4 * (139 / 32), 1u << (139 % 32));
	EXPECT_EQ(heard, 1);
	EXPECT_TRUE(g.is_pending(139));
	cpu = 1;
	EXPECT_EQ(ack(), 139u);
	eoi(139);
	EXPECT_FALSE(g.is_pending(139));
}

TEST_F(GicModel, BadAccessesAreLogged)
{
	rd(D + 0xE00);
	// The offset is a valid one, read correctly in 32 bits by the reset test; here only the width
	// is wrong.
	vboard::hw::bus_read(D + 0x004, 1);
	eoi(77); // not active
	EXPECT_TRUE(vboard::log_contains("gic-dist: 32-bit read at bad offset 0xe00"));
	EXPECT_TRUE(vboard::log_contains("gic-dist: 8-bit read at bad offset 0x004"));
	EXPECT_TRUE(vboard::log_contains("end of interrupt 77 that is not active"));
}
