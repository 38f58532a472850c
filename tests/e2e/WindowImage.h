// Pixels of a window as the screen shows them, and what a test reads from them: the area of
// a colour (the terminal's view is the area of its background colour), the shapes drawn on
// it and the cell grid of the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A rectangle in a window's pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};
std::string ToString(const Rect& rect);

// Colours are 0xRRGGBB.
class WindowImage {
public:
    // Pixels outside the screen read as this value, which no 24-bit colour has.
    static constexpr uint32_t kOffScreen = 0xFF000000u;

    WindowImage() = default;
    WindowImage(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * height, kOffScreen) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rect Bounds() const { return {0, 0, m_width, m_height}; }
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t colour) { m_pixels[size_t(y) * m_width + x] = colour; }

    // Pixels of `area` that are not `background`: a drawn character leaves some.
    int CountOther(const Rect& area, uint32_t background) const;
    // The smallest rectangle holding every pixel of `area` that is not `background`.
    Rect OtherBounds(const Rect& area, uint32_t background) const;
    // The smallest rectangle around the connected area of `colour` that holds (x, y); empty
    // when that pixel has another colour. What is drawn inside the area does not cut it.
    Rect AreaOf(uint32_t colour, int x, int y) const;
    // The connected shapes (8-neighbourhood) not of `background` inside `area`, top to
    // bottom, then left to right, each as its bounding rectangle.
    std::vector<Rect> Shapes(const Rect& area, uint32_t background) const;
    // The lines of text inside `area`, top to bottom: shapes whose rows overlap make one
    // line (neighbouring characters may touch and make one shape; lines do not overlap).
    std::vector<Rect> Lines(const Rect& area, uint32_t background) const;
    // A binary PPM file, for looking at a failure.
    bool Save(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

// The terminal's cell grid: `view` is the view's area (its background), cells start at its
// top left corner.
struct CellGrid {
    Rect view;
    int cellWidth = 0;
    int cellHeight = 0;
    Rect Cell(int column, int row) const {
        return {view.x + column * cellWidth, view.y + row * cellHeight, cellWidth, cellHeight};
    }
};

// The terminal view's area: the large area of its background colour around the middle of
// the window (below whatever text the top lines hold); empty when there is none.
Rect ViewArea(const WindowImage& image, uint32_t background);

// What the board sends first for MeasureCellGrid: a "|" in the first cell of the first line
// and one ten cells to the right on the second. Later output starts on the third line.
constexpr const char* kCellGridPattern = "|\r\n          |\r\n";

// The grid, from an image that shows the pattern at the top of the view, on `background`.
// Nothing while the pattern is not (yet) drawn.
std::optional<CellGrid> MeasureCellGrid(const WindowImage& image, uint32_t background);
