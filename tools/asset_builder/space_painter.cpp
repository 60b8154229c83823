/*
 * Draws the steps of a recipe one after another onto a single canvas of floating-point colour,
 * then converts it to palette indices. The sky overwrites, nebulae, stars and glows add light,
 * dust and dimming scale it down, and planets and asteroids blend over what is there, so the order
 * of steps matters. Sums may pass 1 while painting and are clamped only on conversion to bytes.
 * Each step has its own seed, and the order of random draws within it is part of the picture.
 */
#include "tools/asset_builder/space_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/asset_builder/colour_quantizer.h"
#include "tools/asset_builder/seeded_random.h"

namespace zarkon {
namespace {

constexpr int kW = 320;
constexpr int kH = 200;

// 1.0 is a full component (255). Values above 1 are allowed until toByte.
struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Colour mix(Colour a, Colour b, double t) { return a * (1.0 - t) + b * t; }
Colour toColour(Rgb c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
double smoothstep(double t) {
    t = clamp01(t);
    return t * t * (3.0 - 2.0 * t);
}

// at() does no range check, so its callers must stay inside the picture. add() drops pixels
// outside it, which lets stars near the border spill over.
class Canvas {
public:
    Canvas() : px_(kW * kH) {}
    Colour& at(int x, int y) { return px_[static_cast<std::size_t>(y) * kW + x]; }
    void add(int x, int y, Colour c) {
        if (x >= 0 && x < kW && y >= 0 && y < kH) at(x, y) = at(x, y) + c;
    }
    // Runs f over the pixels of the box around (cx, cy), clipped to the picture.
    void forBox(double cx, double cy, double rx, double ry,
                const std::function<void(int, int)>& f) {
        // A box wholly outside the picture ends up with its start past its end, so the loops do
        // not run.
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx)));
        const int x1 = std::min(kW - 1, static_cast<int>(std::ceil(cx + rx)));
        const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
        const int y1 = std::min(kH - 1, static_cast<int>(std::ceil(cy + ry)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) f(x, y);
        }
    }

private:
    std::vector<Colour> px_;
};

// The step's position goes into the seed, so two identical steps differ. Inserting or removing a
// step therefore changes the random detail of those after it. Overflow wraps, as the arithmetic is
// unsigned.
std::uint32_t stepSeed(const PictureRecipe& recipe, const StepSettings& s, std::size_t index) {
    return recipe.seed * 1000003u + static_cast<std::uint32_t>(s.number("seed", 0)) * 7919u +
           static_cast<std::uint32_t>(index) * 104729u;
}

// 1 inside an ellipse around (x, y), falling smoothly to 0 at its edge; 1
// everywhere when the step names no ellipse.
double envelope(const StepSettings& s, int x, int y) {
    const double rx = s.number("rx", 0);
    if (rx <= 0) return 1.0;
    // A lone rx gives a circle, and a missing centre is the middle of the picture. Halfway to the
    // edge the result is smoothstep(0.75), about 0.84.
    const double ry = s.number("ry", rx);
    const double dx = (x - s.number("x", kW / 2.0)) / rx;
    const double dy = (y - s.number("y", kH / 2.0)) / ry;
    return smoothstep(1.0 - (dx * dx + dy * dy));
}

// Cloud density 0..1: warped fractal noise above a threshold set by `cover`.
double cloud(const StepSettings& s, std::uint32_t seed, int x, int y) {
    const double scale = s.number("scale", 80);
    const double cover = clamp01(s.number("cover", 0.5));
    // Dust has no warp setting in the recipe, so it uses the 20 here.
    const double warp = s.number("warp", 20);
    // The noise is centred on 0 and doubled, so a position moves by at most `warp` pixels each
    // way. Separate seeds keep the x and y shifts independent.
    const double wx =
        x + warp * 2.0 * (fractalNoise(x / scale * 1.7, y / scale * 1.7, seed + 1, 3) - 0.5);
    const double wy =
        y + warp * 2.0 *
                (fractalNoise(x / scale * 1.7 + 31.4, y / scale * 1.7 + 17.2, seed + 2, 3) - 0.5);
    const double n = fractalNoise(wx / scale, wy / scale, seed, 5);
    // More cover lowers the threshold: 0.64 at cover 0, 0.49 at 0.5, 0.34 at 1. Density is full
    // 0.22 above it, and squaring then thins the outskirts.
    const double threshold = 0.64 - 0.3 * cover;
    const double d = clamp01((n - threshold) / 0.22);
    return d * d * envelope(s, x, y);
}

