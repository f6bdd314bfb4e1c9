// tessa-board: boots the kernel image on the virtual board and runs console commands.
//
//   tessa-board [--board tessa410|tessa410-dl] [--dtb-dir DIR] [-c "CMD; CMD"]
//
// The kernel log is echoed as the board boots. Without commands the board boots and powers
// off. The exit status is 0 when the board booted and every command succeeded.
#include "console.h"

#include <vboard/boot.h>
#include <vboard/log.h>
#include <vboard/process.h>
#include <vboard/sched.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char *const boards[] = { "tessa410", "tessa410-dl" };

void usage(FILE *f)
{
	fprintf(f, "usage: tessa-board [--board tessa410|tessa410-dl] [--dtb-dir DIR] [-c \"CMD; CMD\"]\n");
}

bool known_board(const std::string &b)
{
	for (const char *k : boards)
		if (b == k)
			return true;
	return false;
}

} // namespace

int main(int argc, char **argv)
{
	vboard::ensure_board_address_space(argc, argv);

	std::string board = "tessa410", dtb_dir, script;
	for (int i = 1; i < argc; i++) {
		std::string a = argv[i];
		bool has_value = i + 1 < argc;
		if (a == "--board" && has_value) {
			board = argv[++i];
		} else if (a == "--dtb-dir" && has_value) {
			dtb_dir = argv[++i];
		} else if (a == "-c" && has_value) {
			script = argv[++i];
		} else if (a == "-h" || a == "--help") {
			usage(stdout);
			return 0;
		} else {
			fprintf(stderr, "tessa-board: bad option '%s'\n", a.c_str());
			usage(stderr);
			return 2;
		}
	}
	if (!known_board(board)) {
		fprintf(stderr, "tessa-board: unknown board '%s' (tessa410, tessa410-dl)\n", board.c_str());
		return 2;
	}

	vboard::set_task_name("init");
	// As a console with the default log level shows it: debug messages stay in dmesg.
	vboard::log_set_console(stdout, 7);

	vboard::boot_options opt;
	opt.board = board;
	if (!dtb_dir.empty())
		opt.dtb_path = dtb_dir + "/" + board + ".dtb";
	if (vboard::boot(vboard::image_link_order(), opt) != 0)
		return 1;

	// Commands come from -c, else from standard input when it is not a terminal (a pipe or
	// a file); on a terminal without -c the board boots and powers off.
	if (script.empty() && !isatty(0)) {
		for (int c; (c = getchar()) != EOF;)
			script += (char)(c == '\n' ? ';' : c);
	}
	int status = board::run_commands(script);
	if (vboard::state() == vboard::board_state::running)
		vboard::power_off();
	fflush(stdout);
	return status;
}
