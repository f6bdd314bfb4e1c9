#pragma once
// Start-up steps shared by the boot's files.
#include <vboard/boot.h>

namespace vboard::bootseq {

// The description whose compatible list best fits the tree's root; logs and returns NULL
// when none does.
const struct machine_desc *setup_machine_fdt(std::span<const struct machine_desc *const> machines);

// Boot options: early ones on a copy of boot_command_line (once), then module parameters
// and __setup options on the saved copy.
void parse_early_param(const link_order &order);
void parse_command_line(const link_order &order);

void set_state(board_state s);

} // namespace vboard::bootseq