// Replaces every pixel, so a sky wipes out the steps before it.
void paintSky(Canvas& canvas, const StepSettings& s) {
    const Colour top = toColour(s.requiredColour("top"));
    const Colour bottom = toColour(s.colour("bottom", s.requiredColour("top")));
    for (int y = 0; y < kH; ++y) {
        // Dividing by kH - 1 makes the last row exactly the bottom colour.
        const Colour c = mix(top, bottom, y / double(kH - 1));
        for (int x = 0; x < kW; ++x) canvas.at(x, y) = c;
    }
}

void paintNebula(Canvas& canvas, const StepSettings& s, std::uint32_t seed) {
    const Colour a = toColour(s.requiredColour("colour"));
    const Colour b = toColour(s.colour("colour2", s.requiredColour("colour")));
    const double strength = s.number("strength", 0.5);
    const double scale = s.number("scale", 80);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double d = cloud(s, seed, x, y);
            if (d <= 0) continue;
            // A second, broader noise picks between the two colours: 0.3 and below gives the
            // first, 0.7 and above the second, 0.5 an even mix.
            const double m = smoothstep(
                (fractalNoise(x / scale * 0.6 + 5.0, y / scale * 0.6 + 9.0, seed + 3, 3) - 0.3) /
                0.4);
            // Denser parts glow a little whiter, as lit gas does.
            const Colour c = mix(a, b, m) * d + Colour{1, 1, 1} * (0.15 * d * d * d);
            canvas.add(x, y, c * strength);
        }
    }
}

// Darkens what is already painted: full density at strength 0.6 leaves 0.4 of the light. Clamping
// the strength keeps the factor from going negative.
void paintDust(Canvas& canvas, const StepSettings& s, std::uint32_t seed) {
    const double strength = clamp01(s.number("strength", 0.6));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x)
            canvas.at(x, y) = canvas.at(x, y) * (1.0 - strength * cloud(s, seed, x, y));
    }
}

