#pragma once
// The board's console: commands typed after boot, one function per command.
#include <string>
#include <vector>

namespace board {

struct command_line {
	std::vector<std::string> argv; // words; argv[0] is the command
	std::string text;              // the whole command as typed, for commands that parse it
};

// Returns the command's exit status (0: success). Messages go to stdout/stderr as a shell's.
using command_fn = int (*)(const command_line &cmd);

struct command {
	const char *name;
	command_fn run;
};

// The command table (commands.cpp), ending in a null entry.
extern const command commands[];

// Runs "CMD; CMD; ..." until the list ends or a command stops the board. Returns 0 when
// every command succeeded, else 1.
int run_commands(const std::string &script);

} // namespace board
