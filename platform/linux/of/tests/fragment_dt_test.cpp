// Device-tree behaviour shown on the smallest trees that show it, compiled at test time.
#include <gtest/gtest.h>

#include <string>

#include <vboard/dt.h>
#include <vboard/log.h>

#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/of_fdt.h>
#include <linux/of_net.h>

namespace {

// Each test compiles a small source fragment, loads it as the only tree and checks one behaviour
// with node paths from that fragment. Compiling comes first so that a faulty fragment fails with
// the compiler's message; the source is then handed over again for loading. A fatal failure in
// here returns only from this helper, so the calling test carries on with its lookups. The tests
// that expect a load to fail call vboard directly instead.
void load(const std::string &dts)
{
	std::string err;
	ASSERT_FALSE(vboard::dt_compile(dts, &err).empty()) << err;
	ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
}

// Gives OF_BAD_ADDR both when "reg" has no such entry and when translation fails. A missing node
// gives it too, but also records a failure, so a mistyped path cannot pass as untranslatable.
u64 translate(const char *path, int index = 0)
{
	struct device_node *np = of_find_node_by_path(path);
	EXPECT_NE(np, nullptr) << path;
	const __be32 *reg = np ? of_get_address(np, index, NULL, NULL) : NULL;
	return reg ? of_translate_address(np, reg) : OF_BAD_ADDR;
}

} // namespace

TEST(DtAddress, TranslatesThroughEachBusRanges)
{
	load(R"(/dts-v1/;
/ {
	#address-cells = <1>;
	#size-cells = <1>;
	bus@40000000 {
		#address-cells = <1>;
		#size-cells = <1>;
		/* two windows: 0x0.. -> 0x40000000, 0x100000.. -> 0x50000000 */
		ranges = <0x0 0x40000000 0x10000>, <0x100000 0x50000000 0x1000>;
		inner@8000 {
			#address-cells = <2>;
			#size-cells = <1>;
			/* chip select in the first cell */
			ranges = <1 0x0 0x8000 0x100>;
			dev@1,10 {
				reg = <1 0x10 0x20>, <1 0xf0 0x20>;
				reg-names = "ctrl", "tail";
			};
			beyond@1,200 {
				reg = <1 0x200 0x4>;
			};
		};
		dev@100004 {
			reg = <0x100004 0x4>;
		};
		hole@20000 {
			reg = <0x20000 0x4>;
		};
		noranges {
			#address-cells = <1>;
			#size-cells = <1>;
			dev@0 {
				reg = <0x0 0x4>;
			};
		};
	};
};
)");
	// The inner bus matches chip select 1 and turns 0x10 into 0x8010; the outer bus then adds
	// 0x40000000 from its first window.
	EXPECT_EQ(translate("/bus@40000000/inner@8000/dev@1,10"), 0x40008010u);
	EXPECT_EQ(translate("/bus@40000000/inner@8000/dev@1,10", 1), 0x400080f0u);
	// 0x100004 lies 4 bytes into the second window, which starts at 0x50000000.
	EXPECT_EQ(translate("/bus@40000000/dev@100004"), 0x50000004u);
	// Outside every window, or through a bus without "ranges": not translatable.
	EXPECT_EQ(translate("/bus@40000000/hole@20000"), OF_BAD_ADDR);
	// Offset 0x200 is past the inner window's 0x100 bytes, so the outer bus is never reached.
	EXPECT_EQ(translate("/bus@40000000/inner@8000/beyond@1,200"), OF_BAD_ADDR);
	EXPECT_EQ(translate("/bus@40000000/noranges/dev@0"), OF_BAD_ADDR);

	struct device_node *dev = of_find_node_by_path("/bus@40000000/inner@8000/dev@1,10");
	// The counts come from the parent bus; the device itself declares none.
	EXPECT_EQ(of_n_addr_cells(dev), 2);
	EXPECT_EQ(of_n_size_cells(dev), 1);
	struct resource r;
	ASSERT_EQ(of_address_to_resource(dev, 1, &r), 0);
	EXPECT_EQ(r.start, 0x400080f0u);
	// 0x400080f0 plus 0x20 less one. The entry runs past the inner window, which ends at offset
	// 0x100: only the start address is held against the window.
	EXPECT_EQ(r.end, 0x4000810fu);
	EXPECT_STREQ(r.name, "tail");
	EXPECT_EQ(of_address_to_resource(dev, 2, &r), -EINVAL);
	EXPECT_EQ(of_address_to_resource(of_find_node_by_path("/bus@40000000/hole@20000"), 0, &r), -EINVAL);
}

