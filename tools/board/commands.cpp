// The console commands.
#include "console.h"

#include <vboard/boot.h>
#include <vboard/log.h>
#include <vboard/sched.h>
#include <vboard/user.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace board {

namespace {

int cmd_dmesg(const command_line &cmd)
{
	fputs(vboard::log_text().c_str(), stdout);
	return 0;
}

// sleep MS: lets MS milliseconds of board time pass.
int cmd_sleep(const command_line &cmd)
{
	if (cmd.argv.size() < 2) {
		fprintf(stderr, "sleep: missing operand\n");
		return 1;
	}
	const std::string &arg = cmd.argv[1];
	char *end = nullptr;
	unsigned long long ms = strtoull(arg.c_str(), &end, 10);
	if (arg.empty() || arg[0] == '-' || *end != '\0') {
		fprintf(stderr, "sleep: invalid time interval '%s'\n", arg.c_str());
		return 1;
	}
	vboard::advance(ms * 1000000ull);
	return 0;
}

// ls PATH...: a directory's entries one per line, a file's own name.
int cmd_ls(const command_line &cmd)
{
	std::vector<std::string> paths(cmd.argv.begin() + 1, cmd.argv.end());
	if (paths.empty())
		paths.push_back("/");
	int status = 0;
	for (const std::string &path : paths) {
		std::vector<std::string> names;
		int ret = vboard::list_dir(path, names);
		if (ret == -ENOTDIR) {
			printf("%s\n", path.c_str());
			continue;
		}
		if (ret) {
			fprintf(stderr, "ls: cannot access '%s': %s\n", path.c_str(), strerror(-ret));
			status = 2;
			continue;
		}
		if (paths.size() > 1)
			printf("%s:\n", path.c_str());
		for (const std::string &n : names)
			printf("%s\n", n.c_str());
	}
	return status;
}

// cat PATH...: the files' contents as the drivers produce them.
int cmd_cat(const command_line &cmd)
{
	int status = 0;
	for (size_t i = 1; i < cmd.argv.size(); i++) {
		std::string text;
		int ret = vboard::read_file(cmd.argv[i], text);
		if (ret) {
			fprintf(stderr, "cat: %s: %s\n", cmd.argv[i].c_str(), strerror(-ret));
			status = 1;
			continue;
		}
		fwrite(text.data(), 1, text.size(), stdout);
	}
	return status;
}

// echo TEXT [> PATH]: TEXT and a newline, to stdout or written to PATH in one write, as a
// shell's redirection does. Quotes around TEXT are removed.
int cmd_echo(const command_line &cmd)
{
	std::string rest = cmd.text.substr(cmd.text.find("echo") + 4);
	std::string path;
	size_t gt = rest.find('>');
	if (gt != std::string::npos) {
		path = rest.substr(gt + 1);
		rest = rest.substr(0, gt);
		size_t b = path.find_first_not_of(" \t");
		size_t e = path.find_last_not_of(" \t");
		path = b == std::string::npos ? "" : path.substr(b, e - b + 1);
		if (path.empty()) {
			fprintf(stderr, "sh: syntax error: unexpected end of redirection\n");
			return 2;
		}
	}
	size_t b = rest.find_first_not_of(" \t");
	size_t e = rest.find_last_not_of(" \t");
	std::string text = b == std::string::npos ? "" : rest.substr(b, e - b + 1);
	if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
		text = text.substr(1, text.size() - 2);
	text += "\n";
	if (path.empty()) {
		fputs(text.c_str(), stdout);
		return 0;
	}
	if (!vboard::path_exists(path)) {
		fprintf(stderr, "sh: %s: %s\n", path.c_str(), strerror(ENOENT));
		return 1;
	}
	int ret = vboard::write_file(path, text);
	if (ret == -EACCES || ret == -EISDIR) {
		fprintf(stderr, "sh: %s: %s\n", path.c_str(), strerror(-ret));
		return 1;
	}
	if (ret) {
		fprintf(stderr, "sh: echo: write error: %s\n", strerror(-ret));
		return 1;
	}
	return 0;
}

int cmd_poweroff(const command_line &cmd)
{
	vboard::power_off();
	return 0;
}

// A restart that fails leaves the system halted: the command failed.
int cmd_reboot(const command_line &cmd)
{
	return vboard::reboot() ? 0 : 1;
}

} // namespace

const command commands[] = {
	{ "ls", cmd_ls },
	{ "cat", cmd_cat },
	{ "echo", cmd_echo },
	{ "dmesg", cmd_dmesg },
	{ "sleep", cmd_sleep },
	{ "poweroff", cmd_poweroff },
	{ "reboot", cmd_reboot },
	{ nullptr, nullptr },
};

} // namespace board
