// A picture's recipe: a seed and the steps that paint it, back to front, one
// a line, each a kind followed by key=value settings.
//
//   seed 5
//   sky top=020308 bottom=0a0c1e
//   nebula colour=6a2c8c colour2=1c3c8c x=80 y=60 rx=140 ry=90 strength=0.5
//   stars count=600 bright=14
//   planet x=270 y=150 r=40 colour=c08a58 colour2=6a4028 light=-0.7,-0.5 bands=7
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/asset_builder/picture.h"

namespace zarkon {

struct RecipeStep {
    std::string kind;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> settings;
};

struct PictureRecipe {
    std::string sourceName;
    std::uint32_t seed = 1;
    int dither = 0;  // amplitude of the ordered dither, in 8-bit steps
    std::vector<RecipeStep> steps;
};

PictureRecipe parsePictureRecipe(std::string_view source, const std::string& sourceName);

// Typed access to one step's settings, with errors that name the line.
class StepSettings {
public:
    StepSettings(const PictureRecipe& recipe, const RecipeStep& step)
        : recipe_(recipe), step_(step) {}

    double number(std::string_view key, double fallback) const;
    double requiredNumber(std::string_view key) const;
    Rgb colour(std::string_view key, Rgb fallback) const;
    Rgb requiredColour(std::string_view key) const;
    std::pair<double, double> pair(std::string_view key, std::pair<double, double> fallback) const;
    [[noreturn]] void fail(std::string_view message) const;

private:
    const std::string* find(std::string_view key) const;
    const PictureRecipe& recipe_;
    const RecipeStep& step_;
};

}  // namespace zarkon
