#pragma once
// Modules. Code built into the image starts from its module_init function at device level;
// the module information macros are kept for the reader.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/init.h>
#include <linux/export.h>
#include <linux/moduleparam.h>
#include <linux/kernel.h>

struct module;

#define module_init(fn) device_initcall(fn)
#define module_exit(fn) __exitcall(fn)

#define MODULE_INFO(tag, info) static_assert(true, "")
#define MODULE_LICENSE(s) static_assert(true, s)
#define MODULE_AUTHOR(s) static_assert(true, s)
#define MODULE_DESCRIPTION(s) static_assert(true, s)
#define MODULE_VERSION(s) static_assert(true, s)
#define MODULE_ALIAS(s) static_assert(true, s)
#define MODULE_FIRMWARE(s) static_assert(true, s)
#define MODULE_SOFTDEP(s) static_assert(true, s)
#ifndef MODULE_DEVICE_TABLE
#define MODULE_DEVICE_TABLE(type, name)
#endif

// Built-in code cannot go away: every reference is granted.
static inline bool try_module_get(struct module *m) { return true; }
static inline void module_put(struct module *m) {}
static inline void __module_get(struct module *m) {}
#define module_name(mod) "kernel"
