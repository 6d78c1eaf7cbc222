#include "win/picture_strip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace qarv::win {
namespace {

// How much of one source pixel a pixel of the copy covers, as a share of the copy pixel's own extent.
struct Share {
    int from;
    double weight;
};

// For each of `to` pixels along one axis, the source pixels of `from` that it covers.
std::vector<std::vector<Share>> SharesAlong(int from, int to) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int place = 0; place < to; ++place) {
        const double start = place * step;
        const double end = start + step;
        for (auto source = static_cast<int>(start); source < from && source < end; ++source) {
            const double covered = std::min<double>(end, source + 1) - std::max<double>(start, source);
            if (covered > 0) shares[static_cast<std::size_t>(place)].push_back({source, covered / step});
        }
    }
    return shares;
}

}  // namespace

OwnedBitmap ResampledStrip(HBITMAP strip, int pictureWidth, SIZE pictureSize) {
    BITMAP source{};
    if (GetObjectA(strip, sizeof source, &source) == 0 || source.bmBits == nullptr || source.bmBitsPixel != 32 ||
        pictureWidth <= 0 || pictureSize.cx <= 0 || pictureSize.cy <= 0) {
        return nullptr;
    }
    const int pictures = source.bmWidth / pictureWidth;
    const int width = pictures * pictureSize.cx;
    BITMAPINFO format{.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                    .biWidth = width,
                                    .biHeight = source.bmHeight < 0 ? -pictureSize.cy : pictureSize.cy,
                                    .biPlanes = 1,
                                    .biBitCount = 32,
                                    .biCompression = BI_RGB}};
    void* bits = nullptr;
    OwnedBitmap copy(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!copy || bits == nullptr) return nullptr;

    const std::span from(static_cast<const RGBQUAD*>(source.bmBits),
                         static_cast<std::size_t>(source.bmWidth) * static_cast<std::size_t>(source.bmHeight));
    const std::span to(static_cast<RGBQUAD*>(bits), static_cast<std::size_t>(width) * pictureSize.cy);
    const auto across = SharesAlong(pictureWidth, pictureSize.cx);
    const auto down = SharesAlong(source.bmHeight, pictureSize.cy);
    for (int picture = 0; picture < pictures; ++picture) {
        for (int y = 0; y < pictureSize.cy; ++y) {
            for (int x = 0; x < pictureSize.cx; ++x) {
                std::array<double, 3> colour{};
                double opacity = 0;
                for (const Share& row : down[static_cast<std::size_t>(y)]) {
                    for (const Share& column : across[static_cast<std::size_t>(x)]) {
                        const RGBQUAD& pixel = from[static_cast<std::size_t>(row.from) * source.bmWidth +
                                                    picture * pictureWidth + column.from];
                        const double alpha = row.weight * column.weight * pixel.rgbReserved;
                        colour[0] += alpha * pixel.rgbBlue;
                        colour[1] += alpha * pixel.rgbGreen;
                        colour[2] += alpha * pixel.rgbRed;
                        opacity += alpha;
                    }
                }
                const auto channel = [&](double sum) {
                    return static_cast<BYTE>(opacity > 0 ? std::lround(sum / opacity) : 0);
                };
                to[static_cast<std::size_t>(y) * width + picture * pictureSize.cx + x] = {
                    channel(colour[0]), channel(colour[1]), channel(colour[2]),
                    static_cast<BYTE>(std::lround(std::min(opacity, 255.0)))};
            }
        }
    }
    return copy;
}

}  // namespace qarv::win
