// Runs cl_multidim_arrays_test as a user would, on the machine's OpenCL implementation. The
// interposer lets a CPU device answer the program's GPU request.

#include <gtest/gtest.h>

#include "array_checks.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace {

// The exit status stays -1 until finish() fills it in.
struct ProgramOutput {
	int exitStatus = -1;
	std::string out;
	std::string err;
};

// A file that cannot be opened reads as an empty string, which the polling loop and the driver
// check rely on.
std::string readFile(const std::string &path)
{
	std::ifstream f(path);
	std::stringstream s;
	s << f.rdbuf();
	return s.str();
}

// Keeps a last line that has no newline; a final newline adds no empty line.
std::vector<std::string> lines(const std::string &text)
{
	std::vector<std::string> result;
	std::istringstream s(text);
	for (std::string line; std::getline(s, line);)
		result.push_back(line);
	return result;
}

// Runs the program in a child process with its output sent to files. A test first edits env and
// unset, since start() builds the child's environment from them, and then calls finish() to
// collect the result.
class ClProgramRun : public ::testing::Test {
protected:
	void SetUp() override
	{
		const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
		// A directory per test keeps the output files apart. One left by an earlier run is reused,
		// as start() truncates the files.
		dir = std::string(WORK_DIR) + "/run-" + info->name();
		mkdir(dir.c_str(), 0755);
		// Compiled kernels are kept between runs; the first run compiles them all.
		env["POCL_CACHE_DIR"] = std::string(WORK_DIR) + "/pocl-cache";
		env["LD_PRELOAD"] = PRELOAD_PATH;
	}

