// Device-tree queries on the real board DTBs answer as the board's .dts files say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vboard/dt.h>
#include <vboard/log.h>

#include <linux/of.h>
#include <linux/io.h>
#include <linux/of_address.h>
#include <linux/of_fdt.h>
#include <linux/of_net.h>

namespace {

// These tests check the device-tree API against the trees of two board variants, which vboard
// loads by name. A table of expected values runs the BoardDt tests once for each variant, while
// QuadDt loads only the quad board for queries that need no comparison between them. The
// BoardDtLoad tests load for themselves, because loading, its options and its failures are what
// they check. A second load is refused while a tree is present, so each test has to start with
// none loaded.
struct board_case {
	const char *board;
	const char *compat;       // board compatible
	const char *soc;          // SoC compatible
	const char *other_soc;    // the other variant's SoC compatible
	const char *model;
	const char *iomuxc;
	int cpus;
	u32 ocram_size;
	std::vector<u32> opps;    // operating-points, kHz/uV pairs
};

// The first string is both the name given to the loader and the key from which the test suffix is
// chosen, so renaming a board here also affects the suffix lambda below.
const board_case boards[] = {
	{"tessa410", "quilmar,vav6u-tessa410", "dez,vav6u", "dez,imx6dl", "Quilmar Tessa-410 (i.MX6 Quad)",
	 "dez,vav6u-iomuxc", 4, 0x40000,
	 {1200000, 1275000, 996000, 1250000, 852000, 1250000, 792000, 1150000, 396000, 975000}},
	{"tessa410-dl", "quilmar,imx6dl-tessa410", "dez,imx6dl", "dez,vav6u", "Quilmar Tessa-410 (i.MX6 DualLite)",
	 "dez,imx6dl-iomuxc", 2, 0x20000, {996000, 1250000, 792000, 1175000, 396000, 1150000}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// board_case. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const board_case &b, std::ostream *os) { *os << b.board; }

class BoardDt : public testing::TestWithParam<board_case> {
protected:
	// A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can assume a
	// loaded tree.
	void SetUp() override { ASSERT_EQ(vboard::dt_load_board(GetParam().board), 0) << vboard::log_text(); }
};

// A fixture on the Quad board only, for queries that are the same on both.
class QuadDt : public testing::Test {
protected:
	void SetUp() override { ASSERT_EQ(vboard::dt_load_board("tessa410"), 0) << vboard::log_text(); }

	// ASSERT_ macros need a void function, so a miss is recorded as a non-fatal failure and the
	// null pointer still reaches the caller.
	static struct device_node *node(const char *path)
	{
		struct device_node *np = of_find_node_by_path(path);
		EXPECT_NE(np, nullptr) << path;
		return np;
	}
};

// Lets a lookup that may fail be compared as text without dereferencing null.
std::string name_of(struct device_node *np) { return np ? np->full_name : "<none>"; }

} // namespace

TEST_P(BoardDt, RootIdentifiesBoardAndSoc)
{
	const board_case &b = GetParam();
	EXPECT_TRUE(of_machine_is_compatible(b.compat));
	EXPECT_TRUE(of_machine_is_compatible(b.soc));
	EXPECT_FALSE(of_machine_is_compatible(b.other_soc));
	// The board entry is the more specific one.
	EXPECT_GT(of_machine_is_compatible(b.compat), of_machine_is_compatible(b.soc));

	const char *model = nullptr;
	struct device_node *root = of_find_node_by_path("/");
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(of_property_read_string(root, "model", &model), 0);
	EXPECT_STREQ(model, b.model);
	EXPECT_STREQ(of_flat_dt_get_machine_name(), b.model);

	// Machine selection on the flat tree: the SoC compatible is the root's second entry.
	const char *const dt_compat[] = {"dez,imx6dl", "dez,vav6u", NULL};
	// The result is a position in the root's list, not in dt_compat. On the quad board the first
	// table entry scores 0 and the second scores 2; on the DualLite it is the other way round.
	// Unlike of_machine_is_compatible above, a smaller score is better here.
	EXPECT_EQ(of_flat_dt_match(of_get_flat_dt_root(), dt_compat), 2);
	const char *const none[] = {"dez,imx6sl", NULL};
	EXPECT_EQ(of_flat_dt_match(of_get_flat_dt_root(), none), 0);
}

TEST_P(BoardDt, CpusCarryTheVariantsOperatingPoints)
{
	const board_case &b = GetParam();
	struct device_node *np;
	int n = 0;
	for_each_node_by_type(np, "cpu")
		n++;
	EXPECT_EQ(n, b.cpus);

	struct device_node *cpu0 = of_get_cpu_node(0, NULL);
	ASSERT_NE(cpu0, nullptr);
	EXPECT_STREQ(cpu0->full_name, "/cpus/cpu@0");
	// CPU numbers start at 0, so the count itself is the first number without a node.
	EXPECT_EQ(of_get_cpu_node(b.cpus, NULL), nullptr);

	// The count is in cells, not pairs: five operating points on the quad board make 10. It is
	// fatal because the read below takes its array size from the table.
	ASSERT_EQ(of_property_count_u32_elems(cpu0, "operating-points"), (int)b.opps.size());
	std::vector<u32> opps(b.opps.size());
	ASSERT_EQ(of_property_read_u32_array(cpu0, "operating-points", opps.data(), opps.size()), 0);
	EXPECT_EQ(opps, b.opps);
	EXPECT_EQ(of_property_count_u32_elems(cpu0, "dez,soc-operating-points"), (int)b.opps.size());

	u32 latency = 0;
	EXPECT_EQ(of_property_read_u32(cpu0, "clock-latency", &latency), 0);
	EXPECT_EQ(latency, 61036u);
}

TEST_P(BoardDt, VariantBlocksDiffer)
{
	const board_case &b = GetParam();
	// The compatible string differs between the variants but the node path does not, so this shows
	// that the right SoC description was built in.
	struct device_node *iomuxc = of_find_compatible_node(NULL, NULL, b.iomuxc);
	ASSERT_NE(iomuxc, nullptr);
	EXPECT_STREQ(iomuxc->full_name, "/soc/aips-bus@02000000/iomuxc@020e0000");

	struct resource r;
	struct device_node *ocram = of_find_compatible_node(NULL, NULL, "mmio-sram");
	ASSERT_EQ(of_address_to_resource(ocram, 0, &r), 0);
	EXPECT_EQ(r.start, 0x00900000u);
	// The resource's end is inclusive and resource_size adds the one back: 0x40000 bytes from
	// 0x00900000 end at 0x0093ffff on the quad board.
	EXPECT_EQ(resource_size(&r), b.ocram_size);

	// One DDR-change parking interrupt per CPU (three cells each).
	struct device_node *busfreq = of_find_compatible_node(NULL, NULL, "dez,imx6_busfreq");
	ASSERT_NE(busfreq, nullptr);
	// That makes 12 cells on the quad board and 6 on the DualLite.
	EXPECT_EQ(of_property_count_u32_elems(busfreq, "interrupts"), 3 * b.cpus);
}

TEST_P(BoardDt, MemoryStartsAtTheDramBase)
{
	struct of_memory_bank banks[OF_MAX_MEMORY_BANKS];
	// The banks come from the scan of the flat blob, not from the unflattened tree. This is fatal
	// because banks[0] is uninitialised unless a bank was copied.
	ASSERT_EQ(of_get_memory_banks(banks, OF_MAX_MEMORY_BANKS), 1);
	EXPECT_EQ(banks[0].base, 0x10000000u);
	EXPECT_EQ(banks[0].size, 0x40000000u);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardDt, testing::ValuesIn(boards),
			 [](const testing::TestParamInfo<board_case> &info) {
				 // GoogleTest allows only letters, digits and underscores in the suffix, so
				 // "tessa410-dl" cannot be used as it stands.
				 return std::string(info.param.board) == "tessa410" ? "Quad" : "DualLite";
			 });

TEST_F(QuadDt, SubsystemOneBlocksAreFoundByCompatibleAtTheirAddresses)
{
	struct {
		const char *compat;
		const char *path;
		u32 start, size;
	} const cases[] = {
		{"dez,vav6u-ccm", "/soc/aips-bus@02000000/ccm@020c4000", 0x020c4000, 0x4000},
		{"dez,vav6u-anatop", "/soc/aips-bus@02000000/anatop@020c8000", 0x020c8000, 0x1000},
		{"dez,imx51-src", "/soc/aips-bus@02000000/src@020d8000", 0x020d8000, 0x4000},
		{"dez,vav6u-gpc", "/soc/aips-bus@02000000/gpc@020dc000", 0x020dc000, 0x4000},
		{"dez,vav6u-iomuxc-gpr", "/soc/aips-bus@02000000/iomuxc-gpr@020e0000", 0x020e0000, 0x38},
		{"dez,vav6u-gpt", "/soc/aips-bus@02000000/gpt@02098000", 0x02098000, 0x4000},
		{"dez,vav6u-ocotp", "/soc/aips-bus@02100000/ocotp@021bc000", 0x021bc000, 0x4000},
		{"dez,vav6u-mmdc-combine", "/soc/aips-bus@02100000/mmdc-combine@021b0000", 0x021b0000, 0x8000},
		{"dez,vav6u-mmdc", "/soc/aips-bus@02100000/mmdc@021b0000", 0x021b0000, 0x4000},
		{"arm,cortex-a9-gic", "/soc/interrupt-controller@00a01000", 0x00a01000, 0x1000},
		{"arm,pl310-cache", "/soc/l2-cache@00a02000", 0x00a02000, 0x1000},
		{"dez,imx21-wdt", "/soc/aips-bus@02000000/wdog@020bc000", 0x020bc000, 0x4000},
		{"dez,vav6u-fec", "/soc/aips-bus@02100000/ethernet@02188000", 0x02188000, 0x4000},
		// Two buses deep: the SPBA inside AIPS-1.
		{"dez,imx21-uart", "/soc/aips-bus@02000000/spba-bus@02000000/serial@02020000", 0x02020000, 0x4000},
	};
	for (const auto &c : cases) {
		// Names the table row in each failure message. A failed ASSERT_ below still ends the whole
		// test, not just this row.
		SCOPED_TRACE(c.compat);
		struct device_node *np = of_find_compatible_node(NULL, NULL, c.compat);
		ASSERT_NE(np, nullptr);
		EXPECT_STREQ(np->full_name, c.path);
		// Compares node pointers, so both lookups must reach the same object. An address alone
		// would not tell: mmdc-combine and mmdc both start at 0x021b0000.
		EXPECT_EQ(of_find_node_by_path(c.path), np);

		struct resource r;
		ASSERT_EQ(of_address_to_resource(np, 0, &r), 0);
		EXPECT_EQ(r.start, c.start);
		EXPECT_EQ(resource_size(&r), c.size);
		// Tested for equality, so a further flag bit would fail as well.
		EXPECT_EQ(r.flags, (unsigned long)IORESOURCE_MEM);
	}

	// The GIC's second window is its CPU interface.
	struct device_node *gic = of_find_compatible_node(NULL, NULL, "arm,cortex-a9-gic");
	struct resource r;
	// The second window starts below the first, at 0x00a00100 against 0x00a01000, so windows keep
	// the order of "reg" and are not sorted by address. Its inclusive end gives 0x100 bytes.
	ASSERT_EQ(of_address_to_resource(gic, 1, &r), 0);
	EXPECT_EQ(r.start, 0x00a00100u);
	EXPECT_EQ(r.end, 0x00a001ffu);
	EXPECT_EQ(of_address_to_resource(gic, 2, &r), -EINVAL);
	EXPECT_TRUE(of_property_read_bool(gic, "interrupt-controller"));
}

TEST_F(QuadDt, IomapMapsTheFirstWindowOnly)
{
	struct device_node *ocotp = of_find_compatible_node(NULL, NULL, "dez,vav6u-ocotp");
	void __iomem *base = of_iomap(ocotp, 0);
	EXPECT_NE(base, nullptr);
	iounmap(base);
	// An index without a window gives null, not window 0 again, so callers have to check the
	// pointer.
	EXPECT_EQ(of_iomap(ocotp, 1), nullptr);
	EXPECT_EQ(of_iomap(of_find_node_by_path("/cpus"), 0), nullptr);
}

TEST_F(QuadDt, AliasesNameNodesAndNumberThem)
{
	struct device_node *uart1 = of_find_compatible_node(NULL, NULL, "dez,imx21-uart");
	// A path without a leading slash starts with an alias name.
	EXPECT_EQ(of_find_node_by_path("serial0"), uart1);
	EXPECT_EQ(of_alias_get_id(uart1, "serial"), 0);
	// Ids belong to an alias stem: this node is number 0 as "serial" but has no number as "gpio".
	EXPECT_EQ(of_alias_get_id(uart1, "gpio"), -ENODEV);
	EXPECT_EQ(name_of(of_find_node_by_path("can0")), "/soc/aips-bus@02000000/can@02090000");

	struct device_node *np;
	int expect_id = 0;
	// The banks come in address order and gpio0..gpio6 name them in that order.
	for_each_compatible_node(np, NULL, "dez,imx35-gpio")
		EXPECT_EQ(of_alias_get_id(np, "gpio"), expect_id++) << np->full_name;
	// Guards against a loop that matched nothing. Seven banks numbered from 0 make 6 the highest
	// id, which the next check asks for.
	EXPECT_EQ(expect_id, 7);
	EXPECT_EQ(of_alias_get_highest_id("gpio"), 6);

	// /chosen's stdout is the first UART's path.
	const char *stdout_path = nullptr;
	ASSERT_NE(of_chosen, nullptr);
	ASSERT_EQ(of_property_read_string(of_chosen, "stdout-path", &stdout_path), 0);
	EXPECT_EQ(of_find_node_by_path(stdout_path), uart1);

	EXPECT_EQ(of_find_node_by_path("serial9"), nullptr);
	EXPECT_EQ(of_find_node_by_path("/soc/aips-bus"), nullptr); // unit address is part of the name
	EXPECT_EQ(of_find_node_by_path("/nonexistent"), nullptr);
	// A trailing slash does not change the node that is found.
	EXPECT_EQ(name_of(of_find_node_by_path("/soc/")), "/soc");
}

TEST_F(QuadDt, TreeLinksAndIteration)
{
	struct device_node *ccm = node("/soc/aips-bus@02000000/ccm@020c4000");
	struct device_node *aips1 = of_get_parent(ccm);
	EXPECT_EQ(name_of(aips1), "/soc/aips-bus@02000000");
	// The node's name has no unit address: "ccm@020c4000" becomes "ccm".
	EXPECT_STREQ(ccm->name, "ccm");
	// This is the placeholder text that new_node stores when there is no "device_type", not a null
	// pointer.
	EXPECT_STREQ(ccm->type, "<NULL>");

	struct device_node *anatop = of_find_compatible_node(NULL, NULL, "dez,vav6u-anatop");
	struct device_node *pu = of_get_child_by_name(anatop, "regulator-vddpu");
	ASSERT_NE(pu, nullptr);
	const char *name;
	EXPECT_EQ(of_property_read_string(pu, "regulator-name", &name), 0);
	EXPECT_STREQ(name, "vddpu");
	EXPECT_EQ(of_get_child_count(anatop), 6);

	// Available children skip the disabled ones (the CAN and second watchdog blocks).
	int all = of_get_child_count(aips1), available = of_get_available_child_count(aips1);
	EXPECT_EQ(all - available, 3);

	struct device_node *cpu;
	std::vector<std::string> names;
	for_each_node_by_name(cpu, "cpu")
		names.push_back(cpu->full_name);
	// Comparing whole vectors checks the order of iteration too. "/cpus" is absent because the
	// name has to match in full.
	EXPECT_EQ(names, (std::vector<std::string>{"/cpus/cpu@0", "/cpus/cpu@1", "/cpus/cpu@2", "/cpus/cpu@3"}));
}

TEST_F(QuadDt, PropertyReadersReportMissingShortAndEmptyValues)
{
	struct device_node *cpu0 = node("/cpus/cpu@0");
	struct device_node *l2 = of_find_compatible_node(NULL, NULL, "arm,pl310-cache");
	u32 v = 0xdeadbeef;
	u32 arr[11];
	u64 v64;
	const char *s;

	// Ten cells have indexes 0 to 9, so this reads the voltage of the last pair and index 10 is
	// the first to overflow.
	EXPECT_EQ(of_property_read_u32_index(cpu0, "operating-points", 9, &v), 0);
	EXPECT_EQ(v, 975000u);
	EXPECT_EQ(of_property_read_u32_index(cpu0, "operating-points", 10, &v), -EOVERFLOW);
	// Asking for one cell more than the property holds is an error, not a short read.
	EXPECT_EQ(of_property_read_u32_array(cpu0, "operating-points", arr, 11), -EOVERFLOW);
	EXPECT_EQ(of_property_read_u64(cpu0, "operating-points", &v64), 0);
	// A 64-bit value takes two cells, the high half first, so here the first frequency lands above
	// the first voltage.
	EXPECT_EQ(v64, (1200000ull << 32) | 1275000u);
	EXPECT_EQ(of_property_read_u32(cpu0, "no-such-property", &v), -EINVAL);
	EXPECT_EQ(of_property_read_string(cpu0, "no-such-property", &s), -EINVAL);
	EXPECT_EQ(of_property_count_strings(cpu0, "no-such-property"), -EINVAL);

	// A property without value is true as a flag and empty to the value readers.
	EXPECT_TRUE(of_property_read_bool(l2, "cache-unified"));
	EXPECT_FALSE(of_property_read_bool(l2, "cache-split"));
	EXPECT_EQ(of_property_read_u32(l2, "cache-unified", &v), -ENODATA);
	EXPECT_EQ(of_property_read_string(l2, "cache-unified", &s), -ENODATA);
	int len = -1;
	// An empty property still has a value pointer, because new_property allocates one spare byte.
	// Only the length tells that it is empty.
	EXPECT_NE((const void *)of_get_property(l2, "cache-unified", &len), nullptr);
	EXPECT_EQ(len, 0);
	EXPECT_EQ(v, 975000u); // failed reads leave the output alone
}

TEST_F(QuadDt, StringListsCountIndexAndMatch)
{
	struct device_node *gpc = of_find_compatible_node(NULL, NULL, "dez,vav6u-gpc");
	const char *s = nullptr;
	EXPECT_EQ(of_property_count_strings(gpc, "clock-names"), 7);
	EXPECT_EQ(of_property_read_string_index(gpc, "clock-names", 2, &s), 0);
	EXPECT_STREQ(s, "gpu2d_core");
	// Valid indexes are 0 to 6, so an index equal to the count already reports no data.
	EXPECT_EQ(of_property_read_string_index(gpc, "clock-names", 7, &s), -ENODATA);
	EXPECT_EQ(of_property_match_string(gpc, "clock-names", "ipg"), 6);
	EXPECT_EQ(of_property_match_string(gpc, "clock-names", "per"), -ENODATA);

	struct device_node *fec = of_find_compatible_node(NULL, NULL, "dez,vav6u-fec");
	EXPECT_EQ(of_property_read_string(fec, "phy-mode", &s), 0);
	EXPECT_STREQ(s, "rgmii");
	EXPECT_TRUE(of_device_is_available(fec));
	EXPECT_FALSE(of_device_is_available(of_find_node_by_path("can0")));

	// A compatible list reads as its first string.
	struct device_node *src = of_find_compatible_node(NULL, NULL, "dez,imx51-src");
	EXPECT_EQ(of_property_read_string(src, "compatible", &s), 0);
	EXPECT_STREQ(s, "dez,vav6u-src");
}

TEST_F(QuadDt, PhandlesResolveWithTheirArguments)
{
	struct device_node *gpc = of_find_compatible_node(NULL, NULL, "dez,vav6u-gpc");
	struct device_node *ccm = of_find_compatible_node(NULL, NULL, "dez,vav6u-ccm");
	struct of_phandle_args args;

	EXPECT_EQ(of_count_phandle_with_args(gpc, "clocks", "#clock-cells"), 7);
	ASSERT_EQ(of_parse_phandle_with_args(gpc, "clocks", "#clock-cells", 6, &args), 0);
	EXPECT_EQ(args.np, ccm);
	// With one clock cell, each entry is a phandle followed by one argument.
	EXPECT_EQ(args.args_count, 1);
	// Entry 6 pairs with string 6 of "clock-names", which the string list test finds to be "ipg".
	EXPECT_EQ(args.args[0], 62u); // "ipg"
	// A successful parse hands back the node with a reference, which the caller must drop.
	of_node_put(args.np);
	EXPECT_EQ(of_parse_phandle_with_args(gpc, "clocks", "#clock-cells", 7, &args), -ENOENT);
	EXPECT_EQ(of_parse_phandle_with_args(gpc, "no-list", "#clock-cells", 0, &args), -ENOENT);

	// Interrupts of the board go to the GIC.
	struct device_node *gic = of_find_compatible_node(NULL, NULL, "arm,cortex-a9-gic");
	EXPECT_EQ(of_parse_phandle(of_find_node_by_path("/"), "interrupt-parent", 0), gic);
	EXPECT_EQ(of_find_node_by_phandle(gic->phandle), gic);
	// Nodes without a phandle keep the value 0, so a search for 0 must not return one of them.
	EXPECT_EQ(of_find_node_by_phandle(0), nullptr);

	struct device_node *cpu0 = of_find_node_by_path("/cpus/cpu@0");
	EXPECT_EQ(name_of(of_parse_phandle(cpu0, "pu-supply", 0)),
		  "/soc/aips-bus@02000000/anatop@020c8000/regulator-vddpu");
	struct device_node *tempmon = of_find_compatible_node(NULL, NULL, "dez,vav6u-tempmon");
	EXPECT_EQ(of_parse_phandle(tempmon, "dez,tempmon-data", 0),
		  of_find_compatible_node(NULL, NULL, "dez,vav6u-ocotp"));
	EXPECT_EQ(of_parse_phandle(tempmon, "dez,tempmon-data", 1), nullptr);
}

TEST_F(QuadDt, UpdatePropertyReplacesOrAdds)
{
	struct device_node *can = of_find_node_by_path("can0");
	ASSERT_NE(can, nullptr);
	const char *old_status = of_get_property(can, "status", NULL);
	ASSERT_STREQ(old_status, "disabled");

	static char okay[] = "okay";
	// Static storage keeps the property and its value alive for as long as the tree may refer to
	// them. The length of 5 includes the terminator, which the string readers need.
	static struct property status = {.name = (char *)"status", .length = sizeof(okay), .value = okay};
	EXPECT_EQ(of_update_property(can, &status), 0);
	EXPECT_TRUE(of_device_is_available(can));
	EXPECT_STREQ(old_status, "disabled"); // a value a caller still holds stays valid
	// Counts the entries with this name, since an update that merely added one would leave two
	// "status" properties in the list.
	int n = 0;
	for (struct property *pp = can->properties; pp; pp = pp->next)
		n += strcmp(pp->name, "status") == 0;
	EXPECT_EQ(n, 1);

	// The start-up code's way of giving the Ethernet node the fused MAC address.
	struct device_node *fec = of_find_compatible_node(NULL, NULL, "dez,vav6u-fec");
	EXPECT_EQ((const void *)of_get_mac_address(fec), nullptr);
	static u8 mac[6] = {0x00, 0x04, 0x9f, 0x01, 0x02, 0x03};
	static struct property lma = {.name = (char *)"local-mac-address", .length = 6, .value = mac};
	EXPECT_EQ(of_update_property(fec, &lma), 0);
	const u8 *got = of_get_mac_address(fec);
	ASSERT_NE(got, nullptr);
	EXPECT_EQ(memcmp(got, mac, 6), 0);

	static struct property dup = {.name = (char *)"local-mac-address", .length = 6, .value = mac};
	// Adding refuses a name that is already present, where updating would replace it. A separate
	// struct is used so that the refusal rests on the name and not on the object.
	EXPECT_EQ(of_add_property(fec, &dup), -EEXIST);
}

TEST_F(QuadDt, BuiltInCommandLineWhenTheBoardGivesNone)
{
	EXPECT_STREQ(boot_command_line, "noinitrd console=ttymxc0,115200");
	EXPECT_STREQ(of_get_bootargs(), CONFIG_CMDLINE);
	// The fallback lives only in the command line buffer; it is not written into /chosen.
	EXPECT_FALSE(of_property_read_bool(of_chosen, "bootargs"));
}

TEST(BoardDtLoad, BootLoaderCommandLineWins)
{
	vboard::dt_load_options opt;
	opt.bootargs = "console=ttymxc1,115200 root=/dev/mmcblk0p2 rootwait";
	// The option has to reach both places checked below: the command line buffer and the
	// "bootargs" property of the tree.
	ASSERT_EQ(vboard::dt_load_board("tessa410-dl", opt), 0);
	EXPECT_STREQ(of_get_bootargs(), "console=ttymxc1,115200 root=/dev/mmcblk0p2 rootwait");
	const char *s = nullptr;
	EXPECT_EQ(of_property_read_string(of_chosen, "bootargs", &s), 0);
	EXPECT_STREQ(s, "console=ttymxc1,115200 root=/dev/mmcblk0p2 rootwait");
	// The rest of /chosen is kept.
	EXPECT_TRUE(of_property_read_bool(of_chosen, "stdout-path"));
}

TEST(BoardDtLoad, SecondLoadIsRefused)
{
	ASSERT_EQ(vboard::dt_load_board("tessa410"), 0);
	EXPECT_EQ(vboard::dt_load_board("tessa410-dl"), -EBUSY);
	// The source is valid, so the busy error comes from the loaded board and not from the
	// compiler.
	EXPECT_EQ(vboard::dt_load_source("/dts-v1/; / { };"), -EBUSY);
	EXPECT_TRUE(vboard::log_contains("already loaded"));
	// The first board stays.
	EXPECT_TRUE(of_machine_is_compatible("quilmar,vav6u-tessa410"));
}

TEST(BoardDtLoad, MissingBoardIsReported)
{
	EXPECT_EQ(vboard::dt_load_board("no-such-board"), -ENOENT);
	EXPECT_TRUE(vboard::log_contains("no-such-board"));
	// A failed load must leave no partial tree, otherwise the retry at the end would be refused as
	// a second load.
	EXPECT_FALSE(vboard::dt_loaded());
	EXPECT_EQ(of_allnodes, nullptr);
	// A failed load leaves the process free to load a board.
	EXPECT_EQ(vboard::dt_load_board("tessa410"), 0);
}

TEST(BoardDtLoad, DtbDirectoryCanBeOverridden)
{
	std::string err;
	// Read before the directory is overridden, so the bytes come from the usual place.
	std::vector<uint8_t> blob = vboard::dt_read_board("tessa410-dl", &err);
	ASSERT_FALSE(blob.empty()) << err;

	// mkdtemp replaces the X characters in place, so this has to be a writable array.
	char dir[] = "/tmp/tessa-dtb-XXXXXX";
	ASSERT_NE(mkdtemp(dir), nullptr);
	std::string path = std::string(dir) + "/other.dtb";
	FILE *f = fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	fwrite(blob.data(), 1, blob.size(), f);
	// Closing flushes the data; the load below reads the file by name.
	fclose(f);

	setenv("TESSA_DTB_DIR", dir, 1);
	EXPECT_EQ(vboard::dtb_path("other"), path);
	EXPECT_EQ(vboard::dt_load_board("other"), 0);
	unsetenv("TESSA_DTB_DIR");
	unlink(path.c_str());
	rmdir(dir);
	// Checked after the file is gone: the tree does not need it once loaded.
	EXPECT_TRUE(of_machine_is_compatible("quilmar,imx6dl-tessa410"));
}
