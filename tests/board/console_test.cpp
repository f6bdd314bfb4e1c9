// The board program as tools/boot runs it: exit status and console commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <vboard/dt.h>

namespace {

// Runs the board program as a child process and checks its exit status and its output, in which
// console text and error messages are mixed. Most tests go through run_board, which passes the
// arguments, waits for the end and returns both results in this struct; the standard input test
// builds its own pipeline instead. The expected statuses are 0 for success, 1 when a command
// failed and 2 for rejected options.
struct run_result {
	int status;
	std::string out;
};

run_result run_board(const std::string &args)
{
	// Standard error joins the output so error messages can be searched, and empty input keeps the
	// program from reading the terminal. A shell splits args, so console commands need their own
	// quotes.
	std::string cmd = std::string(TESSA_BOARD_PROGRAM) + " --dtb-dir " + vboard::dtb_dir() + " " + args + " 2>&1 </dev/null";
	run_result r{ -1, "" };
	FILE *p = popen(cmd.c_str(), "r");
	if (!p)
		return r;
	char buf[4096];
	for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;)
		r.out.append(buf, n);
	int st = pclose(p);
	// A child ended by a signal has no exit code and counts as -1, as does a failed popen.
	r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
	return r;
}

int count(const std::string &s, const std::string &needle)
{
	int n = 0;
	// Steps by one character, so overlapping matches count: "aa" occurs twice in "aaa".
	for (size_t pos = s.find(needle); pos != std::string::npos; pos = s.find(needle, pos + 1))
		n++;
	return n;
}

} // namespace

TEST(BoardProgram, BootsPrintsTheLogAndPowersOff)
{
	for (const char *board : { "tessa410", "tessa410-dl" }) {
		SCOPED_TRACE(board);
		run_result r = run_board(std::string("--board ") + board);
		EXPECT_EQ(r.status, 0) << r.out;
		EXPECT_NE(r.out.find("] Booting Linux on physical CPU 0x0\n"), std::string::npos) << r.out;
		EXPECT_NE(r.out.find("] Machine: Dezmar i.MX6 Quad/DualLite (Device Tree), model: Quilmar Tessa-410"),
			  std::string::npos);
		EXPECT_NE(r.out.find("] Power down."), std::string::npos) << r.out;
	}
}

TEST(BoardProgram, RunsCommandsAndFailsOnUnknownOnes)
{
	run_result r = run_board("-c 'sleep 250; dmesg; frobnicate; poweroff'");
	EXPECT_EQ(r.status, 1) << r.out;
	EXPECT_NE(r.out.find("frobnicate: command not found"), std::string::npos) << r.out;
	// dmesg repeats the boot log; the power-off comes after the board slept.
	EXPECT_EQ(count(r.out, "Booting Linux on physical CPU 0x0"), 2) << r.out;
	size_t pd = r.out.find("] Power down.");
	ASSERT_NE(pd, std::string::npos) << r.out;
	// Picks the seconds out of the time stamp: from "[    0.251000] Power down." stod skips the
	// blanks and gives 0.251. The 250 ms sleep makes 0.25 the least possible.
	size_t open = r.out.rfind('[', pd);
	EXPECT_GE(std::stod(r.out.substr(open + 1, pd - open - 1)), 0.25) << r.out;

	EXPECT_EQ(run_board("-c 'sleep'").status, 1);
	EXPECT_EQ(run_board("-c 'sleep soon'").status, 1);
	EXPECT_EQ(run_board("-c 'dmesg; poweroff'").status, 0);
}

TEST(BoardProgram, RejectsAnUnknownBoardOrOption)
{
	EXPECT_EQ(run_board("--board tessa999").status, 2);
	EXPECT_EQ(run_board("--frobnicate").status, 2);
}

TEST(BoardConsole, CatEchoAndLsReachSysfsAttributes)
{
	const std::string p = "/sys/module/printk/parameters/time";
	run_result r = run_board("-c 'cat " + p + "; echo 0 > " + p + "; cat " + p + "; ls /sys/module/printk/parameters'");
	EXPECT_EQ(r.status, 0) << r.out;
	// The newlines around each value make it match a whole line.
	size_t y = r.out.find("\nY\n"), n = r.out.find("\nN\n"), l = r.out.find("\ntime\n");
	ASSERT_NE(y, std::string::npos) << r.out;
	ASSERT_NE(n, std::string::npos) << r.out;
	EXPECT_LT(y, n);
	EXPECT_NE(l, std::string::npos) << r.out;
	// With printk.time off the power-off line has no time stamp.
	EXPECT_NE(r.out.find("\nPower down."), std::string::npos) << r.out;
}

TEST(BoardConsole, ErrorsPrintLikeAShellsAndFailTheRun)
{
	run_result r = run_board("-c 'cat /sys/x; ls /nowhere; echo 1 > /sys/x; "
				 "echo maybe > /sys/module/printk/parameters/time; cat /proc/cmdline'");
	// cmd_ls returns 2 for a missing path, yet the program's own status is 1.
	EXPECT_EQ(r.status, 1) << r.out;
	EXPECT_NE(r.out.find("cat: /sys/x: No such file or directory\n"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("ls: cannot access '/nowhere': No such file or directory\n"), std::string::npos);
	EXPECT_NE(r.out.find("sh: /sys/x: No such file or directory\n"), std::string::npos);
	EXPECT_NE(r.out.find("sh: echo: write error: Invalid argument\n"), std::string::npos);
	// Later commands still run.
	EXPECT_NE(r.out.find("\nnoinitrd console=ttymxc0,115200\n"), std::string::npos) << r.out;
}

TEST(BoardConsole, CommandsComeFromStandardInput)
{
	// The shell's printf turns each backslash-n into a line end, so the commands arrive one per
	// line. The pipeline's status is that of its last command, the board program.
	std::string cmd = std::string("printf 'echo hello board\\nsleep 5\\n' | ") + TESSA_BOARD_PROGRAM +
			  " --dtb-dir " + vboard::dtb_dir() + " 2>&1";
	FILE *p = popen(cmd.c_str(), "r");
	ASSERT_NE(p, nullptr);
	std::string out;
	char buf[4096];
	for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;)
		out.append(buf, n);
	int st = pclose(p);
	EXPECT_EQ(WEXITSTATUS(st), 0) << out;
	EXPECT_NE(out.find("\nhello board\n"), std::string::npos) << out;
}