void paintStars(Canvas& canvas, const StepSettings& s, std::uint32_t seed) {
    static const Colour kStarColours[] = {{1.0, 1.0, 1.0},
                                          {0.80, 0.87, 1.0},
                                          {1.0, 0.95, 0.80},
                                          {1.0, 0.82, 0.62},
                                          {0.72, 0.82, 1.0}};
    // One sequence serves all three groups of stars, so changing `count` also moves the bright and
    // big ones.
    SeededRandom random(seed);
    auto starColour = [&] { return kStarColours[random.below(5)]; };
    const int count = static_cast<int>(s.number("count", 500));
    for (int i = 0; i < count; ++i) {
        const int x = random.below(kW), y = random.below(kH);
        const double u = random.unit();
        // Squaring u favours faint stars: u = 0.5 gives about 0.26, and the brightest stay below
        // 0.67.
        canvas.add(x, y, starColour() * (0.12 + 0.55 * u * u));
    }
    const int bright = static_cast<int>(s.number("bright", 12));
    for (int i = 0; i < bright; ++i) {
        const int x = random.below(kW), y = random.below(kH);
        // One draw per statement: the order of operands is not fixed in C++.
        const Colour colour = starColour();
        const Colour c = colour * random.between(0.75, 1.0);
        canvas.add(x, y, c);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            canvas.add(x + dx, y + dy, c * 0.3);
    }
    const int big = static_cast<int>(s.number("big", 2));
    for (int i = 0; i < big; ++i) {
        // Centres lie in 4..315 by 4..195, so spikes three pixels long stay inside the picture.
        const int x = 4 + random.below(kW - 8), y = 4 + random.below(kH - 8);
        const Colour c = starColour();
        // Above 1 on purpose of the clamp in toByte: the centre saturates while the weaker spikes
        // keep their tint.
        canvas.add(x, y, c * 1.2);
        static const double kSpike[] = {0.65, 0.32, 0.12};
        for (int k = 1; k <= 3; ++k) {
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                canvas.add(x + dx * k, y + dy * k, c * kSpike[k - 1]);
            }
        }
        for (auto [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
            canvas.add(x + dx, y + dy, c * 0.22);
    }
}

void paintGlow(Canvas& canvas, const StepSettings& s) {
    const double cx = s.requiredNumber("x"), cy = s.requiredNumber("y"), r = s.requiredNumber("r");
    const Colour c = toColour(s.requiredColour("colour")) * s.number("strength", 0.5);
    canvas.forBox(cx, cy, r, r, [&](int x, int y) {
        const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        // Also catches a radius of 0 or less, before the division below.
        if (d >= r) return;
        // The fall-off is quadratic: halfway out a quarter of the light is left.
        const double g = 1.0 - d / r;
        canvas.add(x, y, c * (g * g));
    });
}

// Unit vector towards the light: x to the right, y down the picture, z towards the viewer.
struct Light {
    double x, y, z;
};

Light lightOf(const StepSettings& s) {
    const auto [lx, ly] = s.pair("light", {-0.6, -0.5});
    // A fixed, non-zero depth keeps the length above 0 even for light=0,0, which then shines
    // straight from the viewer. The default gives about (-0.63, -0.52, 0.58), from the upper left.
    const double lz = 0.55;
    const double n = std::sqrt(lx * lx + ly * ly + lz * lz);
    return {lx / n, ly / n, lz / n};
}

// Works pixel by pixel in the order far ring, disc, halo, near ring; that order alone makes the
// ring pass behind and in front of the planet.
void paintPlanet(Canvas& canvas, const StepSettings& s, std::uint32_t seed) {
    const double cx = s.requiredNumber("x"), cy = s.requiredNumber("y"), r = s.requiredNumber("r");
    if (r <= 0) s.fail("r must be above 0");
    const Colour a = toColour(s.requiredColour("colour"));
    const Colour b = toColour(s.colour("colour2", s.requiredColour("colour")));
    const Light light = lightOf(s);
    const double bands = s.number("bands", 0);
    // Black by default, so without a glow colour neither the rim nor the halo adds light.
    const Colour glow = toColour(s.colour("glow", {0, 0, 0}));
    const double glowWidth = s.number("glowWidth", r * 0.12);
    const std::pair<double, double> ring = s.pair("ring", {0, 0});
    const double ringInner = ring.first, ringOuter = ring.second;
    const Colour ringColour = toColour(s.colour("ringColour", {150, 140, 120}));
    const double tilt = s.number("tilt", 0.3);
    // ringAlpha divides by tilt, so a ring needs it above 0.
    if (ringOuter > 0 && (tilt <= 0 || ringInner >= ringOuter))
        s.fail("ring=inner,outer needs inner < outer and tilt > 0");

    // Position and size are in planet radii, measured from the centre of the disc.
    struct Crater {
        double x, y, r;
    };
    std::vector<Crater> craters;
    SeededRandom random(seed);
    for (int i = 0; i < static_cast<int>(s.number("craters", 0)); ++i) {
        const double x =
            random.between(-0.8, 0.8);  // a braced list is evaluated in order, but keep it plain
        const double y = random.between(-0.8, 0.8);
        // Each crater takes three draws, in the order x, y, radius. Corners of the square lie
        // outside the disc, so some craters may be cut off or unseen.
        craters.push_back({x, y, random.between(0.05, 0.16)});
    }

    auto ringAlpha = [&](double dx, double dy) {
        if (ringOuter <= 0) return 0.0;
        // Undoes the flattening of the ring: with tilt 0.3, a pixel 15 below the centre is 50 out
        // in the plane of the ring.
        const double v = dy / tilt;
        const double rr = std::sqrt(dx * dx + v * v);
        if (rr < ringInner || rr > ringOuter) return 0.0;
        // The noise depends on the radius alone, which gives concentric bands. Opacity runs from
        // 0.3 to 0.85 and fades over one pixel at both edges.
        const double band = valueNoise(rr * 0.6, 0.5, seed + 9);
        const double edge = std::min(clamp01(rr - ringInner), clamp01(ringOuter - rr));
        return (0.3 + 0.55 * band) * edge;
    };

    // The box has to hold the widest of halo and ring, with a small margin for soft edges.
    const double reach = std::max(r + glowWidth, ringOuter) + 2;
    canvas.forBox(cx, cy, reach, reach, [&](int x, int y) {
        const double dx = x - cx, dy = y - cy;
        const double d = std::sqrt(dx * dx + dy * dy);
        Colour& px = canvas.at(x, y);
        if (dy < 0) {  // the far half of the ring, behind the planet
            const double ra = ringAlpha(dx, dy);
            if (ra > 0) px = mix(px, ringColour * 0.8, ra);
        }
        // Softens the outline over one pixel: 1 at r - 0.5, 0.5 at r, 0 at r + 0.5.
        const double cover = clamp01(r - d + 0.5);
        if (cover > 0) {
            const double nx = dx / r, ny = dy / r;
            // Height of the sphere towards the viewer. Edge pixels can lie just beyond r, where
            // the root would otherwise be of a negative number.
            const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
            const double lambert = std::max(0.0, nx * light.x + ny * light.y + nz * light.z);
            double t;
            if (bands > 0) {
                // Bands follow the height on the disc, with a wobble of up to 0.45 so that they
                // are not straight. The first noise coordinate below is fixed, so colour varies
                // with this value only.
                const double latitude =
                    ny * bands + 0.9 * (fractalNoise(nx * 3.0, ny * 3.0, seed + 4, 3) - 0.5);
                t = fractalNoise(2.5, latitude, seed + 5, 3);
            } else {
                t = fractalNoise(nx * 3.0 + 7.0, ny * 3.0 + 3.0, seed + 6, 4);
            }
            Colour surface = mix(a, b, smoothstep((t - 0.3) / 0.4));
            for (const Crater& c : craters) {
                // Distance in crater radii: the surface is darkened to 0.72 at the centre and 0.9
                // at the rim. Overlapping craters multiply.
                const double q = std::sqrt((nx - c.x) * (nx - c.x) + (ny - c.y) * (ny - c.y)) / c.r;
                if (q < 1.0) surface = surface * (0.72 + 0.18 * q);
            }
            Colour lit = surface * (0.02 + lambert);
            // 0 where the surface faces the viewer, rising to 1 at the outline, so the glow
            // gathers along the edge.
            const double rim = (1.0 - nz) * (1.0 - nz);
            lit = lit + glow * (rim * (0.25 + 0.75 * lambert) * 0.7);
            px = mix(px, lit, cover);
        }
        // Starts half a pixel inside the outline to meet the softened edge without a gap. d > 0
        // protects the division by d.
        if (d > r - 0.5 && glowWidth > 0 && d > 0) {
            const double g = clamp01(1.0 - (d - r) / glowWidth);
            // Brightest on the side towards the light, fading to nothing on the far side when the
            // light is well to the side.
            const double facing = clamp01(0.35 + 0.65 * ((dx * light.x + dy * light.y) / d));
            px = px + glow * (g * g * facing * 0.55);
        }
        if (dy >= 0) {  // the near half, in front
            const double ra = ringAlpha(dx, dy);
            if (ra > 0) px = mix(px, ringColour, ra);
        }
    });
}

void paintAsteroid(Canvas& canvas, const StepSettings& s, std::uint32_t seed) {
    const double cx = s.requiredNumber("x"), cy = s.requiredNumber("y"), r = s.requiredNumber("r");
    if (r <= 0) s.fail("r must be above 0");
    const Colour a = toColour(s.requiredColour("colour"));
    const Colour b = toColour(s.colour("colour2", s.requiredColour("colour")));
    const Light light = lightOf(s);
    const double lumps = s.number("lumps", 0.25);
    canvas.forBox(cx, cy, r * (1 + lumps) + 1, r * (1 + lumps) + 1, [&](int x, int y) {
        const double dx = x - cx, dy = y - cy;
        const double d = std::sqrt(dx * dx + dy * dy);
        // The centre pixel has no direction; zeros avoid 0/0.
        const double ux = d > 0 ? dx / d : 0, uy = d > 0 ? dy / d : 0;
        // Noise is sampled by direction, so the outline closes without a seam. With r = 40 and
        // lumps = 0.25 the radius stays within 30..50, which the box above covers.
        const double edge =
            r * (1.0 + lumps * 2.0 * (fractalNoise(ux * 1.3 + 3.0, uy * 1.3 + 3.0, seed, 3) - 0.5));
        const double cover = clamp01(edge - d + 0.5);
        if (cover <= 0) return;
        // Scaled by the local radius, not r, so the shading reaches the uneven outline.
        const double nx = dx / edge, ny = dy / edge;
        const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
        const double lambert = std::max(0.0, nx * light.x + ny * light.y + nz * light.z);
        const double grain = fractalNoise(dx / r * 2.5 + 11.0, dy / r * 2.5 + 5.0, seed + 1, 4);
        const double pits = fractalNoise(dx / r * 4.0, dy / r * 4.0, seed + 2, 2);
        Colour surface = mix(a, b, smoothstep((grain - 0.3) / 0.4));
        // The darkening is a hard step, which gives the pits sharp borders.
        if (pits > 0.62) surface = surface * 0.7;
        Colour& px = canvas.at(x, y);
        px = mix(px, surface * (0.04 + lambert), cover);
    });
}

void paintDim(Canvas& canvas, const StepSettings& s) {
    const double x0 = s.requiredNumber("x"), y0 = s.requiredNumber("y");
    // The last column and row are inclusive: x=10 w=20 covers 10..29.
    const double x1 = x0 + s.requiredNumber("w") - 1, y1 = y0 + s.requiredNumber("h") - 1;
    const double level = clamp01(s.number("level", 0.4));
    // At least 1, as it divides below.
    const double feather = std::max(1.0, s.number("feather", 8));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Distance to the rectangle along each axis, 0 within it. Light is scaled by `level`
            // inside and returns to full over `feather` pixels outside.
            const double ox = std::max({x0 - x, x - x1, 0.0});
            const double oy = std::max({y0 - y, y - y1, 0.0});
            const double outside = std::sqrt(ox * ox + oy * oy);
            if (outside >= feather) continue;
            canvas.at(x, y) =
                canvas.at(x, y) * (level + (1.0 - level) * smoothstep(outside / feather));
        }
    }
}

