#pragma once
// Shared inside the device-tree layer.
#include <linux/of.h>
#include <mutex>

namespace of_internal {

// Guards the tree's links and property lists (the kernel's devtree_lock). Not held while
// calling out of the layer.
extern std::recursive_mutex devtree_lock;

using guard = std::lock_guard<std::recursive_mutex>;

struct property *find_property_locked(const struct device_node *np, const char *name, int *lenp);

} // namespace of_internal
