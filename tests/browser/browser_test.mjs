// Plays the web build of the game in Chromium: the title picture pixel for
// pixel against the native headless screenshot, a game started from the
// menu, the speaker heard through Web Audio, and a speed change that
// survives a reload in IndexedDB. Prints what the page costs.
//
//   node browser_test.mjs WEB_BUILD_DIR REFERENCE_SHOTS_DIR
//
// The reference shots (title, menu, level1, play) come from the native program,
// headless, run by tests/browser/run-browser-test.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { PNG } from "pngjs";
import {
  HEIGHT, PATIENCE_MS, WIDTH, canvasPixels, check, failures, finish, launch, notBlack, pixel, references,
  serve, loadPage, shot, sleep, speedBar, startPage, maskMatch, waitForSteadyPicture, waitUntil,
} from "./support.mjs";

const [buildDir, shotsDir] = process.argv.slice(2);

// Looks at `look()` until `good` takes what it gives or the deadline passes,
// and gives the last look either way, for the check to judge and describe.
async function settled(look, good, timeoutMs = PATIENCE_MS) {
  let last;
  await waitUntil(async () => good((last = await look())), timeoutMs, 100);
  return last;
}
if (!buildDir || !shotsDir) {
  console.error("usage: node browser_test.mjs WEB_BUILD_DIR REFERENCE_SHOTS_DIR");
  process.exit(2);
}

// CPU seconds used so far by a process and all its descendants (Linux).
function treeCpuSeconds(rootPid) {
  const stats = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      stats.push({ pid: Number(entry), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // the process ended meanwhile
    }
  }
  const inTree = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const st of stats)
      if (!inTree.has(st.pid) && inTree.has(st.ppid)) { inTree.add(st.pid); grew = true; }
  }
  return stats.filter((st) => inTree.has(st.pid)).reduce((sum, st) => sum + st.ticks, 0) / 100;
}

function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
}

// The canvas as the page shows it, device pixel for device pixel (a
// screenshot of its box), beside the game's frame it shows and its blocks.
async function shownPicture(page) {
  const box = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, bx: c.width / 320, by: c.height / 200,
             frame: Array.from(Module.zkImage.data) };
  });
  const clip = { x: box.x, y: box.y, width: box.w, height: box.h };
  const png = PNG.sync.read(await page.screenshot({ clip }));
  return { ...box, png, frame: Uint8Array.from(box.frame) };
}

// Sharp scaling seen on the page: pixels well inside a block are its game
// pixel exactly; those near a block's edge lie between the game pixels
// beside them. Integer: every pixel is its block's game pixel.
function checkBlocks(shown, integer) {
  const { png, frame, bx, by } = shown;
  const W = png.width, H = png.height;
  // The game pixels a screen pixel may take from along one axis: the
  // browser's linear filter's two taps, a little either way.
  const taps = (i, size, sources, block) => {
    if (integer) return [Math.floor(i / block)];
    const enlarged = sources * block;
    const at = Math.min(Math.max((i + 0.5) * enlarged / size - 0.5, 0), enlarged - 1);
    const lo = Math.floor(Math.max(at - 0.05, 0)) / block | 0;
    const hi = Math.min(Math.floor(at + 0.05) + 1, enlarged - 1) / block | 0;
    return lo === hi ? [lo] : [lo, hi];
  };
  // mixed: at an edge, unlike every game pixel beside it (a blend, not a
  // copy of one of them).
  let whole = 0, edge = 0, mixed = 0, wrong = 0, first = "";
  for (let y = 0; y < H; ++y) {
    const rows = taps(y, H, HEIGHT, by);
    for (let x = 0; x < W; ++x) {
      const cols = taps(x, W, WIDTH, bx);
      const got = 4 * (y * W + x);
      let ok = true, copy = false;
      for (const r of rows)
        for (const k of cols) {
          const i = 4 * (r * WIDTH + k);
          copy ||= png.data[got] === frame[i] && png.data[got + 1] === frame[i + 1] && png.data[got + 2] === frame[i + 2];
        }
      for (let c = 0; c < 3; ++c) {
        let lo = 255, hi = 0;
        for (const r of rows)
          for (const k of cols) {
            const v = frame[4 * (r * WIDTH + k) + c];
            lo = Math.min(lo, v);
            hi = Math.max(hi, v);
          }
        // One step of rounding either way at an edge.
        const slack = rows.length * cols.length > 1 ? 1 : 0;
        if (png.data[got + c] < lo - slack || png.data[got + c] > hi + slack) ok = false;
      }
      if (rows.length * cols.length > 1) {
        ++edge;
        mixed += !copy;
      } else {
        ++whole;
      }
      if (!ok) {
        ++wrong;
        first ||= `(${x}, ${y})`;
      }
    }
  }
  return { W, H, whole, edge, mixed, wrong, first };
}

