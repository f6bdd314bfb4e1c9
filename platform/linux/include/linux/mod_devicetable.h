#pragma once
// Device-ID tables drivers match against: the device tree's compatibles and the platform
// bus's names.
#include <linux/types.h>

typedef unsigned long kernel_ulong_t;

#define PLATFORM_NAME_SIZE 20
#define OF_DEVICE_ID_NAME_LEN 32
#define OF_DEVICE_ID_COMPAT_LEN 128

// Match data: C lets a table's "const void *data" become any const pointer; this holder
// does the same in C++ ("const struct foo_data *d = match->data;"), and keeps the integer
// casts drivers use ("(unsigned long)match->data").
struct __any_const_ptr {
	const void *p = nullptr;
	constexpr __any_const_ptr() = default;
	constexpr __any_const_ptr(std::nullptr_t) {}
	template <class T> constexpr __any_const_ptr(const T *q) : p(q) {}
	template <class T> operator const T *() const noexcept { return static_cast<const T *>(p); }
	template <class I, class = std::enable_if_t<std::is_integral_v<I>>>
	explicit operator I() const noexcept { return (I)(uintptr_t)p; }
	explicit operator bool() const noexcept { return p != nullptr; }
	bool operator!() const noexcept { return p == nullptr; }
};

struct of_device_id {
	char name[OF_DEVICE_ID_NAME_LEN];
	char type[OF_DEVICE_ID_NAME_LEN];
	char compatible[OF_DEVICE_ID_COMPAT_LEN];
	__any_const_ptr data;
};

struct platform_device_id {
	char name[PLATFORM_NAME_SIZE];
	kernel_ulong_t driver_data;
};

#define I2C_NAME_SIZE 20

struct i2c_device_id {
	char name[I2C_NAME_SIZE];
	kernel_ulong_t driver_data;
};

#define MODULE_DEVICE_TABLE(type, name)
