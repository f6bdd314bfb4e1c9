// Chip identity and features. Every capability feature is present by default so each case
// runs; gcvFEATURE_2D_NO_COLORBRUSH_INDEX8 marks a lack, so it is absent by default. The
// environment (ZAD_FEATURES, ZAD_MINOR_FEATURES) or the test hooks change the set so each
// feature gate can be exercised.
#include "chip.h"

#include <zad/zad_testing.h>

#include <bitset>
#include <cstdlib>
#include <cstring>

namespace zad {
namespace {

struct Chip {
    std::bitset<gcvFEATURE_COUNT> features;
    uint32_t minorCount = 4;
    Chip() { reset(); }
    void reset()
    {
        features.set();
        features.reset(gcvFEATURE_2D_NO_COLORBRUSH_INDEX8);
    }
};

Chip &chip()
{
    static Chip c;
    return c;
}

} // namespace

bool chip_feature(gceFEATURE f)
{
    return f >= 0 && f < gcvFEATURE_COUNT && chip().features.test(f);
}

uint32_t chip_minor_feature_count() { return chip().minorCount; }

uint32_t chip_minor_feature(uint32_t i)
{
    static const uint32_t words[kMinorFeatureWords] = {
        0xE8FFBF7F, 0x00DFCE7F, 0x0C0C0000, 0x00000140, 0x00000010, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0};
    return i < kMinorFeatureWords ? words[i] : 0;
}

void chip_read_environment()
{
    if (const char *setting = std::getenv("ZAD_FEATURES")) {
        const char *p = setting;
        while (*p) {
            char *end;
            long f = std::strtol(p, &end, 0);
            if (end == p || *end != '=')
                break;
            p = end + 1;
            long on = std::strtol(p, &end, 0);
            if (end == p)
                break;
            testing::set_feature(static_cast<gceFEATURE>(f), on != 0);
            p = end;
            if (*p == ',')
                ++p;
        }
    }
    if (const char *n = std::getenv("ZAD_MINOR_FEATURES"))
        chip().minorCount = static_cast<uint32_t>(std::strtoul(n, nullptr, 0));
}

namespace testing {

void set_feature(gceFEATURE feature, bool present)
{
    if (feature >= 0 && feature < gcvFEATURE_COUNT)
        chip().features.set(feature, present);
}

void reset_features() { chip().reset(); }
void set_minor_feature_count(uint32_t count) { chip().minorCount = count; }

} // namespace testing
} // namespace zad
