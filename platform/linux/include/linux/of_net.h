#pragma once
// Network properties of device-tree nodes.
#include <linux/of.h>

/* The first valid of "mac-address", "local-mac-address" and "address" (6 bytes, not
 * multicast, not all zeros), or NULL. */
__any_ptr of_get_mac_address(struct device_node *np);
