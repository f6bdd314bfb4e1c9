/*
 * Carries a negative errno inside a pointer, so one return value can be an object or a failure.
 */
#pragma once
#include <linux/compiler.h>
#include <linux/types.h>

#define MAX_ERRNO 4095
/* The range is the top 4095 values, -4095 to -1: -12 counts as an error, NULL does not. */
#define IS_ERR_VALUE(x) unlikely((unsigned long)(x) >= (unsigned long)-MAX_ERRNO)

static inline __any_ptr ERR_PTR(long error) { return __any_ptr{(void *)error}; }
static inline long PTR_ERR(const void *ptr) { return (long)ptr; }
static inline bool IS_ERR(const void *ptr) { return IS_ERR_VALUE((unsigned long)ptr); }
static inline bool IS_ERR_OR_NULL(const void *ptr) { return !ptr || IS_ERR(ptr); }
static inline __any_ptr ERR_CAST(const void *ptr) { return __any_ptr{(void *)ptr}; }
static inline int PTR_ERR_OR_ZERO(const void *ptr) { return IS_ERR(ptr) ? (int)PTR_ERR(ptr) : 0; }
