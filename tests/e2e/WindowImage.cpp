/*
 * Reads a captured window's pixels: each rectangle is first clipped to the image, then scanned for
 * pixels that differ from a background, or grown by a stack-based flood fill into connected areas
 * and shapes. Shapes feeds Lines, which merges shapes whose rows overlap. AreaOf feeds ViewArea,
 * whose result bounds the search in MeasureCellGrid for the pattern's two bars. Pixels off the
 * image read as kOffScreen, which matches no 24-bit colour.
 */
#include "e2e/WindowImage.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

// Width x height + x + y: a 3 by 4 rectangle at (5, 6) gives "3x4+5+6".
std::string ToString(const Rect& rect) {
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
           std::to_string(rect.y);
}

namespace {

// Intersection; without overlap the width or height is clamped to 0, so Empty() holds. Area
// {-2,0,5,5} in bounds {0,0,10,10} gives {0,0,3,5}.
Rect Clip(const Rect& area, const Rect& bounds) {
    const int left = std::max(area.x, bounds.x);
    const int top = std::max(area.y, bounds.y);
    const int right = std::min(area.x + area.width, bounds.x + bounds.width);
    const int bottom = std::min(area.y + area.height, bounds.y + bounds.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Grows a bounding rectangle, kept as left, top, right, bottom (inclusive).
struct Extent {
    // Starts beyond any coordinate, so the first Add sets all four edges.
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    // Right stays -1 until a point is added, which reads as empty. Inclusive edges give width
    // right-left+1: points (2,3) and (4,3) make {2,3,3,1}.
    Rect ToRect() const { return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1}; }
};

// The extent of the connected pixels inside `area` from (x, y) for which `member` holds;
// each one visited is marked in `seen`.
template <typename Member>
Rect Fill(const Rect& area, int x, int y, int neighbours, std::vector<bool>& seen, Member member) {
    Extent extent;
    std::vector<std::pair<int, int>> stack{{x, y}};
    // `seen` covers only `area`, so the index subtracts the area's origin.
    auto index = [&](int px, int py) { return size_t(py - area.y) * area.width + (px - area.x); };
    // The start pixel is marked but never tested with `member`: callers check it before calling.
    seen[index(x, y)] = true;
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        extent.Add(px, py);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Skips the pixel itself, and with 4 neighbours the diagonals as well.
                if ((dx == 0 && dy == 0) || (neighbours == 4 && dx != 0 && dy != 0)) continue;
                const int nx = px + dx;
                const int ny = py + dy;
                if (nx < area.x || ny < area.y || nx >= area.x + area.width || ny >= area.y + area.height) continue;
                if (seen[index(nx, ny)] || !member(nx, ny)) continue;
                // Marking on push rather than on pop puts each pixel on the stack at most once.
                seen[index(nx, ny)] = true;
                stack.emplace_back(nx, ny);
            }
        }
    }
    return extent.ToRect();
}

}  // namespace

uint32_t WindowImage::Pixel(int x, int y) const {
    // Reading past an edge returns kOffScreen instead of indexing outside the vector.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kOffScreen;
    return m_pixels[size_t(y) * m_width + x];
}

int WindowImage::CountOther(const Rect& area, uint32_t background) const {
    const Rect r = Clip(area, Bounds());
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) count += Pixel(x, y) != background;
    return count;
}

Rect WindowImage::OtherBounds(const Rect& area, uint32_t background) const {
    const Rect r = Clip(area, Bounds());
    Extent extent;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (Pixel(x, y) != background) extent.Add(x, y);
    return extent.ToRect();
}

Rect WindowImage::AreaOf(uint32_t colour, int x, int y) const {
    if (Pixel(x, y) != colour) return {};
    // Sized to the whole image, since Bounds() is the fill's area.
    std::vector<bool> seen(m_pixels.size(), false);
    return Fill(Bounds(), x, y, 4, seen, [&](int px, int py) { return Pixel(px, py) == colour; });
}

std::vector<Rect> WindowImage::Shapes(const Rect& area, uint32_t background) const {
    const Rect r = Clip(area, Bounds());
    std::vector<Rect> shapes;
    if (r.Empty()) return shapes;
    std::vector<bool> seen(size_t(r.width) * r.height, false);
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            // Pixels already in a shape are skipped, so each shape is filled once, from the first
            // pixel of it in row order.
            if (seen[size_t(y - r.y) * r.width + (x - r.x)] || Pixel(x, y) == background) continue;
            shapes.push_back(Fill(r, x, y, 8, seen, [&](int px, int py) { return Pixel(px, py) != background; }));
        }
    }
    // Top, then left: Lines depends on this order.
    std::sort(shapes.begin(), shapes.end(),
              [](const Rect& a, const Rect& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return shapes;
}

std::vector<Rect> WindowImage::Lines(const Rect& area, uint32_t background) const {
    std::vector<Rect> lines;
    for (const Rect& shape : Shapes(area, background)) {
        // Shapes come by their top: one that starts above the last line's bottom belongs to it.
        if (!lines.empty() && shape.y < lines.back().y + lines.back().height) {
            Rect& line = lines.back();
            const int left = std::min(line.x, shape.x);
            const int right = std::max(line.x + line.width, shape.x + shape.width);
            // The line keeps its top and grows to the shape's bottom. Line {0,10,8,12} with shape
            // {20,14,6,12} becomes {0,10,26,16}.
            line = {left, line.y, right - left, std::max(line.height, shape.y + shape.height - line.y)};
        } else {
            lines.push_back(shape);
        }
    }
    return lines;
}

bool WindowImage::Save(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // P6 header, then three bytes per pixel, red first; only the low 24 bits are written, so
    // kOffScreen comes out black.
    std::fprintf(file, "P6\n%d %d\n255\n", m_width, m_height);
    for (uint32_t pixel : m_pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    // Write errors held in the buffer surface when the file is closed.
    return std::fclose(file) == 0;
}

Rect ViewArea(const WindowImage& image, uint32_t background) {
    Rect view;
    // Walks down from the middle of the window until a pixel has the background colour; if none
    // does, the result stays empty.
    for (int y = image.Height() / 2; y < image.Height() && view.Empty(); ++y)
        view = image.AreaOf(background, image.Width() / 2, y);
    return view;
}

std::optional<CellGrid> MeasureCellGrid(const WindowImage& image, uint32_t background) {
    const Rect view = ViewArea(image, background);
    if (view.Empty()) return std::nullopt;
    // The first two shapes are the two bars (the caret, if shown, is on the third line).
    const std::vector<Rect> shapes = image.Shapes(view, background);
    // Fewer than two shapes: the pattern is not drawn yet.
    if (shapes.size() < 2) return std::nullopt;
    const Rect& first = shapes[0];
    const Rect& second = shapes[1];
    const int dx = second.x - first.x;
    const int dy = second.y - first.y;
    // Their tops, not their heights: the font's bar reaches a pixel into the row below,
    // which keeps it until that row is painted again.
    if (first.width != second.width || dx <= 0 || dx % 10 != 0 || dy <= 0) return std::nullopt;
    // The second bar stands ten cells right of the first, so dx 80 gives a cell width of 8; dy is
    // one row.
    return CellGrid{view, dx / 10, dy};
}