	// Starts the program with stdin from /dev/null, or from a pipe whose write end is
	// returned in stdinPipe.
	pid_t start(int *stdinPipe = nullptr)
	{
		std::vector<std::string> vars;
		// Drops inherited variables that env replaces, so no name appears twice, and those the
		// test wants absent.
		for (char **e = environ; *e; e++) {
			const std::string var = *e;
			const std::string name = var.substr(0, var.find('='));
			if (!env.count(name) && !unset.count(name))
				vars.push_back(var);
		}
		for (const auto &[name, value] : env)
			vars.push_back(name + "=" + value);
		// These pointers refer to the strings in vars, which must not change from here until the
		// spawn.
		std::vector<char *> envp;
		for (std::string &v : vars)
			envp.push_back(v.data());
		envp.push_back(nullptr);

		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		int fds[2] = {-1, -1};
		if (stdinPipe) {
			EXPECT_EQ(pipe(fds), 0);
			posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
			// The child must not keep its own copy of the write end, or it would never see end of
			// file on stdin.
			posix_spawn_file_actions_addclose(&actions, fds[1]);
		} else {
			posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
		}
		// POSIX has the action copy the path, so the temporary string may go away before the
		// spawn.
		posix_spawn_file_actions_addopen(&actions, 1, (dir + "/stdout").c_str(),
						 O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_addopen(&actions, 2, (dir + "/stderr").c_str(),
						 O_WRONLY | O_CREAT | O_TRUNC, 0644);
		char *argv[] = {const_cast<char *>(PROGRAM_PATH), nullptr};
		pid_t pid = -1;
		EXPECT_EQ(posix_spawn(&pid, PROGRAM_PATH, &actions, nullptr, argv, envp.data()), 0);
		posix_spawn_file_actions_destroy(&actions);
		if (stdinPipe) {
			close(fds[0]);
			*stdinPipe = fds[1];
		}
		return pid;
	}

	// Reads the files only after the child has ended, so the output is complete. A death by signal
	// becomes 128 plus its number: signal 11 gives 139.
	ProgramOutput finish(pid_t pid)
	{
		ProgramOutput run;
		int status = 0;
		EXPECT_EQ(waitpid(pid, &status, 0), pid);
		run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
		run.out = readFile(dir + "/stdout");
		run.err = readFile(dir + "/stderr");
		return run;
	}

	// Stdin is /dev/null here, so a pause for a character meets end of file and cannot hang the
	// test.
	ProgramOutput runProgram() { return finish(start()); }

	std::string dir;
	std::map<std::string, std::string> env;
	std::set<std::string> unset;
};

std::string displayName(const ArrayTestEntry &t)
{
	return std::string("Dimension:") + (t.dimensions == 2 ? "2D" : "3D") + ", Type:" + t.typeName;
}

std::string report(int passed, int failed)
{
	return "\nDone!\n\nPassed: " + std::to_string(passed) + "\nFailed: " + std::to_string(failed) +
	       "\nTotal: 84\n";
}

// The whole 84-test run: about 45 s with a cold kernel cache, a few seconds after.
TEST_F(ClProgramRun, AllEightyFourTestsPassOnTheMachinesDevice)
{
	const ProgramOutput run = runProgram();

	std::string expected = "Multi-Dimensional Arrays Tests:\n\n";
	for (const ArrayTestEntry &t : arrayTests)
		expected += displayName(t) + "\nPassed\n";
	expected += report(84, 0);
	EXPECT_EQ(run.out, expected);
	EXPECT_EQ(run.exitStatus, 0);
	EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
}

TEST_F(ClProgramRun, WithoutAPlatformStopsAtTheFirstStep)
{
	// An empty vendor directory leaves the ICD loader with no implementation to offer.
	const std::string empty = dir + "/no-vendors";
	mkdir(empty.c_str(), 0755);
	env["OCL_ICD_VENDORS"] = empty;

	const ProgramOutput run = runProgram();
	EXPECT_EQ(run.err, "Error getting platform id!\n");
	EXPECT_EQ(run.out, "");
	EXPECT_NE(run.exitStatus, 0);
}

TEST_F(ClProgramRun, ACpuOnlyPlatformHasNoGpuDevice)
{
	// Only the CPU implementation, and no interposer.
	const std::string vendors = dir + "/cpu-only";
	mkdir(vendors.c_str(), 0755);
	const std::string icd = readFile("/etc/OpenCL/vendors/pocl.icd");
	ASSERT_FALSE(icd.empty()) << "the CPU OpenCL implementation is not installed";
	// The temporary stream closes at the end of this statement, so the file is written before the
	// child starts.
	std::ofstream(vendors + "/pocl.icd") << icd;
	env["OCL_ICD_VENDORS"] = vendors;
	// Both steps are needed: erase drops the fixture's value, and unset stops one from being
	// inherited from the test's own environment.
	env.erase("LD_PRELOAD");
	unset.insert("LD_PRELOAD");

	const ProgramOutput run = runProgram();
	EXPECT_EQ(run.err, "Error getting device ids\n");
	EXPECT_EQ(run.out, "");
	EXPECT_NE(run.exitStatus, 0);
}

// Each test stops at its first operation; the summary counts every test as failed.
void expectAllFailedAfter(const ProgramOutput &run, const std::regex &betweenNameAndResult,
			  const std::string &resultLine)
{
	// A failed ASSERT leaves only this helper, not the test that called it.
	const std::vector<std::string> l = lines(run.out);
	ASSERT_GE(l.size(), 2u);
	EXPECT_EQ(l[0], "Multi-Dimensional Arrays Tests:");
	// Skips the title and the blank line after it.
	size_t at = 2;
	for (const ArrayTestEntry &t : arrayTests) {
		ASSERT_LT(at, l.size());
		ASSERT_EQ(l[at++], displayName(t));
		// Lines up to the result must match the pattern; the result line itself is compared
		// exactly.
		while (at < l.size() && l[at] != resultLine) {
			EXPECT_TRUE(std::regex_match(l[at], betweenNameAndResult))
				<< displayName(t) << ": " << l[at];
			at++;
		}
		ASSERT_LT(at, l.size()) << displayName(t) << " has no result line";
		at++;
	}
	EXPECT_EQ(run.out.substr(run.out.size() - report(0, 84).size()), report(0, 84));
	EXPECT_NE(run.exitStatus, 0);
}

TEST_F(ClProgramRun, AFailedResultReadFailsTheTestInsteadOfComparing)
{
	env["CL_TEST_READ_FAULT"] = "error";
	const ProgramOutput run = runProgram();
	// Nothing may come between the name and the result: no comparison was made.
	expectAllFailedAfter(run, std::regex("(?!)"), "Failed: Error while reading result");
}

TEST_F(ClProgramRun, AWrongResultIsReportedAndWaitsForOneCharacter)
{
	env["CL_TEST_READ_FAULT"] = "corrupt";
	int input = -1;
	// The open but empty pipe makes a read block, so the pause can be observed.
	const pid_t pid = start(&input);

	// The report is complete before the pause; the program then waits for input.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(110);
	while (readFile(dir + "/stdout").find("Total: ") == std::string::npos &&
	       std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	// Zero means the child is still running. The character must be written before finish(), which
	// otherwise would wait forever.
	EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "exited without reading a character";
	EXPECT_EQ(write(input, "x", 1), 1);
	close(input);
	const ProgramOutput run = finish(pid);

	// Integer tests print one line, float tests two (values, then bit patterns).
	expectAllFailedAfter(
		run,
		std::regex("[0-9.]+ \\+ [0-9.]+ returns [0-9.]+ instead of [0-9.]+|"
			   "HEX: 0x[0-9a-f]{8} \\+ 0x[0-9a-f]{8} returns 0x[0-9a-f]{8} instead of 0x[0-9a-f]{8}"),
		"Failed: ");
	EXPECT_NE(run.out.find("Dimension:2D, Type:int\n"), std::string::npos);
}

TEST_F(ClProgramRun, ABuildFailurePrintsTheLogAndTheRunGoesOn)
{
	// Makes every kernel's source invalid for the device compiler.
	env["POCL_EXTRA_BUILD_FLAGS"] = "-Dresult=)";
	// The macro turns the name result into a closing parenthesis, which breaks the parameter list
	// of each kernel.
	const ProgramOutput run = runProgram();
	expectAllFailedAfter(run, std::regex(".*"), "Failed: Program cannot be built");

	const std::vector<std::string> l = lines(run.out);
	ASSERT_GE(l.size(), 4u);
	// Indexes 0 to 2 hold the title, a blank line and the first test's name, so index 3 is the
	// first log line, or the result line if no log was printed.
	EXPECT_NE(l[3], "Failed: Program cannot be built") << "the build log comes first";
	EXPECT_NE(run.out.find("error"), std::string::npos) << "the log names the error";
}

} // namespace
