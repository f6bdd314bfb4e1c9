// The chip this library plays: identity, registers and the feature set.
#pragma once

#include <zad/zad.h>

namespace zad {

constexpr gceCHIPMODEL kChipModel = gcv320;
constexpr uint32_t kChipRevision = 0x5303;
constexpr uint32_t kChipFeatures = 0xE0287CAD;
constexpr uint32_t kPatchRevision = 0x00000001;
constexpr uint32_t kPatchRegister = 0x98;
constexpr uint32_t kMinorFeatureWords = 16; // what the chip could report at most

bool chip_feature(gceFEATURE f);
uint32_t chip_minor_feature_count();
uint32_t chip_minor_feature(uint32_t i);
void chip_read_environment();

} // namespace zad
