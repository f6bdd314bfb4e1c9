// Interrupt domains, a chained generic-chip bank behind the GIC, and device-tree mapping.
#include <gtest/gtest.h>

#include <linux/kernel.h>
#include <linux/interrupt.h>
#include <linux/irq.h>
#include <linux/irqdesc.h>
#include <linux/irqdomain.h>
#include <linux/irqchip.h>
#include <linux/irqchip/arm-gic.h>
#include <linux/irqchip/chained_irq.h>
#include <linux/of.h>
#include <linux/of_irq.h>
#include <linux/of_platform.h>
#include <linux/ioport.h>
#include <linux/io.h>
#include <hw/gic.h>
#include <hw/regs.h>
#include <vboard/dt.h>
#include <vboard/irq.h>
#include <vboard/log.h>
#include <vboard/sched.h>

#include <array>
#include <atomic>
#include <vector>

namespace {

using vboard::hw::gic;
constexpr uint64_t MS = 1000000;

// Nothing clears this record, so checks on its exact contents hold only in a process where no
// other test has filled it.
struct map_log {
	std::vector<std::pair<unsigned int, irq_hw_number_t>> mapped;
	std::vector<unsigned int> unmapped;
} dlog;

// Number 7 is turned down before anything is logged, so a refused number leaves no entry in
// dlog.mapped.
int log_map(struct irq_domain *d, unsigned int virq, irq_hw_number_t hw)
{
	if (hw == 7)
		return -EPERM; // reserved by the controller
	dlog.mapped.push_back({virq, hw});
	// A mapped number needs a chip and a flow handler before it can be used; the dummy chip
	// touches no hardware.
	irq_set_chip_and_handler(virq, &dummy_irq_chip, handle_simple_irq);
	return 0;
}
void log_unmap(struct irq_domain *d, unsigned int virq) { dlog.unmapped.push_back(virq); }

// The two-cell translation takes the hardware number from the first cell and the trigger type from
// the second.
const struct irq_domain_ops log_ops = {
	.map = log_map,
	.unmap = log_unmap,
	.xlate = irq_domain_xlate_twocell,
};

} // namespace

TEST(IrqDomain, LegacyDomainMapsAFixedBlockAboveTheGic)
{
	vboard::set_task_name("main");
	gic_init(0, -1, ioremap(gic::dist_phys, gic::dist_size), ioremap(gic::cpu_phys, gic::cpu_size));
	// With -1 as the wanted number, any free block of 32 will do. The GIC is set up first so that
	// its own numbers are already taken.
	int base = irq_alloc_descs(-1, 0, 32, 0);
	ASSERT_GE(base, 160) << "numbers below the GIC's lines must not be handed out";
	// A legacy domain ties hardware number n to base + n and maps the whole block during this
	// call, so log_map runs 32 times here.
	struct irq_domain *d = irq_domain_add_legacy(NULL, 32, (unsigned)base, 0, &log_ops, NULL);
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(dlog.mapped.size(), 31u) << "every number but the refused one is mapped at once";
	EXPECT_EQ(irq_find_mapping(d, 5), (unsigned)base + 5);
	// Number 31 was mapped when the domain was added, so creating it again just returns the
	// existing number.
	EXPECT_EQ(irq_create_mapping(d, 31), (unsigned)base + 31);
	EXPECT_EQ(irq_find_mapping(d, 7), 0u);
	// The domain covers 0 to 31, so 32 is the first number outside it. Both lookup and creation
	// answer 0, which means no interrupt.
	EXPECT_EQ(irq_find_mapping(d, 32), 0u);
	EXPECT_EQ(irq_create_mapping(d, 40), 0u);
	EXPECT_EQ(irq_get_irq_data((unsigned)base + 5)->hwirq, 5u);

	int next = irq_alloc_descs(-1, 0, 32, 0);
	EXPECT_EQ(next, base + 32);
	// Here the wanted number is given exactly, so a taken one is an error and not a reason to
	// search further.
	EXPECT_EQ(irq_alloc_descs(base, base, 1, 0), -EEXIST);
}

