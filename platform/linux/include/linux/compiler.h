#pragma once
// Compiler helpers and sparse-style annotations of the kernel, for g++.
//
// Standard headers that the kernel's macros would break (the `current` macro, `min`/`max`)
// are pulled in here, before any such macro exists, so kernel code can use std::array and
// friends after including kernel headers.
//
// The kernel's annotations (__init, __user, ...) are reserved names that the C++ library uses
// too, so every standard header platform or test code may want comes in before them. Test
// files include <gtest/gtest.h> before kernel headers for the same reason.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#define __iomem
#define __user
#define __kernel
#define __force
#define __rcu
#define __percpu
#define __must_check __attribute__((warn_unused_result))
#define __init
#define __exit
#define __initdata
#define __exitdata
#define __initconst
#define __devinit
#define __devexit
#define __refdata
#define __read_mostly
#define __cold __attribute__((cold))
#define __maybe_unused __attribute__((unused))
#define __always_unused __attribute__((unused))
#define __used __attribute__((used))
#define __packed __attribute__((packed))
#define __aligned(x) __attribute__((aligned(x)))
#define __weak __attribute__((weak))
#define __noreturn __attribute__((noreturn))
#define __printf(a, b) __attribute__((format(printf, a, b)))
#undef __always_inline
#define __always_inline inline __attribute__((always_inline))
#define noinline __attribute__((noinline))
#define notrace
#define asmlinkage

#define likely(x) __builtin_expect(!!(x), 1)
#define unlikely(x) __builtin_expect(!!(x), 0)

#define barrier() std::atomic_signal_fence(std::memory_order_seq_cst)
#define ACCESS_ONCE(x) (*(volatile __typeof__(x) *)&(x))
#define READ_ONCE(x) (*(const volatile __typeof__(x) *)&(x))
#define WRITE_ONCE(x, v) (*(volatile __typeof__(x) *)&(x) = (v))

#ifndef offsetof
#define offsetof(type, member) __builtin_offsetof(type, member)
#endif

#define container_of(ptr, type, member) \
	((type *)((char *)(ptr) - offsetof(type, member)))

#define ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))
#define BUILD_BUG_ON(cond) static_assert(!(cond), #cond)
#define __stringify_1(x) #x
#define __stringify(x) __stringify_1(x)

// C lets a void * become any object pointer; C++ does not. Allocators, ERR_PTR and drvdata
// getters return this instead, so kernel code keeps the C shape ("struct foo *f = kzalloc(...)").
struct __any_ptr {
	void *p;
	template <class T> constexpr operator T *() const noexcept { return static_cast<T *>(p); }
	explicit operator bool() const noexcept { return p != nullptr; }
	bool operator!() const noexcept { return p == nullptr; }
};
