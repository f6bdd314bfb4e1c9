// The PHY layer: MDIO buses, PHY devices and board fix-ups.
#include <linux/errno.h>
#include <linux/kernel.h>
#include <linux/mutex.h>
#include <linux/phy.h>
#include <linux/slab.h>
#include <linux/string.h>

namespace {

LIST_HEAD(phy_fixup_list);
DEFINE_MUTEX(phy_fixup_lock);

// The bus id must be equal or the wildcard, and so must the uid, compared under the mask: uid
// 0x1230 with mask 0xfffffff0 accepts a phy_id of 0x1237.
bool fixup_matches(struct phy_device *phydev, struct phy_fixup *f)
{
	if (strcmp(f->bus_id, dev_name(&phydev->dev)) && strcmp(f->bus_id, PHY_ANY_ID))
		return false;
	if ((f->phy_uid & f->phy_uid_mask) != (phydev->phy_id & f->phy_uid_mask) && f->phy_uid != PHY_ANY_UID)
		return false;
	return true;
}

// Runs the matching fix-ups in the order they were registered and stops at the first negative
// result. The mutex is held during run, so a fix-up must not register another one.
int phy_scan_fixups(struct phy_device *phydev)
{
	struct phy_fixup *f;
	mutex_lock(&phy_fixup_lock);
	list_for_each_entry(f, &phy_fixup_list, list) {
		if (!fixup_matches(phydev, f))
			continue;
		int err = f->run(phydev);
		if (err < 0) {
			mutex_unlock(&phy_fixup_lock);
			return err;
		}
	}
	mutex_unlock(&phy_fixup_lock);
	return 0;
}

// Runs when the last reference to the embedded device is dropped, and frees the whole phy_device
// around it.
void phy_device_release(struct device *dev) { kfree(container_of(dev, struct phy_device, dev)); }

} // namespace

int phy_register_fixup(const char *bus_id, u32 phy_uid, u32 phy_uid_mask, int (*run)(struct phy_device *))
{
	struct phy_fixup *fixup = kzalloc(sizeof(*fixup), GFP_KERNEL);
	if (!fixup)
		return -ENOMEM;
	strlcpy(fixup->bus_id, bus_id, sizeof(fixup->bus_id));
	fixup->phy_uid = phy_uid;
	fixup->phy_uid_mask = phy_uid_mask;
	fixup->run = run;
	mutex_lock(&phy_fixup_lock);
	list_add_tail(&fixup->list, &phy_fixup_list);
	mutex_unlock(&phy_fixup_lock);
	return 0;
}

int phy_register_fixup_for_uid(u32 phy_uid, u32 phy_uid_mask, int (*run)(struct phy_device *))
{
	return phy_register_fixup(PHY_ANY_ID, phy_uid, phy_uid_mask, run);
}

// PHY_ANY_UID passes the uid test whatever the mask, so the bus id alone decides.
int phy_register_fixup_for_id(const char *bus_id, int (*run)(struct phy_device *))
{
	return phy_register_fixup(bus_id, PHY_ANY_UID, 0xffffffff, run);
}

struct mii_bus *mdiobus_alloc(void) { return kzalloc(sizeof(struct mii_bus), GFP_KERNEL); }
void mdiobus_free(struct mii_bus *bus) { kfree(bus); }

int mdiobus_read(struct mii_bus *bus, int addr, u32 regnum)
{
	if (!bus || !bus->read)
		return -ENODEV;
	return bus->read(bus, addr, (int)regnum);
}

int mdiobus_write(struct mii_bus *bus, int addr, u32 regnum, u16 val)
{
	if (!bus || !bus->write)
		return -ENODEV;
	return bus->write(bus, addr, (int)regnum, val);
}

// Has three outcomes: a device with one reference owned by the caller, null for an empty address,
// or an error pointer.
struct phy_device *get_phy_device(struct mii_bus *bus, int addr)
{
	int hi = mdiobus_read(bus, addr, MII_PHYSID1);
	if (hi < 0)
		return (struct phy_device *)ERR_PTR(-EIO);
	int lo = mdiobus_read(bus, addr, MII_PHYSID2);
	if (lo < 0)
		return (struct phy_device *)ERR_PTR(-EIO);
	// The first register supplies the upper half: 0x1234 and 0x5678 give 0x12345678. Two reads of
	// 0xffff give 0xffffffff, which counts as empty.
	u32 phy_id = ((u32)hi & 0xffff) << 16 | ((u32)lo & 0xffff);
	// Nobody answers at this address.
	if ((phy_id & 0x1fffffff) == 0x1fffffff || phy_id == 0)
		return NULL;
	struct phy_device *dev = kzalloc(sizeof(*dev), GFP_KERNEL);
	if (!dev)
		return (struct phy_device *)ERR_PTR(-ENOMEM);
	dev->phy_id = phy_id;
	dev->addr = addr;
	dev->bus = bus;
	// From here on the device is reference counted, so it is given up with put_device and not
	// kfree.
	device_initialize(&dev->dev);
	dev->dev.parent = bus->parent;
	dev->dev.release = phy_device_release;
	dev_set_name(&dev->dev, PHY_ID_FMT, bus->id, addr);
	return dev;
}

// On success the map takes over the caller's reference; on -EINVAL, when the address is occupied,
// the caller still has to drop it.
int phy_device_register(struct phy_device *phydev)
{
	if (phydev->bus->phy_map[phydev->addr])
		return -EINVAL;
	phydev->bus->phy_map[phydev->addr] = phydev;
	return 0;
}

int phy_init_hw(struct phy_device *phydev) { return phy_scan_fixups(phydev); }

int mdiobus_register(struct mii_bus *bus)
{
	if (!bus || !bus->name || !bus->read || !bus->write)
		return -EINVAL;
	if (bus->reset)
		bus->reset(bus);
	for (int i = 0; i < PHY_MAX_ADDR; i++) {
		// A set bit skips that address: a phy_mask of 0x5 leaves out 0 and 2.
		if (bus->phy_mask & (1u << i))
			continue;
		struct phy_device *phydev = get_phy_device(bus, i);
		// A failed read at one address is passed over like an empty one and does not fail the bus.
		if (IS_ERR_OR_NULL(phydev))
			continue;
		if (phy_device_register(phydev))
			put_device(&phydev->dev);
	}
	return 0;
}

void mdiobus_unregister(struct mii_bus *bus)
{
	// Drops the references the scan left in the map and clears the slots, so that a later
	// registration can fill them again.
	for (int i = 0; i < PHY_MAX_ADDR; i++) {
		if (bus->phy_map[i])
			put_device(&bus->phy_map[i]->dev);
		bus->phy_map[i] = NULL;
	}
}