TEST(IrqDomain, LinearDomainMapsOnFirstUseAndDisposes)
{
	// A linear domain only sets aside a table for hardware numbers 0 to 7; interrupt numbers are
	// assigned one by one as mappings are created.
	struct irq_domain *d = irq_domain_add_linear(NULL, 8, &log_ops, NULL);
	ASSERT_NE(d, nullptr);
	EXPECT_TRUE(dlog.mapped.empty());
	unsigned int v3 = irq_create_mapping(d, 3);
	ASSERT_NE(v3, 0u);
	EXPECT_EQ(irq_create_mapping(d, 3), v3) << "a second mapping must reuse the first";
	EXPECT_EQ(irq_find_mapping(d, 3), v3);
	// One entry after two create calls shows that the second never reached log_map.
	EXPECT_EQ(dlog.mapped, (std::vector<std::pair<unsigned, irq_hw_number_t>>{{v3, 3}}));
	EXPECT_EQ(irq_find_mapping(d, 4), 0u);
	// The next two calls both give 0 for different reasons: 8 lies outside the table, while 7 lies
	// inside it but log_map returns -EPERM.
	EXPECT_EQ(irq_create_mapping(d, 8), 0u) << "beyond the domain's size";
	EXPECT_EQ(irq_create_mapping(d, 7), 0u) << "refused by the controller";

	// A second live mapping is kept so that the checks after the disposal can show that only v3
	// went away.
	unsigned int v4 = irq_create_mapping(d, 4);
	EXPECT_NE(v4, v3);
	irq_dispose_mapping(v3);
	EXPECT_EQ(dlog.unmapped, std::vector<unsigned>{v3});
	EXPECT_EQ(irq_find_mapping(d, 3), 0u);
	EXPECT_EQ(irq_to_desc(v3), nullptr) << "the descriptor is freed with its mapping";
	EXPECT_EQ(irq_find_mapping(d, 4), v4);

	// This calls the translation directly with the cells a device-tree node would supply: hardware
	// number 2, falling edge.
	u32 pargs[2] = {2, IRQ_TYPE_EDGE_FALLING};
	unsigned int hw = 0, type = 0;
	unsigned long out;
	EXPECT_EQ(d->ops->xlate(d, NULL, pargs, 2, &out, &type), 0);
	hw = (unsigned)out;
	EXPECT_EQ(hw, 2u);
	EXPECT_EQ(type, (unsigned)IRQ_TYPE_EDGE_FALLING);
}

namespace {

// A GPIO-like bank for the demultiplexing test: status (write 1 to clear) and mask
// registers; its output line to the GIC is high while an unmasked status bit is set.
class bank_model : public vboard::hw::reg_block {
public:
	static constexpr uint32_t IMR = 0x14, ISR = 0x18;
	static constexpr std::array<vboard::hw::reg, 2> regs{{
		{IMR, "IMR", 0, 0xFFFFFFFF},
		{ISR, "ISR", 0, 0, 0xFFFFFFFF},
	}};
	explicit bank_model(unsigned int spi) : reg_block("test-bank", regs), spi_(spi) {}

	// Edges seen on the inputs.
	void inputs(uint32_t bits)
	{
		{
			// The lock is dropped at the end of this inner block because update_irq takes it
			// again.
			std::lock_guard g(lock_);
			r(ISR) |= bits;
		}
		update_irq();
	}

protected:
	// Acking a status bit and changing the mask can both alter the output, so any register write
	// recomputes the line.
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override { update_irq(); }

private:
	void update_irq()
	{
		bool high;
		{
			std::lock_guard g(lock_);
			high = r(ISR) & r(IMR);
		}
		vboard::board_gic().set_line(spi_, high);
	}
	unsigned int spi_;
};

struct bank {
	void __iomem *regs;
	struct irq_domain *domain;
};

// Flow handler of the parent line: it finds the bank through the handler data, reads which
// unmasked lines are pending, and runs each one's own interrupt through the domain.
void bank_demux(unsigned int irq, struct irq_desc *desc)
{
	struct bank *b = (struct bank *)irq_desc_get_handler_data(desc);
	struct irq_chip *chip = irq_desc_get_chip(desc);
	// Enter and exit must bracket the work: they do the masking, acking or end-of-interrupt that
	// the parent's chip needs before the line can be delivered again.
	chained_irq_enter(chip, desc);
	// The pending set is read once. An unmasked line that becomes active after this read is not in
	// it, but keeps the bank's output high.
	u32 pending = readl((char __iomem *)b->regs + bank_model::ISR) &
		      readl((char __iomem *)b->regs + bank_model::IMR);
	while (pending) {
		int n = fls(pending) - 1;
		generic_handle_irq(irq_find_mapping(b->domain, (irq_hw_number_t)n));
		pending &= ~(1u << n);
	}
	chained_irq_exit(chip, desc);
}

// The handler appends interrupt numbers as they are served, so the test can check the order as
// well as the count.
std::vector<int> served;
irqreturn_t line_handler(int irq, void *dev)
{
	served.push_back(irq);
	return IRQ_HANDLED;
}

} // namespace

