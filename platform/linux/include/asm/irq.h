#pragma once
// Interrupt numbers of the board: the GIC's 160 (0..159, equal to the GIC interrupt IDs) and
// descriptors for the chained controllers behind it (seven GPIO banks of 32 lines from 160 on)
// with room for board chips.
#define NR_IRQS 512
#define NR_IRQS_LEGACY 16
#define NO_IRQ ((unsigned int)(-1))
