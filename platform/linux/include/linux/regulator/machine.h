#pragma once
// What a board allows a regulator to do: its constraints and its consumers.
#include <linux/compiler.h>
#include <linux/types.h>

struct regulator_dev;

#define REGULATOR_CHANGE_VOLTAGE 0x1
#define REGULATOR_CHANGE_CURRENT 0x2
#define REGULATOR_CHANGE_MODE 0x4
#define REGULATOR_CHANGE_STATUS 0x8
#define REGULATOR_CHANGE_DRMS 0x10
#define REGULATOR_CHANGE_BYPASS 0x20

struct regulator_state {
	int uV;
	unsigned int mode;
	int enabled;
	int disabled;
};

struct regulation_constraints {
	const char *name;
	int min_uV;
	int max_uV;
	int uV_offset;
	int min_uA;
	int max_uA;
	unsigned int valid_modes_mask;
	unsigned int valid_ops_mask;
	int input_uV;
	struct regulator_state state_disk;
	struct regulator_state state_mem;
	struct regulator_state state_standby;
	unsigned int initial_state;
	unsigned int initial_mode;
	unsigned int ramp_delay; // uV/us
	unsigned always_on : 1;
	unsigned boot_on : 1;
	unsigned apply_uV : 1;
	unsigned ramp_disable : 1;
};

struct regulator_consumer_supply {
	const char *dev_name;
	const char *supply;
};
#define REGULATOR_SUPPLY(_name, _dev_name) { .dev_name = _dev_name, .supply = _name }

struct regulator_init_data {
	const char *supply_regulator; // the parent regulator's name
	struct regulation_constraints constraints;
	int num_consumer_supplies;
	struct regulator_consumer_supply *consumer_supplies;
	int (*regulator_init)(void *driver_data);
	void *driver_data;
};

// Consumers of a regulator that is not found get a dummy one, unless the board says its
// constraints are complete.
void regulator_has_full_constraints(void);
