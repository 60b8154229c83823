#include "platform/game_files/player_text.h"

#include <algorithm>

namespace zarkon {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters added, dropped or changed to turn one into the other, case aside.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool beginsWith(std::string_view name, std::string_view word) {
    if (word.size() > name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(name[i]) != lower(word[i])) return false;
    return true;
}

}  // namespace

std::string_view nearestName(std::string_view word, const std::vector<std::string_view>& names) {
    // A guess further off than this is more likely a different word.
    const std::size_t farthest = std::max<std::size_t>(2, word.size() / 3);
    std::string_view best;
    std::size_t bestDistance = farthest + 1;
    for (std::string_view name : names) {
        // "--mute" for "--mute-unfocused": the start of a name is a near guess,
        // when it is more than a letter or two of it.
        std::size_t d = editDistance(word, name);
        if (word.size() >= 5 && beginsWith(name, word)) d = std::min<std::size_t>(d, 1);
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace zarkon
