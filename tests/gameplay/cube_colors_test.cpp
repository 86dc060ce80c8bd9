// The cube colours must stay apart for players with colour-vision deficiencies and keep their white digits
// readable. Vision is simulated with the full-severity matrices of Machado, Oliveira and Fernandes (2009) in
// linear RGB; colours are compared in CIE L*a*b* (D65) with the CIE76 difference.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// A way of seeing, given as a matrix whose rows produce the red, green and blue that are perceived
// from linear RGB.
struct Vision {
    const char* name;
    Matrix m;
};

// Each row sums to 1 within rounding, so white and greys come out unchanged. Normal vision uses
// the identity, which lets it run through the same code as the others.
const std::array<Vision, 4> kVisions = {{
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

// Decodes one sRGB channel from 0 to 1 into linear light, with a straight piece near black and a
// power curve above it. A stored 0.5 becomes about 0.214.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb Linear(const Rgb& srgb) { return {ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])}; }

Rgb Apply(const Matrix& m, const Rgb& v) {
    Rgb out{};
    // Some coefficients are negative or above 1, so results can leave the range. Pure green under
    // protanopia gives a red of 1.052583 and a blue of -0.048116, which become 1 and 0.
    for (int r = 0; r < 3; ++r) out[r] = std::clamp(m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2], 0.0, 1.0);
    return out;
}

// Expects linear RGB. The divisions scale x and z to the white point, so white has x, y and z near
// 1 and gets a lightness of 116 - 16 = 100.
Rgb Lab(const Rgb& lin) {
    const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
    const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
    // Below about 0.00886 the cube root is replaced by a line that meets it there. At 0 the line
    // gives 4/29, which makes the lightness of black exactly 0.
    auto f = [](double t) { return t > std::pow(6.0 / 29, 3) ? std::cbrt(t) : t / (3 * std::pow(6.0 / 29, 2)) + 4.0 / 29; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Plain distance between two Lab colours; passing RGB would give numbers that the limits below do
// not fit.
double Difference(const Rgb& a, const Rgb& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// WCAG contrast ratio of white text on `srgb`.
double ContrastWithWhite(const Rgb& srgb) {
    const Rgb l = Linear(srgb);
    const double luminance = 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    // White on white gives 1.05 / 1.05 = 1, the lowest ratio, and white on black gives 21.
    return 1.05 / (luminance + 0.05);
}

Rgb FromHex(const std::string& hex) {
    // Position 0 holds the leading sign, so the pairs start at 1, 3 and 5. "#FF8000" becomes 1,
    // about 0.502 and 0.
    auto channel = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0; };
    return {channel(1), channel(3), channel(5)};
}

nlohmann::json Asset(const std::string& name) {
    std::ifstream in(std::string(TWOFOLD_ASSETS_DIR) + "/Datas/" + name + ".json");
    // A file that cannot be opened makes the parser throw, so a wrong path fails the test instead
    // of yielding no colours.
    return nlohmann::json::parse(in);
}

std::vector<Rgb> CubeColors() {
    // The asset is held in a local: a range-for over a member of a temporary would read a destroyed object.
    const nlohmann::json asset = Asset("CubeColors");
    std::vector<Rgb> colors;
    // Keeps the order of the asset, because the tests take entry i as the colour of the number 2
    // << i.
    for (const auto& entry : asset["colors"]) colors.push_back(FromHex(entry.get<std::string>()));
    return colors;
}

}  // namespace

TEST(CubeColors, TheNumbersTwoToTenTwentyFourStayApartInEveryVision) {
    const std::vector<Rgb> colors = CubeColors();
    ASSERT_GE(colors.size(), 10u);  // 2, 4, ... 1024
    for (const Vision& vision : kVisions) {
        double smallest = 1e9;
        std::string pair;
        // Starting j after i visits each of the 45 pairs once and never compares a colour with
        // itself.
        for (size_t i = 0; i < 10; ++i)
            for (size_t j = i + 1; j < 10; ++j) {
                // The order matters: the matrices work on linear values, and the distance is taken
                // in Lab after the vision has been applied.
                const double d = Difference(Lab(Apply(vision.m, Linear(colors[i]))), Lab(Apply(vision.m, Linear(colors[j]))));
                if (d < smallest) {
                    smallest = d;
                    pair = std::to_string(2 << i) + " and " + std::to_string(2 << j);
                }
            }
        // Printed on success as well, so the margin above the limit stays visible.
        std::printf("%s: smallest difference %.1f (%s)\n", vision.name, smallest, pair.c_str());
        EXPECT_GE(smallest, 12.0) << vision.name << ": " << pair << " are too close";
    }
}

TEST(CubeColors, EveryColourKeepsItsWhiteDigitsReadable) {
    const std::vector<Rgb> colors = CubeColors();
    // Covers the whole asset and not just the first ten. A ratio of 3 allows a luminance of up to
    // 1.05 / 3 - 0.05 = 0.30.
    for (size_t i = 0; i < colors.size(); ++i) EXPECT_GE(ContrastWithWhite(colors[i]), 3.0) << "the cube of " << (2 << i);
}

TEST(CubeColors, TheLoseBandStandsOutOnEveryBoardInEveryVision) {
    const nlohmann::json band = Asset("Gameplay")["loseZone"]["color"];
    const Rgb bandColor{band[0].get<double>(), band[1].get<double>(), band[2].get<double>()};
    const double alpha = band[3].get<double>();
    const nlohmann::json palettes = Asset("Palettes");
    // With an empty list the loop would check nothing and the test would pass.
    ASSERT_FALSE(palettes["palettes"].empty());
    for (const auto& palette : palettes["palettes"]) {
        // The band is blended over the board as the renderer does, on the stored (not linear) values.
        const Rgb top = FromHex(palette["topColor"].get<std::string>());
        Rgb seen{};
        // With an alpha of 0.5, a band channel of 0.8 over a board channel of 0.2 is seen as 0.5.
        // The result is then compared with the bare board.
        for (int c = 0; c < 3; ++c) seen[c] = bandColor[c] * alpha + top[c] * (1 - alpha);
        for (const Vision& vision : kVisions)
            EXPECT_GE(Difference(Lab(Apply(vision.m, Linear(seen))), Lab(Apply(vision.m, Linear(top)))), 30.0)
                << palette["name"].get<std::string>() << " board, " << vision.name;
    }
}