TEST(DtAddress, ResourceOutsideThe32BitSpaceIsRefused)
{
	load(R"(/dts-v1/;
/ {
	#address-cells = <2>;
	#size-cells = <1>;
	high@100000000 { reg = <0x1 0x0 0x1000>; };
	edge@fffff000 { reg = <0x0 0xfffff000 0x1000>; };
	over@fffff000 { reg = <0x0 0xfffff000 0x2000>; };
};
)");
	struct resource r;
	EXPECT_EQ(of_address_to_resource(of_find_node_by_path("/high@100000000"), 0, &r), -EINVAL);
	ASSERT_EQ(of_address_to_resource(of_find_node_by_path("/edge@fffff000"), 0, &r), 0);
	// The last byte is exactly the top of the 32-bit space, which is still accepted. Twice that
	// size would end at 0x100000fff and is refused below.
	EXPECT_EQ(r.end, 0xffffffffu);
	EXPECT_EQ(of_address_to_resource(of_find_node_by_path("/over@fffff000"), 0, &r), -EINVAL);
}

TEST(DtPhandle, ArgumentsFollowEachProvidersCellCount)
{
	load(R"(/dts-v1/;
/ {
	one: prov1 { #foo-cells = <1>; };
	two: prov2 { #foo-cells = <2>; };
	none: prov0 { };
	user {
		/* empty entry (phandle 0) in the middle */
		foos = <&one 7>, <0>, <&two 8 9>;
		bad = <&none 1>;
		short = <&two 1>;
	};
};
)");
	struct device_node *user = of_find_node_by_path("/user");
	struct of_phandle_args a;
	// The empty entry counts, so indexes keep their meaning when an optional entry is left blank.
	EXPECT_EQ(of_count_phandle_with_args(user, "foos", "#foo-cells"), 3);
	// Entry 2 is found by stepping over two cells for the first entry and one for the empty entry,
	// so the step depends on each provider.
	ASSERT_EQ(of_parse_phandle_with_args(user, "foos", "#foo-cells", 2, &a), 0);
	EXPECT_STREQ(a.np->full_name, "/prov2");
	ASSERT_EQ(a.args_count, 2);
	EXPECT_EQ(a.args[0], 8u);
	EXPECT_EQ(a.args[1], 9u);
	EXPECT_EQ(of_parse_phandle_with_args(user, "foos", "#foo-cells", 1, &a), -ENOENT);
	// The provider has no cell count, or the list ends inside the arguments.
	EXPECT_EQ(of_parse_phandle_with_args(user, "bad", "#foo-cells", 0, &a), -EINVAL);
	// The provider wants two arguments, but only one cell is left.
	EXPECT_EQ(of_parse_phandle_with_args(user, "short", "#foo-cells", 0, &a), -EINVAL);
	EXPECT_EQ(of_parse_phandle_with_args(user, "foos", "#foo-cells", -1, &a), -EINVAL);
	// Without a cell-count name every cell is a phandle.
	EXPECT_EQ(of_parse_phandle(user, "bad", 0), of_find_node_by_path("/prov0"));
}

TEST(DtPath, AliasesWithTheRestOfThePathAndOptions)
{
	load(R"(/dts-v1/;
/ {
	aliases {
		bus0 = &b;
		serial3 = &u;
		broken = "not-a-path";
	};
	b: bus@0 {
		#address-cells = <1>;
		#size-cells = <0>;
		child@1 { reg = <1>; };
	};
	u: uart { };
};
)");
	EXPECT_EQ(of_find_node_by_path("bus0/child@1"), of_find_node_by_path("/bus@0/child@1"));
	// Text after the colon is an option and plays no part in the lookup.
	EXPECT_EQ(of_find_node_by_path("serial3:115200n8"), of_find_node_by_path("/uart"));
	EXPECT_EQ(of_find_node_by_path("/uart:opts"), of_find_node_by_path("/uart"));
	EXPECT_EQ(of_find_node_by_path("bus0/child@2"), nullptr);
	// The alias exists, but its value is not an absolute path and leads to no node.
	EXPECT_EQ(of_find_node_by_path("broken"), nullptr);
	// The id is the number at the end of the alias name, not its position in /aliases.
	EXPECT_EQ(of_alias_get_id(of_find_node_by_path("/uart"), "serial"), 3);
	// Names of nodes compare without case, paths exactly.
	EXPECT_NE(of_find_node_by_name(NULL, "UART"), nullptr);
	EXPECT_EQ(of_find_node_by_path("/UART"), nullptr);
}

TEST(DtMatch, MostSpecificCompatibleWinsOverTableOrder)
{
	load(R"(/dts-v1/;
/ {
	dev { compatible = "dez,vav6u-thing", "dez,imx21-thing"; device_type = "serial"; };
	old { compatible = "dez,imx21-thing"; };
};
)");
	// The generic entry comes first on purpose, so taking the first table hit would give 21 for
	// /dev. The empty entry ends the table.
	static const struct of_device_id ids[] = {
		{.compatible = "dez,imx21-thing", .data = (void *)21},
		{.compatible = "dez,vav6u-thing", .data = (void *)6},
		{},
	};
	static const struct of_device_id by_type[] = {
		{.type = "serial"},
		{},
	};
	const struct of_device_id *m = of_match_node(ids, of_find_node_by_path("/dev"));
	ASSERT_NE(m, nullptr);
	EXPECT_EQ((unsigned long)m->data, 6u);
	m = of_match_node(ids, of_find_node_by_path("/old"));
	ASSERT_NE(m, nullptr);
	EXPECT_EQ((unsigned long)m->data, 21u);
	EXPECT_EQ(of_match_node(by_type, of_find_node_by_path("/old")), nullptr);
	EXPECT_NE(of_match_node(by_type, of_find_node_by_path("/dev")), nullptr);

	struct device_node *np;
	int n = 0;
	for_each_matching_node(np, ids)
		n++;
	// /dev matches both entries but is visited once.
	EXPECT_EQ(n, 2);
	EXPECT_EQ(of_find_compatible_node(NULL, "serial", "dez,imx21-thing"), of_find_node_by_path("/dev"));
	// Compatible strings compare without case.
	EXPECT_GT(of_device_is_compatible(of_find_node_by_path("/dev"), "DEZ,VAV6U-THING"), 0);
}

TEST(DtProperty, MalformedValuesAreRejected)
{
	load(R"(/dts-v1/;
/ {
	n {
		unterminated = [61 62];
		odd = [00 00 00 01 02];
		strs = "a", "", "c";
	};
};
)");
	struct device_node *n = of_find_node_by_path("/n");
	const char *s;
	// The two bytes are "ab" without a terminator.
	EXPECT_EQ(of_property_read_string(n, "unterminated", &s), -EILSEQ);
	EXPECT_EQ(of_property_count_strings(n, "unterminated"), -EILSEQ);
	// Five bytes are not a whole number of cells, so counting fails, yet the read below succeeds
	// because it needs only the first four.
	EXPECT_EQ(of_property_count_u32_elems(n, "odd"), -EINVAL);
	u32 v;
	EXPECT_EQ(of_property_read_u32(n, "odd", &v), 0);
	EXPECT_EQ(v, 1u);
	EXPECT_EQ(of_property_count_strings(n, "strs"), 3);
	ASSERT_EQ(of_property_read_string_index(n, "strs", 2, &s), 0);
	EXPECT_STREQ(s, "c");
	// An empty string is an entry of its own and can be matched.
	EXPECT_EQ(of_property_match_string(n, "strs", ""), 1);
	struct property *prop;
	std::string all;
	of_property_for_each_string(n, "strs", prop, s)
		all += std::string("[") + s + "]";
	EXPECT_EQ(all, "[a][][c]");
}

TEST(DtNet, FirstValidMacAddressIsTaken)
{
	load(R"(/dts-v1/;
/ {
	zero { mac-address = [00 00 00 00 00 00]; local-mac-address = [00 04 9f 11 22 33]; };
	multicast { local-mac-address = [01 00 5e 00 00 01]; };
	shortmac { mac-address = [00 04 9f 11 22]; };
	both { mac-address = [02 00 00 00 00 01]; local-mac-address = [00 04 9f 11 22 33]; };
};
)");
	const u8 *mac = of_get_mac_address(of_find_node_by_path("/zero"));
	ASSERT_NE(mac, nullptr);
	// The all-zero "mac-address" is passed over, and the last byte shows that "local-mac-address"
	// was used.
	EXPECT_EQ(mac[5], 0x33);
	// The lowest bit of the first byte marks a group address, which cannot belong to a device.
	EXPECT_EQ((const void *)of_get_mac_address(of_find_node_by_path("/multicast")), nullptr);
	EXPECT_EQ((const void *)of_get_mac_address(of_find_node_by_path("/shortmac")), nullptr);
	mac = of_get_mac_address(of_find_node_by_path("/both"));
	ASSERT_NE(mac, nullptr);
	EXPECT_EQ(mac[0], 0x02);
}

TEST(DtChosen, EmptyBootargsFallBackToTheBuiltInLine)
{
	load(R"(/dts-v1/;
/ { chosen { bootargs = ""; }; };
)");
	// The property holds only its terminator, so its length is 1 but its text is empty, and
	// scan_chosen takes the fallback.
	EXPECT_STREQ(of_get_bootargs(), "noinitrd console=ttymxc0,115200");
}

TEST(DtChosen, BootargsOfTheTreeWin)
{
	load(R"(/dts-v1/;
/ { chosen { bootargs = "console=ttymxc3,9600 quiet"; }; };
)");
	EXPECT_STREQ(boot_command_line, "console=ttymxc3,9600 quiet");
}

TEST(DtRefs, DroppingAReferenceNeverTakenIsReported)
{
	load("/dts-v1/; / { a { }; };");
	struct device_node *a = of_find_node_by_path("/a");
	ASSERT_NE(a, nullptr);
	// This balances the reference taken by the lookup. The next put has none left to drop and is
	// reported.
	of_node_put(a);
	EXPECT_FALSE(vboard::log_contains("Bad of_node_put"));
	of_node_put(a);
	EXPECT_TRUE(vboard::log_contains("Bad of_node_put() on /a"));
	// The node survives.
	EXPECT_EQ(of_find_node_by_path("/a"), a);
}

TEST(DtLoad, SourceThatDoesNotCompileIsReported)
{
	std::string err;
	EXPECT_TRUE(vboard::dt_compile("/dts-v1/; / { broken", &err).empty());
	// Leaves out the first letter so that "Error" and "error" both match.
	EXPECT_NE(err.find("rror"), std::string::npos) << err;
	EXPECT_EQ(vboard::dt_load_source("/dts-v1/; / { broken"), -EINVAL);
	EXPECT_TRUE(vboard::log_contains("does not compile"));
	EXPECT_FALSE(vboard::dt_loaded());
}

TEST(DtLoad, BlobThatIsNotADeviceTreeIsRefused)
{
	const char junk[64] = "not a device tree";
	EXPECT_EQ(vboard::dt_load_blob(junk, sizeof(junk)), -EINVAL);
	EXPECT_FALSE(vboard::dt_loaded());
}

TEST(DtLoad, FragmentsCanBuildOnTheSocDescription)
{
	load(R"(/dts-v1/;
/include/ "imx6dl.dtsi"
/ { model = "tiny"; compatible = "dez,imx6dl"; };
&uart1 { status = "okay"; };
)");
	// The properties given here are merged over the included description, whose label uart1 and
	// alias serial0 the fragment also uses.
	EXPECT_TRUE(of_machine_is_compatible("dez,imx6dl"));
	EXPECT_TRUE(of_device_is_available(of_find_node_by_path("serial0")));
	EXPECT_NE(of_find_compatible_node(NULL, NULL, "dez,imx6dl-iomuxc"), nullptr);
}
