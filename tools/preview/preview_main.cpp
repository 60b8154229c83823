// zarkon-preview <assets dir> [output dir]: renders the art as the game will
// show it, to look at while drawing: every picture with the texts, panel,
// bars and sprites the game puts over it, mock-ups of the other screens, a
// contact sheet of every sprite enlarged 8x on black and on a level picture,
// and both fonts in the game's colours. Writes PNG files, by default to
// /tmp/zarkon-preview.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "session/screen_texts.h"
#include "tools/asset_builder/game_files.h"
#include "tools/preview/preview_canvas.h"

namespace zarkon {
namespace {

const FontFile& fontOf(const BuiltAssets& a, GameFont f) {
    return f == GameFont::Title ? a.titleFont : a.bodyFont;
}

// Draws the entries of screenTexts whose where equals the given string exactly; a misspelt name
// draws nothing and raises no error.
void drawTexts(PreviewCanvas& c, const BuiltAssets& a, std::string_view where) {
    for (const ScreenText& t : screenTexts()) {
        if (t.where == where) c.text(fontOf(a, t.font), t.text, t.x, t.y, t.colour);
    }
}

// Lays down the backdrop, box, frame and title shared by the main menu and the configuration
// screen. It must run before the entries, which its fills would cover.
void drawMenu(PreviewCanvas& c, const BuiltAssets& a, std::string_view title, int boxHeight) {
    c.picture(a.pictures[1].second, 0, 0);
    c.fill(0, 180, 320, 20, 0);
    c.fill(80, 50, 165, boxHeight, 1);
    // Keeps the frame 7 rows above the end of the box for the two heights in use: 115 ends at row
    // 164 with the frame at 157, 105 ends at 154 with the frame at 147. A new height needs its own
    // value here.
    const int bottom = boxHeight == 115 ? 157 : 147;
    c.line(87, 56, 238, 56, 12);
    c.line(87, 56, 87, bottom, 12);
    c.line(87, bottom, 238, bottom, 12);
    c.line(238, 56, 238, bottom, 12);
    c.text(a.titleFont, title, title == "ZARKON" ? 125 : 80, 20, 2);
}

void mainMenu(PreviewCanvas& c, const BuiltAssets& a) {
    drawMenu(c, a, "ZARKON", 115);
    const char* entries[] = {"START NEW GAME", "ON-LINE HELP  ", "HIGH SCORES   ", "CONFIGURATION ",
                             "EXIT TO DOS   "};
    for (int k = 0; k < 5; ++k) c.text(a.bodyFont, entries[k], 120, 70 + 20 * k, 3);
    // Shows the second entry as selected: the bar covers rows 80 to 94, wiping the text just drawn
    // at y 90, and the entry is drawn again in another colour. The bar therefore has to follow the
    // loop.
    c.fill(105, 80, 120, 15, 0);
    c.text(a.bodyFont, entries[1], 120, 90, 14);
    c.line(20, 199, 20 + 180, 199, 59);
    c.text(a.bodyFont, "<F9> Slower", 2, 197, 4);
    c.text(a.bodyFont, "<F10> Faster", 250, 197, 4);
}

// Clears the whole 320x200 screen before framing it, so nothing of the previous mock-up shows
// through.
void framed(PreviewCanvas& c) {
    c.fill(0, 0, 320, 200, 0);
    c.line(1, 1, 318, 1, 12);
    c.line(1, 1, 1, 199, 12);
    c.line(318, 1, 318, 199, 12);
    c.line(1, 199, 318, 199, 12);
}

// Composes a mock-up of play over one picture. The variant, which main takes from the picture's
// number, changes the rocks and the ship's heading from level to level.
void levelScene(PreviewCanvas& c, const BuiltAssets& a, const Picture& p, int variant) {
    const SpritePack& s = a.sprites;
    c.picture(p, 0, 0);
    c.text(a.bodyFont, "0012300", 0, 0, 12);
    c.line(90, 194, 190, 194, 59);
    c.line(90, 195, 190, 195, 59);
    c.line(215, 194, 290, 194, 1);
    c.line(215, 195, 290, 195, 1);
    c.sprite(s.shipImages[0].data(), 9, 9, 2, 191);
    c.sprite(s.shipImages[0].data(), 9, 9, 12, 191);
    // There are three kinds of rock and eight headings, so the remainders keep the indices in
    // range: variant 4 shows kind 1 and heading 4.
    const int kind = variant % 3;
    const int spots[][2] = {{30, 40},   {70, 150}, {250, 30}, {280, 120},
                            {200, 160}, {40, 100}, {140, 20}, {300, 60}};
    // The first five spots get big rocks, the last three small ones of the same kind.
    for (int i = 0; i < 8; ++i) {
        const auto& img = i < 5 ? s.bigRockImages[kind] : s.smallRockImages[kind];
        c.sprite(img.data(), 14, 14, spots[i][0], spots[i][1]);
    }
    c.sprite(s.strayRockImage.data(), 14, 14, 180, 60);
    c.sprite(s.shipImages[variant % 8].data(), 9, 9, 155, 135);
    // Column 159 is the middle of the 9 pixel wide ship at x 155, so both strokes stand straight
    // above it.
    c.line(159, 120, 159, 122, 59);
    c.line(159, 110, 159, 112, 59);
    c.sprite(s.batteryImage.data(), 10, 6, 230, 80);
    c.sprite(s.starImage.data(), 5, 5, 120, 150);
    c.sprite(s.bigRockBurstImages[kind].data(), 20, 20, 60, 60);
    // One pixel up and left of the ship, so the 11x11 flash surrounds the 9x9 image evenly. Being
    // drawn later it lies on top, and the ship shows through its transparent pixels.
    c.sprite(s.shieldFlashImage.data(), 11, 11, 154, 134);
    c.text(a.titleFont, "Level  3", 110, 90, 4);
    c.text(a.titleFont, "Get ready . . .", 90, 110, 4);
}

// Pairs each image with its width and height, in the order of the contact sheet. The pointers lead
// into s, which must outlive the list. emptySlotImage is left out, since compileSprites insists
// that it is fully transparent. The sizes are written by hand and must agree with kTables.
std::vector<std::pair<const std::uint8_t*, std::pair<int, int>>> allSprites(const SpritePack& s) {
    std::vector<std::pair<const std::uint8_t*, std::pair<int, int>>> v;
    for (const auto& i : s.shipImages) v.push_back({i.data(), {9, 9}});
    for (int k = 0; k < 3; ++k) {
        v.push_back({s.bigRockImages[k].data(), {14, 14}});
        v.push_back({s.smallRockImages[k].data(), {14, 14}});
    }
    v.push_back({s.strayRockImage.data(), {14, 14}});
    for (const auto& i : s.rockBurstImages) v.push_back({i.data(), {14, 14}});
    for (const auto& i : s.bigRockBurstImages) v.push_back({i.data(), {20, 20}});
    for (const auto& i : s.shipExplosionImages) v.push_back({i.data(), {20, 20}});
    v.push_back({s.shieldFlashImage.data(), {11, 11}});
    v.push_back({s.batteryImage.data(), {10, 6}});
    v.push_back({s.starImage.data(), {5, 5}});
    return v;
}

void contactSheet(PreviewCanvas& c, const SpritePack& s, int scale, int cellW) {
    int x = 2, y = 2;
    for (const auto& [pixels, size] : allSprites(s)) {
        // Wraps before a sprite that would cross the right edge. On the 1800 wide sheet at scale
        // 8, the stray rock at x 1586 ends at 1698 and fits; the next image would start at 1722
        // and end at 1834, so it opens a new row.
        if (x + size.first * scale > c.width()) {
            x = 2;
            // The tallest images have 20 rows, which leaves a gap of 2 source pixels between lines
            // of sprites.
            y += 22 * scale;
        }
        c.sprite(pixels, size.first, size.second, x, y, scale);
        x += (size.first + cellW) * scale;
    }
}

void fontSheet(PreviewCanvas& c, const BuiltAssets& a) {
    std::string all;
    // Codes 33 to 126 make 94 characters, cut below into 32 + 32 + 30 for the title font and 47 +
    // 47 for the body font.
    for (int ch = 33; ch < 127; ++ch) all += static_cast<char>(ch);
    c.fill(0, 0, 320, 200, 0);
    c.text(a.titleFont, all.substr(0, 32), 2, 18, 2);
    c.text(a.titleFont, all.substr(32, 32), 2, 36, 14);
    c.text(a.titleFont, all.substr(64, 30), 2, 54, 4);
    // A band of index 1 behind the next four lines shows the body font on the menu box's colour;
    // the lines after it stand on index 0.
    c.fill(0, 60, 320, 56, 1);
    c.text(a.bodyFont, all.substr(0, 47), 4, 72, 3);
    c.text(a.bodyFont, all.substr(47), 4, 84, 14);
    c.text(a.bodyFont, "The quick brown fox jumps over the lazy dog.", 4, 96, 3);
    c.text(a.bodyFont, "START NEW GAME  [] KEYBOARD", 4, 108, 14);
    c.text(a.bodyFont, all.substr(0, 47), 4, 128, 12);
    c.text(a.bodyFont, all.substr(47), 4, 140, 16);
    c.text(a.bodyFont, "You have made the high scores honors list", 4, 152, 1);
    c.text(a.bodyFont, "Place joystick in the lower right. Press fire button.", 5, 166, 14);
    c.text(a.bodyFont, "<F9> Slower  0123456789  <F10> Faster", 4, 180, 4);
    c.text(a.bodyFont, "Pack my box with five dozen liquor jugs!", 4, 194, 12);
}

}  // namespace
}  // namespace zarkon

