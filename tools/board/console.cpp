// Splitting the console input into commands and running them.
#include "console.h"

#include <vboard/boot.h>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace board {

namespace {

std::string trim(const std::string &s)
{
	size_t b = s.find_first_not_of(" \t\r\n");
	if (b == std::string::npos)
		return "";
	size_t e = s.find_last_not_of(" \t\r\n");
	return s.substr(b, e - b + 1);
}

// The table has no length; the walk ends at the entry whose name is null. Names must match
// exactly, and the first match wins.
const command *find_command(const std::string &name)
{
	for (const command *c = commands; c->name; c++)
		if (name == c->name)
			return c;
	return nullptr;
}

int run_one(const std::string &text)
{
	command_line cmd;
	cmd.text = text;
	std::istringstream words(text);
	for (std::string w; words >> w;)
		cmd.argv.push_back(w);
	const command *c = find_command(cmd.argv[0]);
	if (!c) {
		fprintf(stderr, "%s: command not found\n", cmd.argv[0].c_str());
		return 127;
	}
	return c->run(cmd);
}

} // namespace

// Blank parts are skipped, so "a;;b" runs two commands. A failing command sets the status to 1 but
// does not stop the ones after it.
int run_commands(const std::string &script)
{
	int status = 0;
	std::stringstream in(script);
	for (std::string part; std::getline(in, part, ';');) {
		std::string text = trim(part);
		if (text.empty())
			continue;
		// Flushing before and after each command keeps buffered stdout in order with stderr when
		// both go to the same place.
		fflush(stdout);
		if (run_one(text) != 0)
			status = 1;
		fflush(stdout);
		fflush(stderr);
		// A command that stopped the board ends the list; the status gathered so far still counts.
		if (vboard::state() != vboard::board_state::running)
			break;
	}
	return status;
}

} // namespace board
