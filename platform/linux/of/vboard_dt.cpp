// Loading the board's device tree into the process: from the built DTBs, from a blob, or
// from source compiled with dtc at test time.
#include <vboard/dt.h>

// System headers before the kernel's (their annotations are reserved names).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <libfdt.h>

#include <linux/of_fdt.h>
#include <linux/kernel.h>

#ifndef TESSA_DTB_DIR
#define TESSA_DTB_DIR "board"
#endif
#ifndef TESSA_DTC
#define TESSA_DTC "dtc"
#endif
#ifndef TESSA_BOARD_SRC_DIR
#define TESSA_BOARD_SRC_DIR "board"
#endif

extern char **environ;

namespace vboard {

namespace {

// The blob being booted stays here for the life of the process (flat queries read it).
std::vector<uint8_t> &boot_blob()
{
	static std::vector<uint8_t> blob;
	return blob;
}

void set_err(std::string *err, const std::string &msg)
{
	if (err)
		*err = msg;
}

// An empty file still counts as read and leaves out empty, which the loaders below then treat as
// no blob.
bool read_file(const std::string &path, std::vector<uint8_t> &out)
{
	std::ifstream f(path, std::ios::binary);
	if (!f)
		return false;
	out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
	return true;
}

// Replaces /chosen "bootargs", making room in the blob and /chosen when needed.
bool set_bootargs(std::vector<uint8_t> &blob, const std::string &args)
{
	// Besides the string itself, the edit may need a terminator, padding, a 12-byte property
	// header, 9 bytes for the name "bootargs" and 16 bytes for a new /chosen node; the extra 256
	// bytes cover that.
	std::vector<uint8_t> out(blob.size() + args.size() + 256);
	// Copying with fdt_open_into also raises the copy's total size to the buffer's, which gives
	// the calls below free space to insert into.
	if (fdt_open_into(blob.data(), out.data(), out.size()) != 0)
		return false;
	int chosen = fdt_path_offset(out.data(), "/chosen");
	if (chosen < 0)
		chosen = fdt_add_subnode(out.data(), 0, "chosen");
	if (chosen < 0 || fdt_setprop_string(out.data(), chosen, "bootargs", args.c_str()) != 0)
		return false;
	// Packing drops the unused room, so the vector can shrink to the tree's real size. The swap
	// comes last, so a failure above leaves the caller's blob as it was.
	fdt_pack(out.data());
	out.resize(fdt_totalsize(out.data()));
	blob.swap(out);
	return true;
}

} // namespace

std::string dtb_dir()
{
	const char *env = getenv("TESSA_DTB_DIR");
	return env && *env ? env : TESSA_DTB_DIR;
}

std::string dtb_path(const std::string &board) { return dtb_dir() + "/" + board + ".dtb"; }

std::vector<uint8_t> dt_read_board(const std::string &board, std::string *err)
{
	std::vector<uint8_t> blob;
	std::string path = dtb_path(board);
	if (!read_file(path, blob)) {
		set_err(err, "no device tree for board \"" + board + "\" at " + path);
		return {};
	}
	return blob;
}

std::vector<uint8_t> dt_compile(const std::string &dts, std::string *err)
{
	char dir[] = "/tmp/tessa-dts-XXXXXX";
	if (!mkdtemp(dir)) {
		set_err(err, "cannot make a temporary directory");
		return {};
	}
	std::string in = std::string(dir) + "/in.dts";
	std::string out = std::string(dir) + "/out.dtb";
	std::string log = std::string(dir) + "/dtc.log";
	{
		// The inner scope closes the stream, which flushes the source to the file before dtc opens
		// it.
		std::ofstream f(in);
		f << dts;
	}

	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	// The order counts: descriptor 1 goes to the log first, then 2 is duplicated from it, so both
	// streams end up in dtc.log.
	posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	posix_spawn_file_actions_adddup2(&fa, 1, 2);
	// The board's dtc flags (see board/CMakeLists.txt), so fragments can include its .dtsi.
	std::vector<std::string> args = {TESSA_DTC, "-Wno-simple_bus_reg", "-Wno-unique_unit_address",
					 "-Wno-interrupt_provider", "-I", "dts", "-O", "dtb",
					 "-i", TESSA_BOARD_SRC_DIR, "-o", out, in};
	// These pointers lead into the strings of args, so args must not change until posix_spawn has
	// returned.
	std::vector<char *> argv;
	for (auto &a : args)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	pid_t pid;
	int status = -1;
	int rc = posix_spawn(&pid, TESSA_DTC, &fa, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&fa);
	if (rc == 0)
		waitpid(pid, &status, 0);

	std::vector<uint8_t> blob;
	// The short-circuit order matters: status is meaningful only after a successful spawn, and the
	// output is read only once dtc has exited with 0.
	bool ok = rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && read_file(out, blob);
	if (!ok) {
		std::ifstream f(log);
		std::stringstream ss;
		ss << f.rdbuf();
		set_err(err, rc ? std::string("cannot run ") + TESSA_DTC : ss.str());
		blob.clear();
	}
	// rmdir removes only an empty directory, so the files go first. After a failed compile out.dtb
	// may not exist; the result of that unlink is ignored.
	unlink(in.c_str());
	unlink(out.c_str());
	unlink(log.c_str());
	rmdir(dir);
	return blob;
}

bool dt_loaded() { return initial_boot_params != nullptr || of_allnodes != nullptr; }

int dt_load_blob(const void *data, size_t size, const dt_load_options &opt)
{
	if (dt_loaded()) {
		pr_err("device tree: a board is already loaded in this process; refusing a second one\n");
		return -EBUSY;
	}
	// The null and size tests come before anything reads the header; the total size the header
	// claims is then held against the bytes given.
	if (!data || size < sizeof(struct fdt_header) || fdt_check_header(data) != 0 ||
	    fdt_totalsize(data) > size) {
		pr_err("device tree: not a valid blob\n");
		return -EINVAL;
	}
	std::vector<uint8_t> blob((const uint8_t *)data, (const uint8_t *)data + fdt_totalsize(data));
	if (opt.bootargs && !set_bootargs(blob, *opt.bootargs)) {
		pr_err("device tree: cannot set bootargs\n");
		return -EINVAL;
	}
	// The blob moves to its permanent place before the scan, because flat queries go on reading
	// this buffer after the local vector is gone.
	boot_blob().swap(blob);
	if (!early_init_dt_scan(boot_blob().data()))
		return -EINVAL;
	if (opt.unflatten)
		unflatten_device_tree();
	return 0;
}

int dt_load_board(const std::string &board, const dt_load_options &opt)
{
	std::string err;
	std::vector<uint8_t> blob = dt_read_board(board, &err);
	if (blob.empty()) {
		pr_err("device tree: %s\n", err.c_str());
		return -ENOENT;
	}
	return dt_load_blob(blob.data(), blob.size(), opt);
}

int dt_load_source(const std::string &dts, const dt_load_options &opt)
{
	// dt_load_blob makes the same check, but by then dtc would already have run.
	if (dt_loaded()) {
		pr_err("device tree: a board is already loaded in this process; refusing a second one\n");
		return -EBUSY;
	}
	std::string err;
	std::vector<uint8_t> blob = dt_compile(dts, &err);
	if (blob.empty()) {
		pr_err("device tree: source does not compile:\n%s\n", err.c_str());
		return -EINVAL;
	}
	return dt_load_blob(blob.data(), blob.size(), opt);
}

} // namespace vboard
