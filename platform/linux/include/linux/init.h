#pragma once
// Initcalls and boot options.
//
// Nothing registers itself: the macros below only define a named record
// (__initcall_<fn>, __setup_<fn>) with external linkage. The image's one link-order table
// (kernel/init/linkorder.cpp) lists every record, so the start-up order is read in one place
// and no record depends on static-constructor order or on its object file being linked by
// chance. A record's name is made from the function's, so initcall and setup function names
// are unique across the image.
#include <linux/compiler.h>
#include <linux/types.h>

typedef int (*initcall_t)(void);
typedef void (*exitcall_t)(void);

// Levels in the order they run. Each _sync level runs right after its level.
enum initcall_level {
	INITCALL_EARLY, // before the secondary CPUs come up
	INITCALL_CORE,
	INITCALL_CORE_SYNC,
	INITCALL_POSTCORE,
	INITCALL_POSTCORE_SYNC,
	INITCALL_ARCH,
	INITCALL_ARCH_SYNC,
	INITCALL_SUBSYS,
	INITCALL_SUBSYS_SYNC,
	INITCALL_FS,
	INITCALL_FS_SYNC,
	INITCALL_DEVICE,
	INITCALL_DEVICE_SYNC,
	INITCALL_LATE,
	INITCALL_LATE_SYNC,
	INITCALL_NR_LEVELS
};

struct initcall_record {
	initcall_t fn;
	const char *name;
	enum initcall_level level;
};

struct exitcall_record {
	exitcall_t fn;
	const char *name;
};

#define __define_initcall(fn, lvl)                                              \
	extern const struct initcall_record __initcall_##fn;                    \
	const struct initcall_record __initcall_##fn = { fn, #fn, lvl }

#define early_initcall(fn) __define_initcall(fn, INITCALL_EARLY)
#define core_initcall(fn) __define_initcall(fn, INITCALL_CORE)
#define core_initcall_sync(fn) __define_initcall(fn, INITCALL_CORE_SYNC)
#define postcore_initcall(fn) __define_initcall(fn, INITCALL_POSTCORE)
#define postcore_initcall_sync(fn) __define_initcall(fn, INITCALL_POSTCORE_SYNC)
#define arch_initcall(fn) __define_initcall(fn, INITCALL_ARCH)
#define arch_initcall_sync(fn) __define_initcall(fn, INITCALL_ARCH_SYNC)
#define subsys_initcall(fn) __define_initcall(fn, INITCALL_SUBSYS)
#define subsys_initcall_sync(fn) __define_initcall(fn, INITCALL_SUBSYS_SYNC)
#define fs_initcall(fn) __define_initcall(fn, INITCALL_FS)
#define fs_initcall_sync(fn) __define_initcall(fn, INITCALL_FS_SYNC)
#define device_initcall(fn) __define_initcall(fn, INITCALL_DEVICE)
#define device_initcall_sync(fn) __define_initcall(fn, INITCALL_DEVICE_SYNC)
#define late_initcall(fn) __define_initcall(fn, INITCALL_LATE)
#define late_initcall_sync(fn) __define_initcall(fn, INITCALL_LATE_SYNC)
#define __initcall(fn) device_initcall(fn)

// Exit calls of built-in code never run at shutdown; the record lets a test (or a module
// loader) reach the function by name.
#define __exitcall(fn)                                                          \
	extern const struct exitcall_record __exitcall_##fn;                    \
	const struct exitcall_record __exitcall_##fn = { fn, #fn }

// Boot options handled by a function: __setup("foo=", fn) gets what follows "foo=" (a prefix
// match) and returns 1 when it took the option; early_param("foo", fn) runs before the
// machine's map_io with the value after "foo=" (NULL without one) and returns 0, else the
// option is reported malformed.
struct obs_kernel_param {
	const char *str;
	int (*setup_func)(char *);
	int early;
};

#define __setup_param(str, fn, early)                                           \
	extern const struct obs_kernel_param __setup_##fn;                      \
	const struct obs_kernel_param __setup_##fn = { str, fn, early }
#define __setup(str, fn) __setup_param(str, fn, 0)
#define early_param(str, fn) __setup_param(str, fn, 1)

// Built-in code keeps its exit functions, so a driver unbound at run time still has its
// remove function.
#define __exit_p(x) (x)
#define __devexit_p(x) (x)
#define __devinit_p(x) (x)

// The command line the boot parses (boot_command_line, filled from the device tree) and the
// copy kept for the running system.
extern char boot_command_line[];
extern char *saved_command_line;
