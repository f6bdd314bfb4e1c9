#pragma once
#include <linux/compiler.h>
#include <linux/types.h>
#include <asm/io.h>
