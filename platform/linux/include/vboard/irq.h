#pragma once
// The interrupt layer as tests and the board program see it.
#include <cstdint>

namespace vboard::hw {
class gic;
}

namespace vboard {

// The board's GIC model, for block models and tests.
hw::gic &board_gic();

// Whether CPU cpu's interrupt context runs (started with the GIC's CPU interface).
bool irq_cpu_context_running(unsigned int cpu);
// Software-generated interrupts (IPIs) each CPU's interrupt context received, by SGI number.
unsigned int ipi_count(unsigned int cpu, unsigned int sgi);

} // namespace vboard