int main(int argc, char** argv) {
    using namespace zarkon;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <assets dir> [output dir]\n", argv[0]);
        return 2;
    }
    try {
        const BuiltAssets a = buildAssets(argv[1]);
        const std::filesystem::path out = argc == 3 ? argv[2] : "/tmp/zarkon-preview";
        // Needed before the first writePng, which opens its file but creates no directories.
        std::filesystem::create_directories(out);
        const ColourTable& menuColours = a.pictures[1].second.colours;

        // One canvas serves all the full-screen mock-ups in turn. Nothing resets it between them,
        // so each screen has to cover what the last one left.
        PreviewCanvas screen(320, 200);
        screen.picture(a.pictures[0].second, 0, 0);
        drawTexts(screen, a, "title picture");
        screen.writePng(out / "title.png", a.pictures[0].second.colours, 3);

        mainMenu(screen, a);
        screen.writePng(out / "menu.png", menuColours, 3);
        // Builds on the menu still on the canvas and replaces only its bottom strip, so it has to
        // come directly after menu.png.
        screen.fill(0, 180, 320, 20, 0);
        screen.text(a.bodyFont, "Place joystick in the lower right. Press fire button.", 5, 190,
                    14);
        screen.writePng(out / "calibration.png", menuColours, 3);

        drawMenu(screen, a, "CONFIGURATION", 105);
        drawTexts(screen, a, "configuration");
        // Covers whatever the texts put in this field before the selected value is drawn over it.
        screen.fill(105, 80, 120, 15, 0);
        screen.text(a.bodyFont, "JOYSTICK", 150, 90, 14);
        screen.text(a.bodyFont, "[]", 130, 90, 14);
        screen.writePng(out / "configuration.png", menuColours, 3);

        framed(screen);
        drawTexts(screen, a, "help");
        const SpritePack& s = a.sprites;
        for (auto [x, y] : {std::pair{127, 28}, {127, 43}, {121, 58}, {121, 83}})
            screen.sprite(s.shipImages[0].data(), 9, 9, x, y);
        screen.sprite(s.batteryImage.data(), 10, 6, 15, 145);
        screen.sprite(s.starImage.data(), 5, 5, 20, 165);
        screen.writePng(out / "help.png", menuColours, 3);

        framed(screen);
        screen.text(a.titleFont, "HIGH SCORES", 90, 20, 2);
        screen.text(a.bodyFont, "THE BEST OF THE BEST", 90, 40, 12);
        for (int i = 0; i < 5; ++i) {
            // The line feed only moves the pen after the last glyph and leaves no ink.
            screen.text(a.bodyFont, "Ubo\n", 60, 75 + 25 * i, 14);
            screen.text(a.bodyFont, std::to_string(5 - i) + "0000", 200, 75 + 25 * i, 14);
        }
        screen.writePng(out / "high-scores.png", menuColours, 3);

        framed(screen);
        screen.text(a.titleFont, "HIGH SCORES", 90, 20, 2);
        drawTexts(screen, a, "score entry");
        screen.writePng(out / "score-entry.png", a.pictures[2].second.colours, 3);

        // Starts at 1 because picture 0 is the title. Picture 1 is both the menu's backdrop and a
        // level.
        for (std::size_t i = 1; i < a.pictures.size(); ++i) {
            levelScene(screen, a, a.pictures[i].second, static_cast<int>(i));
            screen.writePng(out / ("level-" + a.pictures[i].first + ".png"),
                            a.pictures[i].second.colours, 3);
            // Repainting the picture, index 0 included, removes the scene drawn over it, so the
            // second file shows the bare art.
            screen.picture(a.pictures[i].second, 0, 0);
            screen.writePng(out / ("picture-" + a.pictures[i].first + ".png"),
                            a.pictures[i].second.colours, 2);
        }

        PreviewCanvas sheet(1800, 700);
        contactSheet(sheet, s, 8, 3);
        sheet.writePng(out / "sprites-on-black.png", menuColours, 1);
        // The same sheet at scale 2 has to fit a 320x200 screen: it takes three rows, starting at
        // y 2, 46 and 90.
        PreviewCanvas onLevel(320, 200);
        onLevel.picture(a.pictures[2].second, 0, 0);
        contactSheet(onLevel, s, 2, 3);
        onLevel.writePng(out / "sprites-on-level.png", a.pictures[2].second.colours, 4);

        fontSheet(screen, a);
        screen.writePng(out / "fonts.png", menuColours, 3);
        std::printf("previews written to %s\n", out.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zarkon-preview: %s\n", e.what());
        return 1;
    }
    return 0;
}
