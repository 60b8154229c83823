/*
 * Turns recipe text into a list of steps, then hands out each step's settings as numbers, colours
 * or pairs. Parsing checks only the shape of a step: a known kind, known keys, no key twice.
 * Values stay text until a painter asks for them through StepSettings, so a malformed value is
 * reported when it is read, not when the recipe is parsed. Both stages name the source and the
 * line in their errors.
 */
#include "tools/asset_builder/picture_recipe.h"

#include <charconv>
#include <cstdlib>

#include "tools/asset_builder/asset_error.h"
#include "tools/asset_builder/fixed_colours.h"
#include "tools/asset_builder/source_lines.h"

namespace zarkon {
namespace {

// The kinds of step and the settings each takes.
struct StepKind {
    std::string_view kind;
    std::vector<std::string_view> keys;
};

// Built on first use and kept for the whole run. The parser keeps a pointer to an entry while it
// checks a step, so the table must stay unchanged. A setting that a painter reads must be listed
// here, or recipes cannot give it.
const std::vector<StepKind>& stepKinds() {
    static const std::vector<StepKind> kinds = {
        {"sky", {"top", "bottom"}},
        {"nebula",
         {"colour", "colour2", "scale", "cover", "strength", "warp", "seed", "x", "y", "rx", "ry"}},
        {"dust", {"scale", "cover", "strength", "seed", "x", "y", "rx", "ry"}},
        {"stars", {"count", "bright", "big", "seed"}},
        {"glow", {"x", "y", "r", "colour", "strength"}},
        {"planet",
         {"x", "y", "r", "colour", "colour2", "light", "bands", "craters", "seed", "glow",
          "glowWidth", "ring", "ringColour", "tilt"}},
        {"asteroid", {"x", "y", "r", "colour", "colour2", "light", "seed", "lumps"}},
        {"dim", {"x", "y", "w", "h", "level", "feather"}},
    };
    return kinds;
}

// The whole text has to be consumed: "1.5" passes, "1.5x" and "+1.5" do not.
bool parseDouble(std::string_view text, double& value) {
    if (text.empty()) return false;
    // from_chars for double is exact and independent of the locale.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

PictureRecipe parsePictureRecipe(std::string_view source, const std::string& sourceName) {
    const SourceText src(sourceName, source);
    PictureRecipe recipe;
    recipe.sourceName = sourceName;
    // The seed field starts at 1, so its value cannot show whether the recipe gave one.
    bool seeded = false;
    for (const SourceLine& line : src.lines()) {
        if (isBlankOrComment(line.text)) continue;
        const std::vector<std::string> words = splitWords(line.text);
        if (words[0] == "seed" || words[0] == "dither") {
            if (words.size() != 2) src.fail(line.number, "expected: " + words[0] + " <number>");
            if (words[0] == "seed") {
                // The limit of 2^30 fits an int and is not negative, so the cast keeps the value.
                // A second seed line replaces the first.
                recipe.seed =
                    static_cast<std::uint32_t>(src.number(line.number, words[1], 0, 1 << 30));
                seeded = true;
            } else {
                recipe.dither = src.number(line.number, words[1], 0, 32);
            }
            continue;
        }
        const StepKind* kind = nullptr;
        for (const StepKind& k : stepKinds()) {
            if (k.kind == words[0]) kind = &k;
        }
        if (kind == nullptr) src.fail(line.number, "unknown step \"" + words[0] + "\"");
        RecipeStep step{words[0], line.number, {}};
        for (std::size_t w = 1; w < words.size(); ++w) {
            const std::size_t eq = words[w].find('=');
            // Refuses "x", "=5" and "x=". The cut is at the first '=', so any further one belongs
            // to the value.
            if (eq == std::string::npos || eq == 0 || eq + 1 == words[w].size()) {
                src.fail(line.number, "expected key=value, not \"" + words[w] + "\"");
            }
            const std::string key = words[w].substr(0, eq);
            bool known = false;
            for (std::string_view k : kind->keys) known = known || k == key;
            if (!known) src.fail(line.number, words[0] + " has no setting \"" + key + "\"");
            // Lookup takes the first match, so a repeated key would otherwise be ignored without a
            // word.
            for (const auto& [k, v] : step.settings) {
                if (k == key) src.fail(line.number, "\"" + key + "\" is given twice");
            }
            step.settings.emplace_back(key, words[w].substr(eq + 1));
        }
        recipe.steps.push_back(std::move(step));
    }
    if (!seeded) src.fail(0, "a recipe needs a seed");
    return recipe;
}

// The pointer leads into the recipe's own step and is good only while that recipe lives unchanged.
// Null means the key was not given.
const std::string* StepSettings::find(std::string_view key) const {
    for (const auto& [k, v] : step_.settings) {
        if (k == key) return &v;
    }
    return nullptr;
}

void StepSettings::fail(std::string_view message) const {
    failAt(recipe_.sourceName, step_.line, step_.kind + ": " + std::string(message));
}

// The fallback covers a missing key only; text that is present but malformed stops the build.
double StepSettings::number(std::string_view key, double fallback) const {
    const std::string* text = find(key);
    if (text == nullptr) return fallback;
    double value = 0;
    if (!parseDouble(*text, value)) fail(std::string(key) + "=" + *text + " is not a number");
    return value;
}

// fail() does not return, so the 0 passed to number() is never used as a value.
double StepSettings::requiredNumber(std::string_view key) const {
    if (find(key) == nullptr) fail("needs " + std::string(key) + "=");
    return number(key, 0);
}

Rgb StepSettings::colour(std::string_view key, Rgb fallback) const {
    const std::string* text = find(key);
    if (text == nullptr) return fallback;
    Rgb value;
    if (!parseHexColour(*text, value))
        fail(std::string(key) + "=" + *text + " is not a colour rrggbb");
    return value;
}

Rgb StepSettings::requiredColour(std::string_view key) const {
    if (find(key) == nullptr) fail("needs " + std::string(key) + "=");
    return colour(key, {});
}

// Cuts at the first comma: "-0.7,-0.5" gives -0.7 and -0.5, while "1,2,3" fails because "2,3" is
// not a number.
std::pair<double, double> StepSettings::pair(std::string_view key,
                                             std::pair<double, double> fallback) const {
    const std::string* text = find(key);
    if (text == nullptr) return fallback;
    const std::size_t comma = text->find(',');
    std::pair<double, double> value;
    if (comma == std::string::npos ||
        !parseDouble(std::string_view(*text).substr(0, comma), value.first) ||
        !parseDouble(std::string_view(*text).substr(comma + 1), value.second)) {
        fail(std::string(key) + "=" + *text + " is not a pair a,b");
    }
    return value;
}

}  // namespace zarkon
