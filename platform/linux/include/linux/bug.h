/*
 * Kernel assertion macros. The BUG forms do not return, whereas the WARN forms report and then
 * yield the truth of their condition, so they can stand inside an if that handles the bad case.
 * They are macros so that the file, line and function passed on are those of the place that uses
 * them.
 */
#pragma once
#include <linux/compiler.h>
#include <linux/printk.h>

// BUG stops the board with a report (file, line, the log so far); WARN logs a warning with
// its place and goes on, as on the board.
__noreturn void __vboard_bug(const char *file, int line, const char *func);
void __vboard_warn(const char *file, int line, const char *func);

#define BUG() __vboard_bug(__FILE__, __LINE__, __func__)
// The do-while wrapper makes the macro a single statement, so it can sit in an unbraced if with an
// else.
#define BUG_ON(cond) do { if (unlikely(cond)) BUG(); } while (0)

// The condition is evaluated once, into a bool, so one with side effects is fine here.
#define WARN_ON(cond) ({                                                   \
	bool __ret_warn = !!(cond);                                        \
	if (unlikely(__ret_warn))                                          \
		__vboard_warn(__FILE__, __LINE__, __func__);               \
	unlikely(__ret_warn);                                              \
})
// The format must be a string literal, because KERN_WARNING is joined to it by literal
// concatenation. The message is printed before the report of the place.
#define WARN(cond, fmt, ...) ({                                            \
	bool __ret_warn = !!(cond);                                        \
	if (unlikely(__ret_warn)) {                                        \
		printk(KERN_WARNING fmt, ##__VA_ARGS__);                   \
		__vboard_warn(__FILE__, __LINE__, __func__);               \
	}                                                                  \
	unlikely(__ret_warn);                                              \
})
// Each place of use has its own static flag, so one warning does not silence another. The result
// is still the condition's truth on later hits, when nothing is logged.
#define WARN_ON_ONCE(cond) ({                                              \
	static bool __warned;                                              \
	bool __ret_warn = !!(cond);                                        \
	if (unlikely(__ret_warn) && !__warned) {                           \
		__warned = true;                                           \
		__vboard_warn(__FILE__, __LINE__, __func__);               \
	}                                                                  \
	unlikely(__ret_warn);                                              \
})
// The flag is set before printing; the arguments of the message are evaluated only when it is
// printed.
#define WARN_ONCE(cond, fmt, ...) ({                                       \
	static bool __warned;                                              \
	bool __ret_warn = !!(cond);                                        \
	if (unlikely(__ret_warn) && !__warned) {                           \
		__warned = true;                                           \
		printk(KERN_WARNING fmt, ##__VA_ARGS__);                   \
		__vboard_warn(__FILE__, __LINE__, __func__);               \
	}                                                                  \
	unlikely(__ret_warn);                                              \
})
