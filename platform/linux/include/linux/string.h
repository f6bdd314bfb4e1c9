/*
 * Adds the kernel's string helpers to the C library's: duplication into allocated memory,
 * size-bounded copy and append, trimming and sysfs-style comparison.
 */
#pragma once
#include <linux/compiler.h>
#include <linux/types.h>
#include <cstring>

char *kstrdup(const char *s, gfp_t gfp);
char *kstrndup(const char *s, size_t max, gfp_t gfp);
void *kmemdup(const void *src, size_t len, gfp_t gfp);
size_t strlcpy(char *dest, const char *src, size_t size);
size_t strlcat(char *dest, const char *src, size_t count);
char *strim(char *s);
char *skip_spaces(const char *str);
bool sysfs_streq(const char *s1, const char *s2);
