// BUG, WARN and panic: a BUG or panic stops the board with the log printed.
#include <linux/kernel.h>
#include <vboard/log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>

namespace {

// Reports fatal errors and warnings through printk with a backtrace where one is useful. BUG and
// panic end in stop_board, which copies the whole log to stderr and aborts the process, while a
// warning returns to its caller. The flush comes before abort because abort need not write out
// buffered output.
__noreturn void stop_board(const char *why)
{
	fprintf(stderr, "\n---- board stopped: %s ----\n%s", why, vboard::log_text().c_str());
	fflush(stderr);
	abort();
}

} // namespace

void dump_stack(void)
{
	void *frames[32];
	int n = backtrace(frames, 32);
	char **names = backtrace_symbols(frames, n);
	printk(KERN_DEFAULT "Backtrace:\n");
	// Frame 0 is dump_stack itself and is skipped. names is NULL if its allocation failed, and
	// then only the heading is printed.
	for (int i = 1; i < n && names; i++)
		printk(KERN_DEFAULT " %s\n", names[i]);
	// The strings share one block with the array, so this single free releases them all.
	free(names);
}

void __vboard_bug(const char *file, int line, const char *func)
{
	printk(KERN_EMERG "------------[ cut here ]------------\n");
	printk(KERN_EMERG "kernel BUG at %s:%d!\n", file, line);
	printk(KERN_EMERG "PC is at %s\n", func);
	dump_stack();
	stop_board("kernel BUG");
}

void __vboard_warn(const char *file, int line, const char *func)
{
	printk(KERN_WARNING "------------[ cut here ]------------\n");
	printk(KERN_WARNING "WARNING: at %s:%d %s()\n", file, line, func);
	dump_stack();
	printk(KERN_WARNING "---[ end trace ]---\n");
}

void panic(const char *fmt, ...)
{
	// A longer message is cut to 511 characters.
	char buf[512];
	va_list ap;
	va_start(ap, fmt);
	vsnprintf(buf, sizeof(buf), fmt, ap);
	va_end(ap);
	printk(KERN_EMERG "Kernel panic - not syncing: %s\n", buf);
	stop_board("kernel panic");
}
