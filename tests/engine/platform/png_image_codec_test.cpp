#include "engine/platform/PngImageCodec.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/render/Texture.h"

namespace {

namespace fs = std::filesystem;

class PngImageCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("png-codec-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    Engine::PngImageCodec codec_;
};

// A screenshot written and read back is the same picture, the right way up and opaque;
// the window and the headless game both decode their sprite atlases with this codec.
TEST_F(PngImageCodecTest, WrittenPictureReadsBackRowForRowAndOpaque) {
    Engine::Texture shot;
    shot.Resize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = shot.At(x, y);
            p[0] = static_cast<std::uint8_t>(10 * x);
            p[1] = static_cast<std::uint8_t>(100 * y);
            p[2] = 7;
            p[3] = 30;  // a screenshot has no holes, whatever alpha the frame kept
        }
    const std::string path = (dir_ / "shot.png").string();
    std::string error;
    ASSERT_TRUE(codec_.WritePng(shot, path, &error)) << error;

    Engine::Texture read;
    ASSERT_TRUE(codec_.Decode(path, read, &error)) << error;
    ASSERT_EQ(read.width, 3);
    ASSERT_EQ(read.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = read.At(x, y);
            EXPECT_EQ(p[0], 10 * x) << x << "," << y;
            EXPECT_EQ(p[1], 100 * y) << x << "," << y;
            EXPECT_EQ(p[2], 7);
            EXPECT_EQ(p[3], 255);
        }
}

TEST_F(PngImageCodecTest, FilesThatAreNotPicturesFailWithAReasonAndLeaveTheTexture) {
    const std::string junk = (dir_ / "atlas.png").string();
    std::ofstream(junk) << "<svg>not a png</svg>";
    Engine::Texture texture;
    texture.Resize(1, 1);
    for (const std::string& path : {junk, (dir_ / "missing.png").string()}) {
        std::string error;
        EXPECT_FALSE(codec_.Decode(path, texture, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        EXPECT_EQ(texture.width, 1) << path;
    }
}

}  // namespace
