#pragma once
// Module parameters: "<module>.<param>=value" on the kernel command line (and, with the sysfs
// layer, /sys/module/<module>/parameters).
//
// The module name is per file: KBUILD_MODNAME ("foo") and KBUILD_MODID (foo, the same name as
// an identifier). The kernel's build (kernel/CMakeLists.txt) passes both, from the file name
// or from its table of multi-file modules; a file built elsewhere (a test) defines both
// itself before its first include.
//
// module_param defines the named record __param_<modid>_<name>; the link-order table
// (kernel/init/linkorder.cpp) lists the records the command line may set.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/init.h>
#include <type_traits>

#define MODULE_PARAM_PREFIX KBUILD_MODNAME "."

struct kernel_param;

struct kernel_param_ops {
	// Returns 0, or a negative errno (-EINVAL: value not valid, -ENOSPC: value too large).
	int (*set)(const char *val, const struct kernel_param *kp);
	// Writes the value into buffer (a page), returns its length.
	int (*get)(char *buffer, const struct kernel_param *kp);
	void (*free)(void *arg);
};

struct kernel_param {
	const char *name; // with the module prefix: "foo.debug"
	const struct kernel_param_ops *ops;
	u16 perm;
	s16 level;
	union {
		void *arg;
		const struct kparam_string *str;
		const struct kparam_array *arr;
	};
};

struct kparam_string {
	unsigned int maxlen;
	char *string;
};

struct kparam_array {
	unsigned int max;
	unsigned int elemsize;
	unsigned int *num;
	const struct kernel_param_ops *ops;
	void *elem;
};

extern const struct kernel_param_ops param_ops_byte, param_ops_short, param_ops_ushort,
	param_ops_int, param_ops_uint, param_ops_long, param_ops_ulong, param_ops_charp,
	param_ops_bool, param_ops_invbool, param_ops_bint, param_array_ops, param_ops_string;

int param_set_byte(const char *val, const struct kernel_param *kp);
int param_get_byte(char *buffer, const struct kernel_param *kp);
int param_set_short(const char *val, const struct kernel_param *kp);
int param_get_short(char *buffer, const struct kernel_param *kp);
int param_set_ushort(const char *val, const struct kernel_param *kp);
int param_get_ushort(char *buffer, const struct kernel_param *kp);
int param_set_int(const char *val, const struct kernel_param *kp);
int param_get_int(char *buffer, const struct kernel_param *kp);
int param_set_uint(const char *val, const struct kernel_param *kp);
int param_get_uint(char *buffer, const struct kernel_param *kp);
int param_set_long(const char *val, const struct kernel_param *kp);
int param_get_long(char *buffer, const struct kernel_param *kp);
int param_set_ulong(const char *val, const struct kernel_param *kp);
int param_get_ulong(char *buffer, const struct kernel_param *kp);
int param_set_charp(const char *val, const struct kernel_param *kp);
int param_get_charp(char *buffer, const struct kernel_param *kp);
int param_set_bool(const char *val, const struct kernel_param *kp);
int param_get_bool(char *buffer, const struct kernel_param *kp);
int param_set_invbool(const char *val, const struct kernel_param *kp);
int param_get_invbool(char *buffer, const struct kernel_param *kp);
int param_set_bint(const char *val, const struct kernel_param *kp);
int param_set_copystring(const char *val, const struct kernel_param *kp);
int param_get_string(char *buffer, const struct kernel_param *kp);

// The C type each parameter type stands for (checked at compile time).
typedef unsigned char __param_type_byte;
typedef short __param_type_short;
typedef unsigned short __param_type_ushort;
typedef int __param_type_int;
typedef unsigned int __param_type_uint;
typedef long __param_type_long;
typedef unsigned long __param_type_ulong;
typedef char *__param_type_charp;
typedef bool __param_type_bool;
typedef bool __param_type_invbool;
typedef int __param_type_bint;
#define __param_check(value, type)                                                          \
	static_assert(std::is_same_v<std::remove_cv_t<std::remove_reference_t<__typeof__(value)>>, \
				     __param_type_##type>,                                   \
		      "module parameter " #value " is not of type " #type)

#define __MODPARAM_ID3(mod, name) __param_##mod##_##name
#define __MODPARAM_ID2(mod, name) __MODPARAM_ID3(mod, name)
#define __MODPARAM_ID(name) __MODPARAM_ID2(KBUILD_MODID, name)

#define __module_param_call(prefix, name, ops, arg, perm, level)                           \
	extern const struct kernel_param __MODPARAM_ID(name);                                \
	const struct kernel_param __MODPARAM_ID(name) = { prefix #name, ops, (u16)(perm), level, \
							  { (void *)(arg) } }

#define module_param_cb(name, ops, arg, perm) __module_param_call(MODULE_PARAM_PREFIX, name, ops, arg, perm, -1)

#define module_param_named(name, value, type, perm)                                         \
	__param_check(value, type);                                                          \
	module_param_cb(name, &param_ops_##type, &(value), perm)
#define module_param(name, type, perm) module_param_named(name, name, type, perm)

#define module_param_string(name, string, len, perm)                                        \
	static const struct kparam_string __param_string_##name = { len, string };            \
	module_param_cb(name, &param_ops_string, &__param_string_##name, perm)

#define module_param_array_named(name, array, type, nump, perm)                             \
	__param_check((array)[0], type);                                                     \
	static const struct kparam_array __param_arr_##name = {                              \
		ARRAY_SIZE(array), sizeof((array)[0]), nump, &param_ops_##type, (void *)(array) }; \
	module_param_cb(name, &param_array_ops, &__param_arr_##name, perm)
#define module_param_array(name, type, nump, perm) module_param_array_named(name, name, type, nump, perm)

#define MODULE_PARM_DESC(var, desc) static_assert(true, desc)

// Parses "name=value" words of args against params (each name with its module prefix;
// '-' and '_' are the same in names). Options no parameter claims go to unknown (a negative
// return from it is reported). Every word is handled even after a bad one; the first error
// is returned. doing names the caller in the messages ("Booting kernel").
int parse_args(const char *doing, char *args, const struct kernel_param *const *params, unsigned num,
	       s16 level_min, s16 level_max,
	       int (*unknown)(char *param, char *val, const char *doing));
// Splits off the first word: its name and value (NULL without '='); quotes are removed.
// Returns the rest.
char *next_arg(char *args, char **param, char **val);
bool parameq(const char *name1, const char *name2);
bool parameqn(const char *name1, const char *name2, size_t n);
