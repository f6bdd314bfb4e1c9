#pragma once
// Reset consumers: a device's reset lines, named by its node's "resets" (and "reset-names").
#include <linux/err.h>

struct device;
struct device_node;
struct reset_control;

// The line, or ERR_PTR: -ENOENT when the node names no such line, -EPROBE_DEFER while its
// controller is not registered, -EINVAL for a line the controller does not have.
struct reset_control *reset_control_get(struct device *dev, const char *id);
struct reset_control *of_reset_control_get(struct device_node *node, const char *id);
void reset_control_put(struct reset_control *rstc);
// The controller's answer, or -ENOSYS when it cannot do that.
int reset_control_reset(struct reset_control *rstc);
int reset_control_assert(struct reset_control *rstc);
int reset_control_deassert(struct reset_control *rstc);
// Pulses the device's first reset line.
int device_reset(struct device *dev);
