#pragma once
// The Ethernet PHY layer, as far as board code and MAC drivers use it: MDIO buses, PHY
// devices found on them by their identifier (registers 2 and 3), and board fix-ups run for
// every PHY whose identifier matches when the PHY is brought up (phy_init_hw).
#include <linux/device.h>
#include <linux/list.h>
#include <linux/types.h>

#define PHY_MAX_ADDR 32
#define MII_BUS_ID_SIZE 61
#define PHY_ID_FMT "%s:%02x"
#define PHY_ANY_ID "MATCH ANY PHY"
#define PHY_ANY_UID 0xffffffff

#define MII_BMCR 0x00
#define MII_BMSR 0x01
#define MII_PHYSID1 0x02
#define MII_PHYSID2 0x03

struct mii_bus {
	const char *name;
	char id[MII_BUS_ID_SIZE];
	void *priv;
	int (*read)(struct mii_bus *bus, int phy_id, int regnum);
	int (*write)(struct mii_bus *bus, int phy_id, int regnum, u16 val);
	int (*reset)(struct mii_bus *bus);
	struct device *parent;
	u32 phy_mask;
	struct phy_device *phy_map[PHY_MAX_ADDR];
};

struct phy_device {
	u32 phy_id;
	int addr;
	struct mii_bus *bus;
	struct device dev;
};

struct phy_fixup {
	struct list_head list;
	char bus_id[20];
	u32 phy_uid;
	u32 phy_uid_mask;
	int (*run)(struct phy_device *phydev);
};

struct mii_bus *mdiobus_alloc(void);
void mdiobus_free(struct mii_bus *bus);
// Scans the bus for PHYs (a non-zero, non-all-ones identifier) and registers them.
int mdiobus_register(struct mii_bus *bus);
void mdiobus_unregister(struct mii_bus *bus);
int mdiobus_read(struct mii_bus *bus, int addr, u32 regnum);
int mdiobus_write(struct mii_bus *bus, int addr, u32 regnum, u16 val);

static inline int phy_read(struct phy_device *phydev, u32 regnum) { return mdiobus_read(phydev->bus, phydev->addr, regnum); }
static inline int phy_write(struct phy_device *phydev, u32 regnum, u16 val)
{
	return mdiobus_write(phydev->bus, phydev->addr, regnum, val);
}

struct phy_device *get_phy_device(struct mii_bus *bus, int addr);
int phy_device_register(struct phy_device *phy);
// Resets the PHY's link state and runs the fix-ups that match it: 0 or a fix-up's error.
int phy_init_hw(struct phy_device *phydev);

// A fix-up for PHYs whose identifier ANDed with mask equals uid (on bus_id, or any bus for
// PHY_ANY_ID).
int phy_register_fixup(const char *bus_id, u32 phy_uid, u32 phy_uid_mask, int (*run)(struct phy_device *));
int phy_register_fixup_for_id(const char *bus_id, int (*run)(struct phy_device *));
int phy_register_fixup_for_uid(u32 phy_uid, u32 phy_uid_mask, int (*run)(struct phy_device *));