TEST(IrqChained, GenericChipBankIsDemultiplexedFromItsGicLine)
{
	// The same 98 names the model's output line at the GIC and the Linux interrupt, because the
	// two numberings agree here.
	const unsigned int parent = 98;
	const uint32_t phys = 0x08000000;
	vboard::set_task_name("main");
	gic_init(0, -1, ioremap(gic::dist_phys, gic::dist_size), ioremap(gic::cpu_phys, gic::cpu_size));
	bank_model model(parent);
	ASSERT_TRUE(vboard::hw::attach(phys, 0x1000, model));

	// Static because the parent's handler data still points to it after the test body returns.
	static struct bank b;
	b.regs = ioremap(phys, 0x1000);
	int base = irq_alloc_descs(-1, 0, 32, 0);
	ASSERT_GE(base, 160);
	b.domain = irq_domain_add_legacy(NULL, 32, (unsigned)base, 0, &irq_domain_simple_ops, NULL);
	ASSERT_NE(b.domain, nullptr);
	// All lines are masked and old status is cleared, so the bank's output is low before a handler
	// is attached.
	writel(0, (char __iomem *)b.regs + bank_model::IMR);
	writel(0xffffffff, (char __iomem *)b.regs + bank_model::ISR);

	struct irq_chip_generic *gc = irq_alloc_generic_chip("test-bank", 1, (unsigned)base, b.regs, handle_level_irq);
	ASSERT_NE(gc, nullptr);
	struct irq_chip_type *ct = gc->chip_types;
	// A set bit in IMR enables a line, so masking clears the bit and unmasking sets it; acking
	// writes the bit to ISR, where a 1 clears it.
	ct->chip.irq_ack = irq_gc_ack_set_bit;
	ct->chip.irq_mask = irq_gc_mask_clr_bit;
	ct->chip.irq_unmask = irq_gc_mask_set_bit;
	ct->regs.ack = bank_model::ISR;
	ct->regs.mask = bank_model::IMR;
	// The first mask selects all 32 lines. Clearing IRQ_NOREQUEST is what lets request_irq succeed
	// on them below.
	irq_setup_generic_chip(gc, 0xffffffff, IRQ_GC_INIT_NESTED_LOCK, IRQ_NOREQUEST, 0);

	// Installing a chained handler also starts the line, and bank_demux needs the handler data set
	// just after it. The bank is still fully masked, so nothing can fire in between.
	irq_set_chained_handler(parent, bank_demux);
	irq_set_handler_data(parent, &b);
	EXPECT_EQ(request_irq(parent, line_handler, 0, "parent", NULL), -EINVAL)
		<< "a chained line is not requestable";
	EXPECT_TRUE(vboard::board_gic().is_enabled(parent));

	// Requesting a line starts it, which unmasks it through irq_gc_mask_set_bit; the two requests
	// leave 0xA0 in IMR.
	ASSERT_EQ(request_irq((unsigned)base + 5, line_handler, 0, "line5", NULL), 0);
	ASSERT_EQ(request_irq((unsigned)base + 7, line_handler, 0, "line7", NULL), 0);
	EXPECT_EQ(readl((char __iomem *)b.regs + bank_model::IMR), (1u << 5) | (1u << 7));

	model.inputs((1u << 5) | (1u << 7) | (1u << 9)); // line 9 is masked: nobody asked for it
	ASSERT_TRUE(vboard::run_until([] { return served.size() == 2; }, 100 * MS));
	// The extra time would let a repeated or unwanted delivery show up before the list is
	// compared.
	vboard::advance(10 * MS);
	EXPECT_EQ(served, (std::vector<int>{base + 7, base + 5})) << "lines are served from the highest";
	EXPECT_EQ(model.peek(bank_model::ISR), 1u << 9) << "handled lines must be acked";
	EXPECT_FALSE(vboard::board_gic().line_high(parent));
	EXPECT_EQ(readl((char __iomem *)b.regs + bank_model::IMR), (1u << 5) | (1u << 7))
		<< "handled lines must be unmasked again";

	// An edge on a disabled line has to be held, not lost: the count stays at 2 until enable_irq,
	// then reaches 3 with no new input.
	disable_irq(base + 5);
	model.inputs(1u << 5);
	vboard::advance(10 * MS);
	EXPECT_EQ(served.size(), 2u);
	enable_irq(base + 5);
	ASSERT_TRUE(vboard::run_until([] { return served.size() == 3; }, 100 * MS));
	EXPECT_EQ(served.back(), base + 5);
}

