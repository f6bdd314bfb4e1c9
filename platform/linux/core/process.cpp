// The legacy address-space layout keeps shared libraries and mmap() below 0xF4000000 on a
// 32-bit process, where the default top-down layout puts them right in the SoC's static
// I/O window.
#include <vboard/process.h>

#include <cstdio>
#include <cstdlib>
#include <sys/personality.h>
#include <unistd.h>

namespace vboard {

void ensure_board_address_space(int argc, char **argv)
{
	int pers = personality(0xffffffff);
	if (pers == -1 || (pers & ADDR_COMPAT_LAYOUT))
		return;
	if (getenv("TESSA_NO_REEXEC"))
		return;
	if (personality(pers | ADDR_COMPAT_LAYOUT) == -1)
		return;
	execv("/proc/self/exe", argv);
	perror("re-exec with the board address layout");
}

} // namespace vboard
