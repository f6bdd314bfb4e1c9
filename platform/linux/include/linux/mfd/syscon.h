#pragma once
// System controllers: register blocks several drivers share through one register map
// (nodes compatible with "syscon").
#include <linux/err.h>

struct device_node;
struct regmap;

// Each returns the block's shared map (made at first use) or an ERR_PTR (-ENODEV when the
// node is missing or not a syscon, -ENOMEM when it cannot be mapped).
struct regmap *syscon_node_to_regmap(struct device_node *np);
struct regmap *syscon_regmap_lookup_by_compatible(const char *s);
struct regmap *syscon_regmap_lookup_by_pdevname(const char *s);
struct regmap *syscon_regmap_lookup_by_phandle(struct device_node *np, const char *property);