TEST(IrqChained, GenericChipWakeOnlyForLinesThatCanWake)
{
	int base = irq_alloc_descs(-1, 0, 32, 0);
	ASSERT_GE(base, NR_IRQS_LEGACY);
	// No register base is needed, because irq_gc_set_wake only keeps its state in gc.
	struct irq_chip_generic *gc = irq_alloc_generic_chip("wake-bank", 1, (unsigned)base, NULL, handle_level_irq);
	ASSERT_NE(gc, nullptr);
	gc->chip_types->chip.irq_set_wake = irq_gc_set_wake;
	gc->wake_enabled = 1u << 3;
	irq_setup_generic_chip(gc, 0xff, IRQ_GC_INIT_NESTED_LOCK, IRQ_NOREQUEST, 0);
	EXPECT_EQ(irq_set_irq_wake((unsigned)base + 3, 1), 0);
	EXPECT_EQ(gc->wake_active, 1u << 3);
	EXPECT_EQ(irq_set_irq_wake((unsigned)base + 4, 1), -EINVAL);
	EXPECT_EQ(irq_set_irq_wake((unsigned)base + 3, 0), 0);
	EXPECT_EQ(gc->wake_active, 0u);
	EXPECT_EQ(irq_get_chip_data((unsigned)base + 3), gc);
}

TEST(IrqOf, DeviceTreeInterruptsMapThroughTheGic)
{
	vboard::set_task_name("main");
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ {
	#address-cells = <1>;
	#size-cells = <1>;
	interrupt-parent = <&intc>;
	intc: interrupt-controller@00a01000 {
		compatible = "arm,cortex-a9-gic";
		#interrupt-cells = <3>;
		interrupt-controller;
		reg = <0x00a01000 0x1000>, <0x00a00100 0x100>;
	};
	soc {
		#address-cells = <1>;
		#size-cells = <1>;
		dev@1000 {
			reg = <0x1000 0x100>;
			interrupts = <0 8 4>, <0 9 1>;
			interrupt-names = "level", "edge";
		};
		nointr@2000 {
			reg = <0x2000 0x100>;
		};
	};
};
)"),
		  0)
		<< vboard::log_text();
	// The tree must be loaded first: irqchip_init finds the controller node in it and sets up the
	// GIC, so gic_init is not called here.
	irqchip_init();
	ASSERT_TRUE(vboard::irq_cpu_context_running(0));

	struct device_node *np = of_find_node_by_path("/soc/dev@1000");
	ASSERT_NE(np, nullptr);
	EXPECT_EQ(of_irq_count(np), 2);
	// In <0 8 4> the 0 means a shared peripheral interrupt, whose IDs start at 32, so 8 becomes
	// 40; the 4 means level high. Likewise <0 9 1> is 41, rising edge.
	EXPECT_EQ(irq_of_parse_and_map(np, 0), 40u) << "interrupt number == GIC ID";
	EXPECT_EQ(irq_get_trigger_type(40), (u32)IRQ_TYPE_LEVEL_HIGH);

	struct resource r;
	EXPECT_EQ(of_irq_to_resource(np, 1, &r), 41);
	EXPECT_EQ(r.start, 41u);
	EXPECT_EQ(r.end, 41u);
	EXPECT_EQ(r.flags, (unsigned long)(IORESOURCE_IRQ | IRQ_TYPE_EDGE_RISING));
	EXPECT_STREQ(r.name, "edge");
	EXPECT_TRUE(vboard::board_gic().is_edge(41)) << "the trigger type must reach the distributor";

	// The node lists two interrupts, so index 2 is one past the end and maps to 0.
	EXPECT_EQ(irq_of_parse_and_map(np, 2), 0u);

	// What platform devices made from the tree get.
	ASSERT_NE(of_platform_irq_resources, nullptr);
	struct resource res[2];
	// Without an array the call only counts, so a caller can size one for the second call.
	EXPECT_EQ(of_platform_irq_resources(np, NULL, 0), 2);
	EXPECT_EQ(of_platform_irq_resources(np, res, 2), 2);
	EXPECT_EQ(res[0].start, 40u);
	EXPECT_STREQ(res[0].name, "level");
	EXPECT_EQ(res[1].start, 41u);
	struct device_node *none = of_find_node_by_path("/soc/nointr@2000");
	ASSERT_NE(none, nullptr);
	EXPECT_EQ(of_irq_count(none), 0);
	EXPECT_EQ(irq_of_parse_and_map(none, 0), 0u);
}
