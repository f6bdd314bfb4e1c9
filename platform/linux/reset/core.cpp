// The reset-controller framework: controllers register by device-tree node; consumers find
// their line through their node's "resets" property.
#include <linux/device.h>
#include <linux/errno.h>
#include <linux/mutex.h>
#include <linux/of.h>
#include <linux/reset-controller.h>
#include <linux/reset.h>
#include <linux/slab.h>

struct reset_control {
	struct reset_controller_dev *rcdev;
	unsigned int id;
};

namespace {

LIST_HEAD(reset_controller_list);
DEFINE_MUTEX(reset_controller_list_mutex);

int of_reset_simple_xlate(struct reset_controller_dev *rcdev, const struct of_phandle_args *reset_spec)
{
	if (reset_spec->args_count != rcdev->of_reset_n_cells)
		return -EINVAL;
	if (reset_spec->args[0] >= rcdev->nr_resets)
		return -EINVAL;
	return (int)reset_spec->args[0];
}

} // namespace

int reset_controller_register(struct reset_controller_dev *rcdev)
{
	if (!rcdev->of_xlate) {
		rcdev->of_reset_n_cells = 1;
		rcdev->of_xlate = of_reset_simple_xlate;
	}
	mutex_lock(&reset_controller_list_mutex);
	list_add(&rcdev->list, &reset_controller_list);
	mutex_unlock(&reset_controller_list_mutex);
	return 0;
}

void reset_controller_unregister(struct reset_controller_dev *rcdev)
{
	mutex_lock(&reset_controller_list_mutex);
	list_del(&rcdev->list);
	mutex_unlock(&reset_controller_list_mutex);
}

struct reset_control *of_reset_control_get(struct device_node *node, const char *id)
{
	int index = 0;
	if (!node)
		return ERR_PTR(-ENOENT);
	if (id) {
		index = of_property_match_string(node, "reset-names", id);
		if (index < 0)
			return ERR_PTR(-ENOENT);
	}
	struct of_phandle_args args;
	if (of_parse_phandle_with_args(node, "resets", "#reset-cells", index, &args))
		return ERR_PTR(-ENOENT);

	struct reset_controller_dev *rcdev = NULL, *r;
	mutex_lock(&reset_controller_list_mutex);
	list_for_each_entry(r, &reset_controller_list, list) {
		if (args.np == r->of_node) {
			rcdev = r;
			break;
		}
	}
	of_node_put(args.np);
	if (!rcdev) {
		mutex_unlock(&reset_controller_list_mutex);
		return ERR_PTR(-EPROBE_DEFER);
	}
	int rstc_id = rcdev->of_xlate(rcdev, &args);
	mutex_unlock(&reset_controller_list_mutex);
	if (rstc_id < 0)
		return ERR_PTR(rstc_id);

	struct reset_control *rstc = kzalloc(sizeof(*rstc), GFP_KERNEL);
	if (!rstc)
		return ERR_PTR(-ENOMEM);
	rstc->rcdev = rcdev;
	rstc->id = (unsigned int)rstc_id;
	return rstc;
}

struct reset_control *reset_control_get(struct device *dev, const char *id)
{
	if (!dev)
		return ERR_PTR(-EINVAL);
	return of_reset_control_get(dev->of_node, id);
}

void reset_control_put(struct reset_control *rstc)
{
	if (!IS_ERR_OR_NULL(rstc))
		kfree(rstc);
}

int reset_control_reset(struct reset_control *rstc)
{
	if (rstc->rcdev->ops->reset)
		return rstc->rcdev->ops->reset(rstc->rcdev, rstc->id);
	return -ENOSYS;
}

int reset_control_assert(struct reset_control *rstc)
{
	if (rstc->rcdev->ops->assert)
		return rstc->rcdev->ops->assert(rstc->rcdev, rstc->id);
	return -ENOSYS;
}

int reset_control_deassert(struct reset_control *rstc)
{
	if (rstc->rcdev->ops->deassert)
		return rstc->rcdev->ops->deassert(rstc->rcdev, rstc->id);
	return -ENOSYS;
}

int device_reset(struct device *dev)
{
	struct reset_control *rstc = reset_control_get(dev, NULL);
	if (IS_ERR(rstc))
		return (int)PTR_ERR(rstc);
	int ret = reset_control_reset(rstc);
	reset_control_put(rstc);
	return ret;
}