// 4x4 ordered dither thresholds.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Rounds to the nearest step after adding the dither, then clamps, so 1.2 becomes 255.
std::uint8_t toByte(double v, double dither) {
    const double scaled = std::floor(v * 255.0 + 0.5 + dither);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

Picture paintPicture(const PictureRecipe& recipe, const FixedColours& fixedColours) {
    Canvas canvas;
    for (std::size_t i = 0; i < recipe.steps.size(); ++i) {
        const RecipeStep& step = recipe.steps[i];
        const StepSettings s(recipe, step);
        const std::uint32_t seed = stepSeed(recipe, s, i);
        if (step.kind == "sky")
            paintSky(canvas, s);
        else if (step.kind == "nebula")
            paintNebula(canvas, s, seed);
        else if (step.kind == "dust")
            paintDust(canvas, s, seed);
        else if (step.kind == "stars")
            paintStars(canvas, s, seed);
        else if (step.kind == "glow")
            paintGlow(canvas, s);
        else if (step.kind == "planet")
            paintPlanet(canvas, s, seed);
        else if (step.kind == "asteroid")
            paintAsteroid(canvas, s, seed);
        else if (step.kind == "dim")
            paintDim(canvas, s);
        else
            s.fail("cannot be painted");
    }

    std::vector<Rgb> rgb(kW * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Centred on 0: the offsets run from -0.46875 to 0.46875 times the amplitude, so
            // dither 4 shifts by at most 1.875 steps. All three components get the same shift.
            const double dither = recipe.dither * ((kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5);
            const Colour c = canvas.at(x, y);
            rgb[static_cast<std::size_t>(y) * kW + x] = {toByte(c.r, dither), toByte(c.g, dither),
                                                         toByte(c.b, dither)};
        }
    }
    const QuantizedPicture quantized = quantizeColours(rgb, 256 - kFirstPictureColour);

    Picture picture;
    // Slots that neither loop fills keep the table's initial black.
    for (int i = 0; i < kFixedColourCount; ++i) picture.colours[i] = fixedColours.colour[i];
    for (std::size_t k = 0; k < quantized.colours.size(); ++k)
        picture.colours[kFirstPictureColour + k] = quantized.colours[k];
    for (std::size_t p = 0; p < quantized.pixels.size(); ++p) {
        // Quantized indices count from 0, so they move up by the same amount as their colours
        // above.
        picture.pixels[p] = static_cast<std::uint8_t>(kFirstPictureColour + quantized.pixels[p]);
    }
    return picture;
}

}  // namespace zarkon
