// The contact-sheet tool: bitmaps laid out in a grid of one PNG, scaled down, legend on stdout.
#include <gtest/gtest.h>

#include <zad/zad_internal.h>
#include <zad/zad_util.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Png {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(uint32_t x, uint32_t y) const
    {
        const uint8_t *p = &rgb[(size_t(y) * w + x) * 3];
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

bool read_png(const std::string &path, Png &out)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    img.format = PNG_FORMAT_RGB;
    out.w = img.width;
    out.h = img.height;
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    return png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

void write_bitmap(const std::string &path, uint32_t w, uint32_t h, uint32_t color)
{
    std::vector<uint32_t> px(size_t(w) * h, color);
    ASSERT_TRUE(ZadWriteDIB(path.c_str(), gcvSURF_A8R8G8B8, w, h, px.data(), w * 4, nullptr));
}

} // namespace

TEST(ContactSheet, LaysOutBitmapsInAGridAndNamesThem)
{
    char tmpl[] = "/tmp/gpu2d_sheet_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    ASSERT_EQ(system(("mkdir -p " + dir + "/result").c_str()), 0);
    write_bitmap(dir + "/result/b_000.bmp", 64, 32, 0xFFFF0000);
    write_bitmap(dir + "/result/b_001.bmp", 64, 32, 0xFF00FF00);
    write_bitmap(dir + "/result/b_002.bmp", 64, 32, 0xFF0000FF);
    std::string cmd = std::string(CONTACT_SHEET) + " -s 2 -c 2 " + dir + "/sheet.png " + dir +
                      "/result > " + dir + "/legend.txt";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
    Png png;
    ASSERT_TRUE(read_png(dir + "/sheet.png", png));
    // Two columns of 32x16 cells with 8-pixel gaps, two rows.
    EXPECT_EQ(png.w, 8u + 2 * (32 + 8));
    EXPECT_EQ(png.h, 8u + 2 * (16 + 8));
    EXPECT_EQ(png.at(8 + 31, 8 + 15), 0xFFFF0000u);
    EXPECT_EQ(png.at(48 + 31, 8 + 15), 0xFF00FF00u);
    EXPECT_EQ(png.at(8 + 31, 32 + 15), 0xFF0000FFu);
    EXPECT_EQ(png.at(48 + 31, 32 + 15), 0xFF303030u); // no fourth bitmap
    std::ifstream legend(dir + "/legend.txt");
    std::stringstream text;
    text << legend.rdbuf();
    EXPECT_EQ(text.str(), "0: " + dir + "/result/b_000.bmp\n1: " + dir + "/result/b_001.bmp\n2: " +
                              dir + "/result/b_002.bmp\n");
    // Something that is not a bitmap is refused.
    rc = std::system((std::string(CONTACT_SHEET) + " " + dir + "/x.png " + dir + "/legend.txt 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
    std::system(("rm -rf " + dir).c_str());
}
