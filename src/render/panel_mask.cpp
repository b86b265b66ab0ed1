// The panel's mask read into boxes: which window pixels the panel can change and which can show the scene.
#include "render/panel_mask.h"

#include <algorithm>
#include <cmath>

PanelMask panelMask;

// Both summed-area tables in one pass over the alpha bytes: texels that draw (alpha above 0) and texels the
// scene shows through (alpha below 255).
static void sumTables(int width, int height, const unsigned char* rgba)
{
    size_t stride = (size_t)width + 1;
    panelMask.drawn.assign(stride * (height + 1), 0);
    panelMask.seeThrough.assign(stride * (height + 1), 0);
    int* drawn = panelMask.drawn.data();
    int* seeThrough = panelMask.seeThrough.data();
    const unsigned char* alpha = rgba + 3;
    for (int y = 0; y < height; ++y) {
        const int* drawnAbove = drawn + (size_t)y * stride + 1;
        const int* seeAbove = seeThrough + (size_t)y * stride + 1;
        int* drawnRow = drawn + (size_t)(y + 1) * stride + 1;
        int* seeRow = seeThrough + (size_t)(y + 1) * stride + 1;
        int drawnRun = 0, seeRun = 0;
        for (int x = 0; x < width; ++x, alpha += 4) {
            drawnRun += *alpha > 0;
            seeRun += *alpha < 255;
            drawnRow[x] = drawnAbove[x] + drawnRun;
            seeRow[x] = seeAbove[x] + seeRun;
        }
    }
}

void measurePanel(int width, int height, const unsigned char* rgba)
{
    panelMask.width = rgba ? width : 0;
    panelMask.height = rgba ? height : 0;
    panelMask.generation += 1;
    if (panelMask.width == 0 || panelMask.height == 0) {
        panelMask.width = panelMask.height = 0;
        panelMask.drawn.clear();
        panelMask.seeThrough.clear();
        return;
    }
    sumTables(width, height, rgba);
}

// Texels in columns x0..x1 and rows y0..y1, all inside the picture.
static int countIn(const std::vector<int>& table, int x0, int x1, int y0, int y1)
{
    int stride = panelMask.width + 1;
    auto at = [&](int x, int y) { return table[(size_t)y * stride + x]; };
    return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0);
}

// A run of texels [lo, hi] that may leave the picture on either side wraps round, as the texture repeats.
struct Span {
    int lo[2], hi[2];
    int count;
};

static Span wrapSpan(int lo, int hi, int size)
{
    Span s;
    if (hi - lo + 1 >= size) {
        s.lo[0] = 0, s.hi[0] = size - 1, s.count = 1;
    } else if (lo < 0) {
        s.lo[0] = lo + size, s.hi[0] = size - 1, s.lo[1] = 0, s.hi[1] = hi, s.count = hi < 0 ? 1 : 2;
        if (hi < 0)
            s.hi[0] = hi + size;
    } else if (hi >= size) {
        s.lo[0] = lo, s.hi[0] = size - 1, s.lo[1] = 0, s.hi[1] = hi - size, s.count = lo >= size ? 1 : 2;
        if (lo >= size)
            s.lo[0] = lo - size, s.hi[0] = hi - size;
    } else {
        s.lo[0] = lo, s.hi[0] = hi, s.count = 1;
    }
    return s;
}

static bool anyIn(const std::vector<int>& table, const Span& xs, const Span& ys)
{
    for (int i = 0; i < xs.count; ++i)
        for (int j = 0; j < ys.count; ++j)
            if (countIn(table, xs.lo[i], xs.hi[i], ys.lo[j], ys.hi[j]) > 0)
                return true;
    return false;
}

// The texels a run of pixels [first, last] of the viewport can sample along one axis: the linear filter
// reads the texel at floor(u) and the next, with u = s * texels - 0.5 at the pixel's centre. A hundredth
// of a texel either way covers the rasteriser's rounding. Pixels whose centre may lie off the quad get no
// panel at all: they report uncovered.
static Span texelsOf(int first, int last, int size, int texels, bool* uncovered)
{
    const double half = (double)PANEL_SCALE / (double)PANEL_DISTANCE;
    const double slack = 0.01;
    auto texel = [&](int pixel) {
        double ndc = (pixel + 0.5) * 2.0 / size - 1.0;
        double s = (ndc / half + 1.0) * 0.5;
        if (s < slack / texels || s > 1.0 - slack / texels)
            *uncovered = true;
        return s * texels - 0.5;
    };
    double u0 = texel(first), u1 = texel(last);
    return wrapSpan((int)std::floor(u0 - slack), (int)std::floor(u1 + slack) + 1, texels);
}

