#pragma once
// Board data of the FlexCAN controller: how the board switches the CAN transceiver.

struct flexcan_platform_data {
	// Turns the transceiver on (1) or off (0); returns what it was asked.
	int (*transceiver_switch)(int enable);
};
