#pragma once
// What a board may give the PFUZE100 regulator driver in place of the device tree.
struct regulator_init_data;

#define PFUZE100_MAX_REGULATOR 15

// Init data per regulator id (SW1AB, SW1C, SW2, SW3A, SW3B, SW4, SWBST, VSNVS, VREFDDR,
// VGEN1..VGEN6).
struct pfuze_regulator_platform_data {
	struct regulator_init_data *init_data[PFUZE100_MAX_REGULATOR];
};