// Screen tiles of this many pixels are the grain of the boxes.
static const int TILE = 8;

struct TileRun {
    int first, end;  // tile columns [first, end)
    int row0;        // the tile row where this run began
};

static PixelBox tileBox(const Viewport& view, int c0, int c1, int r0, int r1)
{
    int x0 = c0 * TILE, x1 = std::min(c1 * TILE, view.size);
    int y0 = r0 * TILE, y1 = std::min(r1 * TILE, view.size);
    return PixelBox{view.x + x0, view.y + y0, x1 - x0, y1 - y0};
}

static void measureBoxes(const Viewport& view, PanelBoxes& boxes)
{
    boxes.panel.clear();
    boxes.clipped = panelMask.width > 0 && view.size > 0;
    if (!boxes.clipped)
        return;
    int tiles = (view.size + TILE - 1) / TILE;
    std::vector<Span> columns(tiles), rows(tiles);
    std::vector<char> edgeColumn(tiles, 0), edgeRow(tiles, 0);
    for (int t = 0; t < tiles; ++t) {
        int last = std::min((t + 1) * TILE, view.size) - 1;
        bool uncovered = false;
        columns[t] = texelsOf(t * TILE, last, view.size, panelMask.width, &uncovered);
        edgeColumn[t] = uncovered;
        uncovered = false;
        rows[t] = texelsOf(t * TILE, last, view.size, panelMask.height, &uncovered);
        edgeRow[t] = uncovered;
    }
    int sceneC0 = tiles, sceneC1 = 0, sceneR0 = tiles, sceneR1 = 0;
    std::vector<TileRun> open, next;
    for (int r = 0; r <= tiles; ++r) {
        // Runs of tiles the panel can change in this row; a row past the top closes every box.
        std::vector<TileRun> runs;
        for (int c = 0; r < tiles && c < tiles; ++c) {
            bool edge = edgeColumn[c] || edgeRow[r];
            bool drawn = edge || anyIn(panelMask.drawn, columns[c], rows[r]);
            if (edge || anyIn(panelMask.seeThrough, columns[c], rows[r])) {
                sceneC0 = std::min(sceneC0, c), sceneC1 = std::max(sceneC1, c + 1);
                sceneR0 = std::min(sceneR0, r), sceneR1 = std::max(sceneR1, r + 1);
            }
            if (!drawn)
                continue;
            if (!runs.empty() && runs.back().end == c)
                runs.back().end = c + 1;
            else
                runs.push_back(TileRun{c, c + 1, r});
        }
        // A run just like one of the row below extends that box; the others close.
        next.clear();
        for (TileRun& run : runs) {
            for (const TileRun& below : open)
                if (below.first == run.first && below.end == run.end)
                    run.row0 = below.row0;
            next.push_back(run);
        }
        for (const TileRun& below : open) {
            bool continued = false;
            for (const TileRun& run : next)
                continued = continued || (run.first == below.first && run.end == below.end);
            if (!continued)
                boxes.panel.push_back(tileBox(view, below.first, below.end, below.row0, r));
        }
        open.swap(next);
    }
    boxes.scene = sceneC0 < sceneC1 ? tileBox(view, sceneC0, sceneC1, sceneR0, sceneR1) : PixelBox{view.x, view.y, 0, 0};
}

const PanelBoxes& panelBoxes(const Viewport& view)
{
    static PanelBoxes boxes;
    static Viewport made{0, 0, -1};
    static int generation = -1;
    if (made.x != view.x || made.y != view.y || made.size != view.size || generation != panelMask.generation) {
        measureBoxes(view, boxes);
        made = view;
        generation = panelMask.generation;
    }
    return boxes;
}
