#include "win/picture_strip.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace qarv::win {
namespace {

constexpr RGBQUAD kRed{0, 0, 255, 255};
constexpr RGBQUAD kGreen{0, 255, 0, 255};
constexpr RGBQUAD kClearBlue{255, 0, 0, 0};

OwnedBitmap StripOf(int width, int height, const std::vector<RGBQUAD>& pixels) {
    BITMAPINFO format{.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                    .biWidth = width,
                                    .biHeight = -height,
                                    .biPlanes = 1,
                                    .biBitCount = 32,
                                    .biCompression = BI_RGB}};
    void* bits = nullptr;
    OwnedBitmap strip(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::ranges::copy(pixels, static_cast<RGBQUAD*>(bits));
    return strip;
}

std::span<const RGBQUAD> PixelsOf(HBITMAP bitmap) {
    BITMAP details{};
    GetObjectA(bitmap, sizeof details, &details);
    return {static_cast<const RGBQUAD*>(details.bmBits),
            static_cast<std::size_t>(details.bmWidth) * static_cast<std::size_t>(std::abs(details.bmHeight))};
}

// Two pictures of 2 by 2: red, and a clear blue column beside a green one. At 3 by 3 each, the middle column of the
// second is half covered: green at half opacity, with nothing of the clear blue, and nothing of the red beside it.
TEST(PictureStrip, EachPictureIsResampledOnItsOwnAndClearPixelsLendNoColour) {
    const OwnedBitmap strip = StripOf(4, 2, {kRed, kRed, kClearBlue, kGreen, kRed, kRed, kClearBlue, kGreen});
    const OwnedBitmap copy = ResampledStrip(strip.get(), 2, {3, 3});
    ASSERT_TRUE(copy);
    BITMAP details{};
    GetObjectA(copy.get(), sizeof details, &details);
    EXPECT_EQ(details.bmWidth, 6);
    EXPECT_EQ(std::abs(details.bmHeight), 3);
    const auto pixels = PixelsOf(copy.get());
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 6 + x]; };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(at(x, y).rgbRed, 255) << x << "," << y;
            EXPECT_EQ(at(x, y).rgbReserved, 255) << x << "," << y;
        }
        EXPECT_EQ(at(3, y).rgbReserved, 0);
        const RGBQUAD middle = at(4, y);
        EXPECT_EQ(middle.rgbGreen, 255);
        EXPECT_EQ(middle.rgbBlue, 0);
        EXPECT_EQ(middle.rgbRed, 0);
        EXPECT_NEAR(middle.rgbReserved, 128, 1);
        EXPECT_EQ(at(5, y).rgbGreen, 255);
        EXPECT_EQ(at(5, y).rgbReserved, 255);
    }
}

TEST(PictureStrip, OnlyA32BitSectionIsResampled) {
    const OwnedBitmap device(CreateBitmap(4, 2, 1, 1, nullptr));
    EXPECT_FALSE(ResampledStrip(device.get(), 2, {3, 3}));
}

}  // namespace
}  // namespace qarv::win
