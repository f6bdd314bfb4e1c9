#pragma once
// The board's device tree as tests and the board program load it. One board per process:
// the first successful load is the board's tree, later loads are refused with -EBUSY.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vboard {

// Directory holding the built board DTBs: $TESSA_DTB_DIR when set, else the build's own.
std::string dtb_dir();
// Path of a board's DTB ("tessa410" -> <dtb_dir>/tessa410.dtb).
std::string dtb_path(const std::string &board);

struct dt_load_options {
	// What a boot loader does to the blob before it boots: replaces /chosen "bootargs".
	std::optional<std::string> bootargs;
	// false: only make the blob the boot blob (early scan, command line), leaving the
	// unflattening to the boot sequence.
	bool unflatten = true;
};

// Reads a board's DTB. Empty on failure (the reason in *err when given).
std::vector<uint8_t> dt_read_board(const std::string &board, std::string *err = nullptr);
// Compiles device-tree source with dtc; /include/ finds the board's .dtsi files.
// Empty on failure (dtc's messages in *err when given).
std::vector<uint8_t> dt_compile(const std::string &dts, std::string *err = nullptr);

// Make a blob the board's tree: 0, -EBUSY when a tree is already loaded, -ENOENT when a
// board's DTB is missing, -EINVAL when the source does not compile or the blob is invalid.
// Failures are also logged to the kernel log.
int dt_load_blob(const void *blob, size_t size, const dt_load_options &opt = {});
int dt_load_board(const std::string &board, const dt_load_options &opt = {});
int dt_load_source(const std::string &dts, const dt_load_options &opt = {});

// Whether a tree has been loaded in this process.
bool dt_loaded();

} // namespace vboard