async function main() {
  const { title, menu: nativeMenu, isMenu, levelMask, statusMask, shipMask } = references(shotsDir);
  const { server, url } = await serve(buildDir);
  const { browser, close } = await launch();
  const started = Date.now();
  try {
    const page = await browser.newPage();
    const consoleErrors = [];
    page.on("console", (m) => { if (m.type() === "error") consoleErrors.push(m.text()); });
    page.on("pageerror", (e) => consoleErrors.push(e.message));
    await page.setViewport({ width: 1000, height: 800 });
    // A gamepad of the standard layout that the test moves (headless
    // Chromium has no real ones).
    await page.evaluateOnNewDocument(() => {
      const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
                    axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      window.testPad = {
        looks: 0,  // how often the page has read the pad
        move(x, y) { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp = performance.now(); },
        button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp = performance.now(); },
      };
      navigator.getGamepads = () => { ++window.testPad.looks; return [pad]; };
      // What the page did with each key, seen after the game's handler.
      window.keyLog = [];
      window.addEventListener("keydown", (e) => window.keyLog.push([e.code, e.defaultPrevented]));
    });

    // The start button has the focus: Enter starts the game. The title, once
    // the fade-in is over, is the native screenshot exactly.
    const readyMs = await loadPage(page, url);
    const focused = await page.evaluate(() => document.activeElement.id + " " + document.activeElement.textContent);
    check(focused === "overlay-button Start", `the start button has the focus ("${focused}")`);
    await page.keyboard.press("Enter");
    // Unchanged for half a second: the fade-in is over (the title then stays two seconds).
    const shown = await waitForSteadyPicture(page, notBlack, "the title picture", PATIENCE_MS, 500);
    // The title's last fade-in frame, from the start of the page's load.
    const titleMs = await page.evaluate(() => Module.lastDrawAt);
    let differ = 0, first = null;
    for (let y = 0; y < HEIGHT; ++y)
      for (let x = 0; x < WIDTH; ++x)
        if (pixel(shown, x, y) !== pixel(title, x, y)) {
          ++differ;
          first ??= `(${x}, ${y}): page #${pixel(shown, x, y).toString(16)}, native #${pixel(title, x, y).toString(16)}`;
        }
    check(differ === 0, `title picture equals the native screenshot (${differ} pixels differ${first ? ", first " + first : ""})`);
    await shot(page, "page-title");

    // The canvas fills the largest 4:3 area of its stage, in the window and in
    // full screen.
    const layout = () => page.evaluate(() => {
      const c = document.getElementById("canvas").getBoundingClientRect();
      const st = document.getElementById("stage");
      return { w: c.width, h: c.height, sw: st.clientWidth, sh: st.clientHeight,
               full: document.fullscreenElement ? document.fullscreenElement.id : "" };
    });
    const fits = (l) => Math.abs(l.w * 3 - l.h * 4) <= 4 && l.w <= l.sw && l.h <= l.sh &&
                        (l.sw - l.w < 2 || l.sh - l.h < 2);
    const windowed = await layout();
    await page.click("#fullscreen");
    const full = await settled(layout, (l) => l.full === "stage" && fits(l) && l.w >= windowed.w);
    await page.evaluate(() => document.exitFullscreen());
    await settled(layout, (l) => l.full === "" && fits(l));
    check(fits(windowed) && full.full === "stage" && fits(full) && full.w >= windowed.w,
          `the canvas keeps 4:3 at its largest, in the window (${windowed.w}x${windowed.h} of ${windowed.sw}x${windowed.sh}) ` +
          `and in full screen (${full.w}x${full.h} of ${full.sw}x${full.sh}, ${full.full || "not full screen"})`);

    // The menu: its speed bar at the default speed.
    const menu = await waitForSteadyPicture(page, isMenu, "the menu");
    const defaultBar = speedBar(menu);
    check(defaultBar === speedBar(nativeMenu), `the menu's speed bar at the default speed (${defaultBar} px)`);
    await shot(page, "page-menu");

    // The picture in whole-pixel blocks, the last fraction smoothed to fill
    // the 4:3 area; with "Whole pixels only", the blocks alone.
    const sharpShown = await shownPicture(page);
    const sharp = checkBlocks(sharpShown, false);
    check(sharp.wrong === 0 && sharp.whole > 0 && sharp.mixed > sharp.edge / 10 &&
          sharpShown.bx === Math.floor(sharp.W / WIDTH) && sharpShown.by === Math.floor(sharp.H / HEIGHT),
          `sharp: the canvas's ${sharp.W}x${sharp.H} pixels are whole blocks of ${sharpShown.bx}x${sharpShown.by} (${sharp.whole}) and, at the blocks' ` +
          `edges, between the pixels beside them (${sharp.edge}, ${sharp.mixed} of them blends unlike either)` +
          `${sharp.wrong ? `; ${sharp.wrong} neither, first ${sharp.first}` : ""}`);
    // In a stage of odd width, so that centring falls between device pixels.
    await page.setViewport({ width: 1001, height: 800 });
    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await page.click("#whole-pixels");
    const wholeShown = await settled(() => shownPicture(page), (shown) => {
      const blocks = checkBlocks(shown, true);
      return blocks.wrong === 0 && blocks.edge === 0;
    });
    const integer = checkBlocks(wholeShown, true);
    check(integer.wrong === 0 && integer.edge === 0 && integer.W === WIDTH * wholeShown.bx &&
          integer.H === HEIGHT * wholeShown.by,
          `whole pixels only: ${integer.W}x${integer.H}, blocks of ${wholeShown.bx}x${wholeShown.by}, ` +
          `every pixel its block's colour${integer.wrong ? ` (${integer.wrong} not, first ${integer.first})` : ""}`);
    if (process.env.ZARKON_PAGE_SHOTS) await page.screenshot({ path: path.join(process.env.ZARKON_PAGE_SHOTS, "page-integer.png") });
    await page.click("#whole-pixels");
    await page.setViewport({ width: 1000, height: 800 });
    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await settled(() => shownPicture(page), (shown) => checkBlocks(shown, false).mixed > 0);
    // On a display of twice the density, blocks of its real pixels: the
    // largest whole blocks that fit the area in device pixels. (Chromium's
    // emulation of the density sends no event; the page's resize is sent.)
    const largestBlocks = (shown) => shown.bx === Math.floor(shown.png.width / WIDTH) &&
                                     shown.by === Math.floor(shown.png.height / HEIGHT);
    const resized = () => page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: 2 });
    await resized();
    const dense = await settled(() => shownPicture(page),
                                (shown) => largestBlocks(shown) && shown.png.width === 2 * sharp.W);
    const denseCheck = checkBlocks(dense, false);
    check(largestBlocks(dense) && dense.png.width === 2 * sharp.W && denseCheck.wrong === 0 &&
          denseCheck.mixed > 0,
          `at twice the pixel density: ${dense.png.width}x${dense.png.height} device pixels, blocks of ` +
          `${dense.bx}x${dense.by}, whole blocks and blends only${denseCheck.wrong ? ` (${denseCheck.wrong} neither)` : ""}`);
    await page.setViewport({ width: 1000, height: 800 });
    await resized();
    check(largestBlocks(await settled(() => shownPicture(page), (shown) => largestBlocks(shown) && shown.png.width === sharp.W)),
          "back at one device pixel a CSS pixel, blocks for that");



    // Enter starts a game: "LEVEL 1", the get-ready sweeps, then play.
    const audioAtStart = await page.evaluate(() => Module.speakerOut ? Module.speakerOut.loudBuffers : -1);
    await page.keyboard.press("Enter");
    const levelShown = await waitForSteadyPicture(page, (p) => maskMatch(levelMask, p) === 1, "the LEVEL 1 screen");
    check(maskMatch(levelMask, levelShown) === 1, `"LEVEL 1" and "Get ready" shown as natively (${levelMask.length} text pixels)`);
    const audioAtLevel = await page.evaluate(() => Module.speakerOut.loudBuffers);
    const playShown = await waitForSteadyPicture(page, (p) => maskMatch(statusMask, p) >= 0.95, "play with the status bar", PATIENCE_MS, 0);
    check(maskMatch(levelMask, playShown) < 0.5, "the level text is gone in play");
    check(maskMatch(statusMask, playShown) >= 0.95, `status bar present (${(100 * maskMatch(statusMask, playShown)).toFixed(1)}% of its pixels as natively)`);
    const audioAtPlay = await page.evaluate(() => Module.speakerOut.loudBuffers);
    const audioState = await page.evaluate(() => Module.speakerOut.context.state);
    check(audioState === "running" && audioAtStart === 0 && audioAtPlay - audioAtLevel >= 20,
          `Web Audio played the get-ready sweeps (${audioState}; sounding buffers: ${audioAtStart} before Enter, ` +
          `${audioAtLevel} at the level screen, ${audioAtPlay} in play)`);
    await shot(page, "page-play");
    const gain = () => page.evaluate(() => [Module.speakerOut.gain.gain.value, document.getElementById("mute").textContent,
                                            document.activeElement === document.getElementById("canvas")]);
    await page.click("#mute");
    const muted = await gain();
    await page.click("#mute");
    const unmuted = await gain();
    check(muted[0] === 0 && muted[1] === "Sound: off" && unmuted[0] > 0 && unmuted[2],
          `the mute button silences the speaker and gives the keys back to the game (${muted} / ${unmuted})`);

    // Cost during play at the default speed: the page's share of one core.
    await page.keyboard.down("ArrowLeft");
    const before = await page.metrics();
    const treeBefore = treeCpuSeconds(browser.process().pid);
    await sleep(4000);
    const after = await page.metrics();
    const treeAfter = treeCpuSeconds(browser.process().pid);
    await page.keyboard.up("ArrowLeft");
    const cpuShare = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
    const treeShare = (treeAfter - treeBefore) / (after.Timestamp - before.Timestamp);

    await shot(page, "page-turned");

    // Escape ends the game; F10 twice in the menu, the second while the
    // browser's storage fails: the page says so and stores the file later.
    await page.keyboard.press("Escape");
    await waitForSteadyPicture(page, (p) => isMenu(p) && speedBar(p) === defaultBar, "the menu after the game");
    const stored = () => page.evaluate(() => window.zarkonStorage.stores);
    const storedBefore = await stored();
    const askedBefore = await page.evaluate(() => window.zarkonStorage.persisted);
    await page.keyboard.press("F10");
    await page.waitForFunction((n) => (window.zarkonStorage.stores) >= n + 1, { timeout: PATIENCE_MS }, storedBefore);
    const asked = await page.waitForFunction(() => window.zarkonStorage.persisted !== undefined, { timeout: PATIENCE_MS })
      .then(() => page.evaluate(() => window.zarkonStorage.persisted), () => undefined);
    check(askedBefore === undefined && asked !== undefined,
          `persistent storage is asked for at the first save, not before (the browser said ${asked})`);
    await page.evaluate(() => {
      window.realTransaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function () {
        throw new DOMException("the disk is full", "QuotaExceededError");
      };
    });
    await page.keyboard.press("F10");
    await page.waitForFunction(() => document.getElementById("notice").textContent.includes("is full"), { timeout: PATIENCE_MS });
    const fullNotice = await page.$eval("#notice", (n) => n.textContent);
    check(consoleErrors.some((e) => e.includes("could not keep the saved files")),
          `a full storage is reported on the page's console and on the page ("${fullNotice}")`);
    await shot(page, "page-storage-full");
    await page.evaluate(() => { IDBDatabase.prototype.transaction = window.realTransaction; });
    await page.waitForFunction((n) => (window.zarkonStorage.stores) >= n + 2, { timeout: PATIENCE_MS }, storedBefore);
    await startPage(page, url);
    const reloaded = await waitForSteadyPicture(page, isMenu, "the menu after the reload", PATIENCE_MS);
    check(speedBar(reloaded) === defaultBar + 14,
          `both speed steps survived the reload in IndexedDB (bar ${defaultBar} px before, ${speedBar(reloaded)} px after)`);

    // settings.ini in the player's directory sets the volume:
    // put one into the browser's storage as the page would, and reload.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open("/home/web_user/.local/share/zarkon");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        let store;
        try {
          store = open.result.transaction(["FILE_DATA"], "readwrite").objectStore("FILE_DATA");
        } catch (e) {
          reject(e);
          return;
        }
        const put = store.put({ timestamp: new Date(), mode: 0o100644,
                                contents: new TextEncoder().encode("volume=40\n") },
                              "/home/web_user/.local/share/zarkon/settings.ini");
        put.onsuccess = () => resolve();
        put.onerror = () => reject(put.error);
      };
    }));
    await startPage(page, url);
    await waitForSteadyPicture(page, isMenu, "the menu after the reload with settings", PATIENCE_MS);
    const volumeGain = await page.evaluate(() => Module.speakerOut.gain.gain.value);
    check(Math.abs(volumeGain - 0.06) < 1e-6, `settings.ini's volume=40 sets the speaker's gain (${volumeGain})`);

    // Keys reach the game only while the canvas has the focus.
    // F10 unfocused, then F9 focused: the bar one step shorter than before
    // shows the F10 never arrived (the game takes its keys in order), and F10
    // puts the speed back.
    await page.evaluate(() => document.getElementById("canvas").blur());
    await page.keyboard.press("F10");
    const notice = () => page.$eval("#notice", (n) => n.textContent);
    const hint = await settled(notice, (t) => t.includes("Click the picture"));
    await page.click("#canvas");
    await page.keyboard.press("F9");
    const slower = await settled(async () => speedBar(await canvasPixels(page)), (bar) => bar !== speedBar(reloaded));
    check(slower === speedBar(reloaded) - 7 && hint.includes("Click the picture"),
          `without the focus a key does not reach the game (the bar ${speedBar(reloaded)} px, F10 unfocused and F9: ${slower} px), ` +
          `and the page says how to give it back ("${hint}")`);
    await page.keyboard.press("F10");
    await waitForSteadyPicture(page, (p) => speedBar(p) === speedBar(reloaded), "the speed put back with F10");

    // The gamepad as the joystick: JOYSTICK on the configuration screen, the
    // three calibration prompts answered with its fire button, then play.
    const tap = async (key, times = 1) => {
      for (let i = 0; i < times; ++i) {
        await page.keyboard.press(key);
        await sleep(120);
      }
    };
    // The pad's state stays until the page has read it some times over (a
    // frame's worth of reads at the least, however slowly the page runs).
    const padSeen = async () => {
      const from = await page.evaluate(() => testPad.looks);
      await waitUntil(() => page.evaluate((n) => testPad.looks >= n + 3, from), PATIENCE_MS, 20);
    };
    const fire = async () => {
      await page.evaluate(() => testPad.button(0, true));
      await padSeen();
      await page.evaluate(() => testPad.button(0, false));
      await padSeen();
    };
    await tap("ArrowDown", 3);
    await tap("Enter");
    await waitForSteadyPicture(page, (p) => !isMenu(p), "the configuration screen");
    await tap("ArrowDown");
    await tap("Enter");
    await tap("Escape");
    await waitForSteadyPicture(page, isMenu, "the menu after the configuration");
    await tap("ArrowUp", 3);
    // Enter in joystick mode: the three calibration prompts.
    const calibrate = async () => {
      await tap("Enter");
      await waitForSteadyPicture(page, (p) => !isMenu(p), "the first calibration prompt");
      for (const [x, y] of [[0, 0], [-1, -1], [1, 1]]) {
        await page.evaluate((x, y) => testPad.move(x, y), x, y);
        await padSeen();
        await fire();
      }
      await page.evaluate(() => testPad.move(0, 0));
    };
    await calibrate();
    await waitForSteadyPicture(page, (p) => maskMatch(levelMask, p) === 1, "the LEVEL 1 screen after the calibration");
    await waitForSteadyPicture(page, (p) => maskMatch(statusMask, p) >= 0.95, "play with the gamepad", PATIENCE_MS, 0);
    // The ship starts in the middle of the field, as in the native shot; the
    // stick pushed up drives it away from there.
    const atRest = maskMatch(shipMask, await canvasPixels(page));
    await page.evaluate(() => testPad.move(0, -1));
    const afterThrust = await settled(async () => maskMatch(shipMask, await canvasPixels(page)), (m) => m < 0.5);
    await page.evaluate(() => testPad.move(0, 0));
    const turned = atRest >= 0.9 && afterThrust < 0.5;
    console.log(`     (the ship's pixels in the middle: ${(100 * atRest).toFixed(0)}% at rest, ${(100 * afterThrust).toFixed(0)}% after the thrust)`);
    check(turned, "calibrated with the gamepad's fire button, the stick drives the ship");
    await shot(page, "page-gamepad");

    // EXIT TO DOS ends the program; the page says so. On the way, the game's
    // keys are kept from the browser and the others are left to it.
    await tap("Escape");
    await waitForSteadyPicture(page, isMenu, "the menu after the gamepad game");
    await page.evaluate(() => { window.keyLog = []; });
    for (const key of ["ArrowDown", "ArrowUp", "Space", "KeyA", "Digit1", "Slash"]) await tap(key);
    const keyLog = await page.evaluate(() => window.keyLog);
    const expected = [["ArrowDown", true], ["ArrowUp", true], ["Space", true], ["KeyA", true],
                      ["Digit1", false], ["Slash", false]];
    check(JSON.stringify(keyLog) === JSON.stringify(expected),
          `the game's keys have their default actions prevented, the others not (${JSON.stringify(keyLog)})`);
    await tap("ArrowUp");
    await tap("Enter");
    const ended = await page.waitForFunction(
      () => document.getElementById("overlay-text").textContent.includes("has ended"), { timeout: PATIENCE_MS })
      .then(() => true, () => false);
    check(ended, "EXIT TO DOS ends the program and the page says so");
    await shot(page, "page-ended");

    // Play again starts the program afresh, without a reload: the title,
    // then the menu with the speed the program saved, and a game.
    const loads = await page.evaluate(() => performance.getEntriesByType("navigation").length + ":" + performance.timeOrigin);
    await page.click("#overlay-button");
    await waitForSteadyPicture(page, notBlack, "the title after Play again", PATIENCE_MS, 500);
    const again = await waitForSteadyPicture(page, isMenu, "the menu after Play again", PATIENCE_MS);
    await calibrate();  // the configuration chosen before is still in force
    await waitForSteadyPicture(page, (p) => maskMatch(levelMask, p) === 1, "the LEVEL 1 screen after Play again");
    const sameLoad = await page.evaluate(() => performance.getEntriesByType("navigation").length + ":" + performance.timeOrigin);
    check(sameLoad === loads && speedBar(again) === speedBar(reloaded),
          `Play again restarts the program in the same page (speed bar ${speedBar(again)} px) and a game starts`);
    await tap("Escape");
    await waitForSteadyPicture(page, isMenu, "the menu after the game after Play again");

    // Browsers without WebAssembly or IndexedDB: a clear message; without
    // IndexedDB the game still plays, without keeping its files.
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await bare.goto(url + "index.html");
    const noWasm = await bare.$eval("#overlay", (o) => o.textContent);
    check(noWasm.includes("cannot run ZARKON") && noWasm.includes("WebAssembly"), `without WebAssembly: "${noWasm}"`);
    await bare.close();
    const noDb = await browser.newPage();
    await noDb.evaluateOnNewDocument(() => { Object.defineProperty(window, "indexedDB", { value: undefined }); });
    await startPage(noDb, url);
    await waitForSteadyPicture(noDb, notBlack, "the title without IndexedDB");
    const noDbNotice = await noDb.$eval("#notice", (n) => n.textContent);
    check(noDbNotice.includes("no IndexedDB"), `without IndexedDB the game plays and the page says: "${noDbNotice}"`);
    await noDb.close();

    const unexpected = consoleErrors.filter((e) => !e.includes("could not keep the saved files"));
    check(unexpected.length === 0, `no other errors on the page's console${unexpected.length ? ": " + unexpected.join(" | ") : ""}`);

    // What a first visit downloads: the files the service worker keeps, and the worker.
    const worker = fs.readFileSync(path.join(buildDir, "sw.js"), "utf8");
    const files = [...JSON.parse(worker.match(/var FILES = (\[.*\]);/)[1]).map((f) => f.name), "sw.js"];
    let raw = 0, packed = 0;
    const sizes = files.map((f) => {
      const file = path.join(buildDir, f);
      const r = fs.statSync(file).size, g = gzipSize(file);
      raw += r;
      packed += g;
      return `${f} ${r} (gzip ${g})`;
    });
    console.log(`cost: download ${raw} bytes, gzip ${packed}: ${sizes.join(", ")}`);
    console.log(`cost: load to "click to start" ${readyMs.toFixed(0)} ms; load to the whole title picture ` +
                `${titleMs.toFixed(0)} ms (the click at once, then the game's fade to black and fade-in)`);
    console.log(`cost: page's share of one core during play: ${(100 * cpuShare).toFixed(1)}% ` +
                `(its main thread, Chromium's TaskDuration); all of Chromium's processes: ${(100 * treeShare).toFixed(1)}%`);
  } finally {
    console.log(`browser test wall time: ${((Date.now() - started) / 1000).toFixed(1)} s`);
    await close();
    server.kill();
  }
  finish();
}

main().catch((e) => {
  console.error(`browser test: ${e.message}`);
  process.exit(1);
});
