#include "platform/PixelTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace gw {
namespace {

// Points are kept in half pixels, so a pixel's centre is a whole point.
constexpr int kHalf = 1;
// Rows (and steps into a row) up to this many pixels are walked pixel by pixel.
constexpr int kNarrow = 16;

struct Point {
    int x, y;
};

int cross(Point a, Point b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

// Whether an edge is a top or a left one: pixel centres on it are the triangle's.
bool topLeft(Point a, Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

}  // namespace

void drawPixelTriangle(PixelImage& dst, const PixelSource& src, const Vertex& va, const Vertex& vb, const Vertex& vc,
                       const std::uint8_t (&color)[4], bool blend) {
    if (!dst.pixels || dst.pitch < dst.width * 4 || !src.pixels || src.width <= 0 || src.height <= 0) return;
    auto corner = [](const Vertex& v) {
        return Point{static_cast<int>(v.position.x) << kHalf, static_cast<int>(v.position.y) << kHalf};
    };
    auto texel = [&](const Vertex& v) {
        return Point{static_cast<int>(v.uv.x * static_cast<float>(src.width)),
                     static_cast<int>(v.uv.y * static_cast<float>(src.height))};
    };
    const Point d0 = corner(va), d1 = corner(vb), d2 = corner(vc);
    Point s0 = texel(va), s1 = texel(vb), s2 = texel(vc);
    int area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    // The pixels the triangle's box spans, within the picture.
    const int minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const int minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    int rx = minX >> kHalf, ry = minY >> kHalf, rw = (maxX - minX) >> kHalf, rh = (maxY - minY) >> kHalf;
    {
        const int x0 = std::max(rx, 0), y0 = std::max(ry, 0);
        const int x1 = std::min(rx + rw, dst.width), y1 = std::min(ry + rh, dst.height);
        if (x1 <= x0 || y1 <= y0) return;
        rx = x0;
        ry = y0;
        rw = x1 - x0;
        rh = y1 - y0;
    }
    // The texels run up to the largest included: the last one is one less.
    {
        const int sMaxX = std::max({s0.x, s1.x, s2.x}), sMinX = std::min({s0.x, s1.x, s2.x});
        const int sMaxY = std::max({s0.y, s1.y, s2.y}), sMinY = std::min({s0.y, s1.y, s2.y});
        if (sMaxX > sMinX)
            for (Point* s : {&s0, &s1, &s2})
                if (s->x == sMaxX) --s->x;
        if (sMaxY > sMinY)
            for (Point* s : {&s0, &s1, &s2})
                if (s->y == sMaxY) --s->y;
    }
    const bool clockwise = area > 0;
    area = std::abs(area);
    int d2d1y = (d1.y - d2.y) << kHalf, d0d2y = (d2.y - d0.y) << kHalf, d1d0y = (d0.y - d1.y) << kHalf;
    int d1d2x = (d2.x - d1.x) << kHalf, d2d0x = (d0.x - d2.x) << kHalf, d0d1x = (d1.x - d0.x) << kHalf;
    const int s2s0x = s0.x - s2.x, s2s1x = s1.x - s2.x, s2s0y = s0.y - s2.y, s2s1y = s1.y - s2.y;
    const int px = (rx << kHalf) + (1 << kHalf) / 2, py = (ry << kHalf) + (1 << kHalf) / 2;
    int w0Row = cross(d1, d2, px, py), w1Row = cross(d2, d0, px, py), w2Row = cross(d0, d1, px, py);
    if (!clockwise) {
        d2d1y = -d2d1y;
        d0d2y = -d0d2y;
        d1d0y = -d1d0y;
        d1d2x = -d1d2x;
        d2d0x = -d2d0x;
        d0d1x = -d0d1x;
        w0Row = -w0Row;
        w1Row = -w1Row;
        w2Row = -w2Row;
    }
    const int bias0 = topLeft(d1, d2, clockwise) ? 0 : -1;
    const int bias1 = topLeft(d2, d0, clockwise) ? 0 : -1;
    const int bias2 = topLeft(d0, d1, clockwise) ? 0 : -1;
    const std::int64_t s2AreaX = static_cast<std::int64_t>(s2.x) * area, s2AreaY = static_cast<std::int64_t>(s2.y) * area;
    const bool tint = color[0] != 255 || color[1] != 255 || color[2] != 255;
    const bool fade = color[3] != 255;
    const std::size_t srcPitch = static_cast<std::size_t>(src.width) * 4;
    const std::size_t dstPitch = static_cast<std::size_t>(dst.pitch);
    // The edge values grow by constant steps along a row and down the rows, and so do the texel
    // coordinates times the area: their quotients are stepped (remainder carried), no division
    // a pixel. Inside the triangle every numerator is at least 0 (the corners' weights are), so
    // the stepped floor is the renderer's quotient rounded toward zero.
    struct Stepper {
        std::int64_t q, r, dq, dr, rowDq, rowDr;
    };
    // Quotient and remainder by the area through one reciprocal (set right by whole steps).
    const double inverse = 1.0 / static_cast<double>(area);
    auto split = [&](std::int64_t n, std::int64_t& q, std::int64_t& r) {
        q = static_cast<std::int64_t>(static_cast<double>(n) * inverse);  // toward zero: set right below
        r = n - q * area;
        while (r < 0) {
            --q;
            r += area;
        }
        while (r >= area) {
            ++q;
            r -= area;
        }
    };
    auto stepper = [&](std::int64_t start, std::int64_t step, std::int64_t rowStep) {
        Stepper t{};
        split(start, t.q, t.r);
        split(step, t.dq, t.dr);
        split(rowStep, t.rowDq, t.rowDr);
        return t;
    };
    Stepper tx = stepper(static_cast<std::int64_t>(w0Row) * s2s0x + static_cast<std::int64_t>(w1Row) * s2s1x + s2AreaX,
                         static_cast<std::int64_t>(d2d1y) * s2s0x + static_cast<std::int64_t>(d0d2y) * s2s1x,
                         static_cast<std::int64_t>(d1d2x) * s2s0x + static_cast<std::int64_t>(d2d0x) * s2s1x);
    Stepper ty = stepper(static_cast<std::int64_t>(w0Row) * s2s0y + static_cast<std::int64_t>(w1Row) * s2s1y + s2AreaY,
                         static_cast<std::int64_t>(d2d1y) * s2s0y + static_cast<std::int64_t>(d0d2y) * s2s1y,
                         static_cast<std::int64_t>(d1d2x) * s2s0y + static_cast<std::int64_t>(d2d0x) * s2s1y);
    const bool copy = !blend && !tint && !fade;
    // Along a row the edge values grow by these steps; the pixels inside are one run, found from
    // the edge values at its start (the same pixels as testing each in turn).
    const std::int64_t steps[3] = {d2d1y, d0d2y, d1d0y};
    const double inverses[3] = {d2d1y ? 1.0 / d2d1y : 0.0, d0d2y ? 1.0 / d0d2y : 0.0, d1d0y ? 1.0 / d1d0y : 0.0};
    for (int y = 0; y < rh; ++y) {
        const int w0 = w0Row + bias0, w1 = w1Row + bias1, w2 = w2Row + bias2;
        const Stepper rowX = tx, rowY = ty;
        w0Row += d1d2x;
        w1Row += d2d0x;
        w2Row += d0d1x;
        tx.q += tx.rowDq;
        tx.r += tx.rowDr;
        if (tx.r >= area) {
            ++tx.q;
            tx.r -= area;
        }
        ty.q += ty.rowDq;
        ty.r += ty.rowDr;
        if (ty.r >= area) {
            ++ty.q;
            ty.r -= area;
        }
        int from = 0, to = rw;  // the run is [from, to)
        if (rw <= kNarrow) {
            // A narrow box: its pixels tested in turn (cheaper than working the run out).
            int e0 = w0, e1 = w1, e2 = w2, x = 0;
            while (x < rw && (e0 | e1 | e2) < 0) {
                e0 += d2d1y;
                e1 += d0d2y;
                e2 += d1d0y;
                ++x;
            }
            from = x;
            while (x < rw && (e0 | e1 | e2) >= 0) {
                e0 += d2d1y;
                e1 += d0d2y;
                e2 += d1d0y;
                ++x;
            }
            to = x;
        } else {
            for (int e = 0; e < 3; ++e) {
                const std::int64_t w = e == 0 ? w0 : e == 1 ? w1 : w2, a = steps[e];
                if (a == 0) {
                    if (w < 0) to = 0;
                } else if (a > 0) {
                    // w + a x >= 0 from x = ceil(-w / a) on (worked out in floating point, set right
                    // by whole steps)
                    if (w >= 0) continue;
                    std::int64_t x = static_cast<std::int64_t>(std::min(static_cast<double>(-w) * inverses[e], static_cast<double>(rw)));
                    while (x < rw && w + a * x < 0) ++x;
                    while (x > 0 && w + a * (x - 1) >= 0) --x;
                    from = std::max(from, static_cast<int>(x));
                } else {
                    // w + a x >= 0 up to x = floor(w / -a)
                    if (w < 0) {
                        to = 0;
                        continue;
                    }
                    std::int64_t x = static_cast<std::int64_t>(std::min(static_cast<double>(w) * -inverses[e] + 1, static_cast<double>(rw)));
                    while (x > 0 && w + a * (x - 1) < 0) --x;
                    while (x < rw && w + a * x >= 0) ++x;
                    to = std::min(to, static_cast<int>(x));
                }
            }
        }
        if (from >= to) continue;
        // The texel coordinates at the run's first pixel.
        auto at = [&](const Stepper& t, std::int64_t& q, std::int64_t& r) {
            if (from <= kNarrow) {
                q = t.q;
                r = t.r;
                for (int k = 0; k < from; ++k) {
                    r += t.dr;
                    const std::int64_t carry = r >= area;
                    q += t.dq + carry;
                    r -= carry * area;
                }
                return;
            }
            split(t.r + static_cast<std::int64_t>(from) * t.dr, q, r);
            q += t.q + static_cast<std::int64_t>(from) * t.dq;
        };
        std::int64_t qx = 0, rx2 = 0, qy = 0, ry2 = 0;
        at(rowX, qx, rx2);
        at(rowY, qy, ry2);
        std::uint8_t* d = dst.pixels + static_cast<std::size_t>(ry + y) * dstPitch + static_cast<std::size_t>(rx + from) * 4;
        const std::int64_t dqx = tx.dq, drx = tx.dr, dqy = ty.dq, dry = ty.dr;
        if (copy && dqy == 0 && dry == 0) {
            // The usual case: one texel row along the pixel row.
            if (qy < 0 || qy >= src.height) continue;
            const std::uint8_t* srcRow = src.pixels + static_cast<std::size_t>(qy) * srcPitch;
            for (int x = from; x < to; ++x, d += 4) {
                const std::int64_t sx = qx;
                rx2 += drx;
                const std::int64_t cx = rx2 >= area;
                qx += dqx + cx;
                rx2 -= cx * area;
                if (sx < 0 || sx >= src.width) continue;  // never for texture coordinates 0 ... 1
                std::memcpy(d, srcRow + static_cast<std::size_t>(sx) * 4, 4);
            }
            continue;
        }
        for (int x = from; x < to; ++x, d += 4) {
            const int sx = static_cast<int>(qx), sy = static_cast<int>(qy);
            // Carries without branches (they come in no pattern a predictor learns).
            rx2 += drx;
            const std::int64_t cx = rx2 >= area;
            qx += dqx + cx;
            rx2 -= cx * area;
            ry2 += dry;
            const std::int64_t cy = ry2 >= area;
            qy += dqy + cy;
            ry2 -= cy * area;
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;  // never for texture coordinates 0 ... 1
            const std::uint8_t* s = src.pixels + static_cast<std::size_t>(sy) * srcPitch + static_cast<std::size_t>(sx) * 4;
            if (copy) {
                std::memcpy(d, s, 4);
                continue;
            }
            unsigned r = s[0], g = s[1], b = s[2], a = s[3];
            if (tint) {
                r = r * color[0] / 255;
                g = g * color[1] / 255;
                b = b * color[2] / 255;
            }
            if (fade) a = a * color[3] / 255;
            if (!blend) {
                d[0] = static_cast<std::uint8_t>(r);
                d[1] = static_cast<std::uint8_t>(g);
                d[2] = static_cast<std::uint8_t>(b);
                d[3] = static_cast<std::uint8_t>(a);
                continue;
            }
            if (a < 255) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            const unsigned keep = 255 - a;
            d[0] = static_cast<std::uint8_t>(r + keep * d[0] / 255);
            d[1] = static_cast<std::uint8_t>(g + keep * d[1] / 255);
            d[2] = static_cast<std::uint8_t>(b + keep * d[2] / 255);
            d[3] = static_cast<std::uint8_t>(a + keep * d[3] / 255);
        }
    }
}

}  // namespace gw
