// main() of the kernel-side test programs.
#include <gtest/gtest.h>
#include <vboard/log.h>
#include <vboard/process.h>

#include <cstdio>

namespace {

// A failed test shows the kernel log it produced.
class KernelLogOnFailure : public testing::EmptyTestEventListener {
	void OnTestEnd(const testing::TestInfo &info) override
	{
		if (info.result()->Failed())
			fprintf(stderr, "---- kernel log of %s.%s ----\n%s", info.test_suite_name(),
				info.name(), vboard::log_text().c_str());
	}
};

} // namespace

int main(int argc, char **argv)
{
	vboard::ensure_board_address_space(argc, argv);
	testing::InitGoogleTest(&argc, argv);
	testing::GTEST_FLAG(death_test_style) = "threadsafe";
	testing::UnitTest::GetInstance()->listeners().Append(new KernelLogOnFailure);
	return RUN_ALL_TESTS();
}
