// Module parameters set from a command line.
#include <gtest/gtest.h>

// Checks how parse_args sets module parameters from a command line. Variables of several types are
// registered under the toy prefix, parse feeds a line through their table, and the tests read the
// variables back, with words that no parameter claims gathered in unknown_seen. Values persist
// between calls in one process, so a result can depend on the lines parsed before it.
#define KBUILD_MODNAME "toy"
#define KBUILD_MODID toy

#include <vboard/log.h>

#include <linux/moduleparam.h>
#include <linux/string.h>

#include <string>

namespace {

int debug;
bool enable;
bool noirq = true;
unsigned short port = 80;
char *label = (char *)"none";
int lanes[4];
unsigned int nr_lanes;
char mode[8] = "auto";
unsigned long rate;

} // namespace

module_param(debug, int, 0644);
MODULE_PARM_DESC(debug, "debug level");
module_param(enable, bool, 0444);
module_param_named(no_irq, noirq, invbool, 0444);
module_param(port, ushort, 0444);
module_param(label, charp, 0444);
module_param_array(lanes, int, &nr_lanes, 0444);
module_param_string(mode, mode, sizeof(mode), 0444);
module_param(rate, ulong, 0444);

namespace {

const struct kernel_param *const params[] = {
	&__param_toy_debug, &__param_toy_enable, &__param_toy_no_irq, &__param_toy_port,
	&__param_toy_label, &__param_toy_lanes, &__param_toy_mode,     &__param_toy_rate,
};

std::vector<std::string> unknown_seen;

int unknown(char *param, char *val, const char *doing)
{
	unknown_seen.push_back(std::string(param) + (val ? "=" + std::string(val) : ""));
	// Zero counts as handled, so foreign words do not make parse report an error.
	return 0;
}

int parse(const char *line)
{
	// parse_args splits the line in place, so it gets a writable copy. The copy dies on return, so
	// label must not be left pointing into it.
	std::string copy(line);
	return parse_args("Booting kernel", copy.data(), params, ARRAY_SIZE(params), -1, -1, unknown);
}

} // namespace

TEST(ModuleParams, SetFromTheCommandLineByModulePrefix)
{
	EXPECT_STREQ(__param_toy_debug.name, "toy.debug");
	EXPECT_EQ(parse("console=ttymxc0 toy.debug=0x10 toy.enable toy.no-irq=y toy.port=8080 "
			"toy.label=\"two words\" toy.lanes=1,2,3 toy.mode=fast toy.rate=24000000 other.x=1 -- toy.rate=1"),
		  0);
	EXPECT_EQ(debug, 16);
	EXPECT_TRUE(enable) << "a bool without a value is set";
	EXPECT_FALSE(noirq) << "an inverted bool; '-' and '_' are the same in names";
	EXPECT_EQ(port, 8080);
	EXPECT_STREQ(label, "two words");
	EXPECT_EQ(nr_lanes, 3u);
	EXPECT_EQ(lanes[2], 3);
	EXPECT_STREQ(mode, "fast");
	EXPECT_EQ(rate, 24000000ul) << "what follows -- is not the kernel's";
	EXPECT_EQ(unknown_seen, (std::vector<std::string>{ "console=ttymxc0", "other.x=1" }));

	char buf[64];
	EXPECT_GT(__param_toy_lanes.ops->get(buf, &__param_toy_lanes), 0);
	EXPECT_STREQ(buf, "1,2,3");
}

TEST(ModuleParams, BadValuesAreReportedAndTheRestStillApplies)
{
	// 70000 exceeds the 65535 an unsigned short holds; mode has 8 bytes, which leaves 7 characters
	// before the terminator.
	struct {
		const char *line;
		const char *message;
	} cases[] = {
		{ "toy.debug=abc", "Booting kernel: `abc' invalid for parameter `toy.debug'" },
		{ "toy.debug", "Booting kernel: `' invalid for parameter `toy.debug'" },
		{ "toy.port=70000", "Booting kernel: `70000' invalid for parameter `toy.port'" },
		{ "toy.lanes=1,2,3,4,5", "toy.lanes: can only take 4 arguments" },
		{ "toy.mode=much-too-long", "toy.mode: string doesn't fit in 7 chars." },
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.line);
		vboard::log_clear();
		std::string line = std::string(c.line) + " toy.rate=5";
		// Zeroed for each case, so the 5 checked below can only come from this line's last word,
		// after the bad one.
		rate = 0;
		EXPECT_NE(parse(line.c_str()), 0);
		EXPECT_TRUE(vboard::log_contains(c.message)) << vboard::log_text();
		EXPECT_EQ(rate, 5ul);
	}
	// Needs a process in which the first test has not run, since that one leaves port at 8080 and
	// mode at "fast".
	EXPECT_EQ(port, 80) << "a value out of range leaves the parameter alone";
	EXPECT_STREQ(mode, "auto");
}
