// The page's player comforts in Chromium: the Pause key and a hidden tab
// stop the game (the picture dimmed under PAUSED and standing still), a key
// moved in the Keys panel, and the gamepad and a French keyboard in the
// menus and at the initials.
//
// Every check waits for the state it needs (a flag the page sets, a picture
// that differs or settles) with a generous deadline; the only fixed spans are
// those a check is about: a picture that must stand still for them.
//
//   node input_test.mjs WEB_BUILD_DIR REFERENCE_SHOTS_DIR
// (ZARKON_PAGE_SHOTS=DIR keeps the page's own screenshots.)
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import {
  PATIENCE_MS, check, checkWithin, failures, references, sleep, waitForSteadyPicture, waitUntil,
} from "./support.mjs";

const [buildDir, refsDir] = process.argv.slice(2);
if (!buildDir || !refsDir) {
  console.error("usage: node input_test.mjs WEB_BUILD_DIR REFERENCE_SHOTS_DIR");
  process.exit(2);
}
const shotsDir = process.env.ZARKON_PAGE_SHOTS;
const refs = references(refsDir);

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
                         { stdio: ["ignore", "pipe", "pipe"] });
    let text = "";
    const timer = setTimeout(() => reject(new Error("the file server did not start")), 10000);
    server.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/port (\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
      }
    });
    server.on("exit", (code) => reject(new Error(`the file server ended (${code})`)));
  });
}

async function canvasPixels(page) {
  return Uint8Array.from(await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data);
  }));
}
const brightness = (p) => { let s = 0; for (let i = 0; i < p.length; i += 4) s += p[i] + p[i + 1] + p[i + 2]; return s / (p.length / 4); };
const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const white = (p) => { let n = 0; for (let i = 0; i < p.length; i += 4) if (p[i] === 255 && p[i + 1] === 255 && p[i + 2] === 255) ++n; return n; };

const flag = (page, name) => page.evaluate((n) => Module[n], name);
const describe = async (page) => {
  const p = await canvasPixels(page);
  return `paused ${await flag(page, "paused")}, in play ${await flag(page, "inPlay")}, ` +
         `brightness ${brightness(p).toFixed(0)}, ${white(p)} white pixels`;
};
// The menu, settled: its speed bar drawn as natively.
const menuShown = (page, what) => waitForSteadyPicture(page, refs.isMenu, what, PATIENCE_MS);
async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, name + ".png") });
}
// A key as a French keyboard sends it: the position's code, the layout's key.
async function frenchKey(page, code, key) {
  const cdp = await page.target().createCDPSession();
  for (const type of ["keyDown", "keyUp"])
    await cdp.send("Input.dispatchKeyEvent", { type, code, key, text: type === "keyDown" ? key : undefined,
                                              unmodifiedText: key, windowsVirtualKeyCode: key.toUpperCase().charCodeAt(0) });
}

async function main() {
  const { server, url } = await serve(buildDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zarkon-chromium-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setViewport({ width: 1000, height: 800 });
    await page.evaluateOnNewDocument(() => {
      const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      window.testPad = {
        looks: 0,  // how often the page has read the pad
        move(x, y) { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp = performance.now(); },
        button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp = performance.now(); },
      };
      navigator.getGamepads = () => { ++window.testPad.looks; return [pad]; };
      // A tab the test can hide.
      window.testHidden = false;
      Object.defineProperty(document, "hidden", { get: () => window.testHidden });
      Object.defineProperty(document, "visibilityState", { get: () => (window.testHidden ? "hidden" : "visible") });
    });
    // A pad button held until the page has seen what it does (the page reads
    // the pad once a frame, and a busy computer draws few of them).
    const holdPad = async (i, until, timeoutMs = 30000) => {
      await page.evaluate((b) => testPad.button(b, true), i);
      const done = await waitUntil(until, timeoutMs);
      await page.evaluate((b) => testPad.button(b, false), i);
      return done;
    };
    // A tap: the button down until the page has read it some times over,
    // then up likewise, however slowly the page runs.
    const padSeen = async () => {
      const from = await page.evaluate(() => testPad.looks);
      await waitUntil(() => page.evaluate((n) => testPad.looks >= n + 3, from), PATIENCE_MS, 20);
    };
    const tapPad = async (i) => {
      await page.evaluate((b) => testPad.button(b, true), i);
      await padSeen();
      await page.evaluate((b) => testPad.button(b, false), i);
      await padSeen();
    };
    const pictureChanged = async (from) => !same(await canvasPixels(page), from);
    const start = async () => {
      await page.goto(url + "index.html");
      await page.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: PATIENCE_MS });
      await page.waitForSelector("#overlay-button:not([hidden])", { timeout: PATIENCE_MS });
      await page.click("#overlay-button");
    };
    await start();
    await menuShown(page, "the menu");
    const menu = await canvasPixels(page);

    // The Pause key: the picture dimmed, PAUSED drawn over it; a key plays on.
    await page.keyboard.press("Pause");
    const dimmed = (p) => brightness(p) < brightness(menu) / 2 && white(p) > 300;
    await checkWithin(async () => (await flag(page, "paused")) === true && dimmed(await canvasPixels(page)),
                      `Pause dims the picture under PAUSED (brightness ${brightness(menu).toFixed(0)} before)`,
                      () => describe(page));
    await shot(page, "page-paused");
    await page.keyboard.press("KeyA");
    await checkWithin(async () => (await flag(page, "paused")) === false && same(await canvasPixels(page), menu),
                      "a key ends the pause and the menu is back as it was", () => describe(page));

    // The Keys panel: Enter moved to K.
    await page.click("#keys");
    await page.click('#keys-panel tr[data-key="enter"] button');
    await page.keyboard.press("KeyK");
    const bound = async () => ({
      settings: await page.evaluate(() => Module.readSettings()),
      row: await page.$eval('#keys-panel tr[data-key="enter"] td.bound', (td) => td.textContent),
    });
    await checkWithin(async () => { const b = await bound(); return /^key_enter=KeyK$/m.test(b.settings) && b.row === "KeyK"; },
                      "the Keys panel binds Enter's key to K", async () => JSON.stringify(await bound()));
    await shot(page, "page-keys-panel");
    await page.click('#keys-panel tr[data-key="fire"] button');
    await page.keyboard.press("F12");
    const refusal = () => page.$eval("#keys-panel .message", (d) => d.textContent);
    await checkWithin(async () => (await refusal()).includes("F12"), "a window key is refused",
                      async () => `the message "${await refusal()}"`);
    await page.click("#keys");  // closed: the keys go back to the picture
    await page.waitForFunction(() => document.getElementById("keys-panel").hidden &&
                                     document.activeElement === document.getElementById("canvas"), { timeout: PATIENCE_MS });
    // Enter, then Down and Up: the game takes its keys in order, so the menu
    // back as it was after Up means Enter started nothing.
    await page.keyboard.press("Enter");
    await page.keyboard.press("ArrowDown");
    const moved = await waitUntil(() => pictureChanged(menu));
    await page.keyboard.press("ArrowUp");
    await checkWithin(async () => moved && (await flag(page, "inPlay")) !== true && same(await canvasPixels(page), menu),
                      "Enter, moved away, no longer starts a game (Down and Up after it move the menu's bar and back)",
                      async () => `${moved ? "the bar moved" : "no change after Down"}; ${await describe(page)}`);
    await page.keyboard.press("KeyK");
    await checkWithin(async () => (await flag(page, "inPlay")) === true, "K starts the game", () => describe(page));

    // A hidden tab in play: the picture stands still under PAUSED. The
    // game has run for some frames first (the level's text is gone).
    await waitForSteadyPicture(page, refs.inPlay, "play under way", PATIENCE_MS, 0);
    await page.evaluate(() => { window.testHidden = true; document.dispatchEvent(new Event("visibilitychange")); });
    const hiddenPaused = await checkWithin(
      async () => (await flag(page, "paused")) === true && white(await canvasPixels(page)) > 300 &&
                  (await page.evaluate(() => performance.now() - Module.lastDrawAt)) >= 300,
      "a hidden tab pauses play under PAUSED", () => describe(page));
    const hidden1 = await canvasPixels(page);
    await sleep(1500);  // the span the picture must stand still for
    const hidden2 = await canvasPixels(page);
    check(hiddenPaused && same(hidden1, hidden2), "the paused picture stands still for 1.5 s");
    await page.evaluate(() => { window.testHidden = false; document.dispatchEvent(new Event("visibilitychange")); });
    await sleep(300);  // the span in which nothing may happen
    check(await page.evaluate(() => Module.paused === true), "showing the tab again does not play on by itself");
    await holdPad(0, async () => (await flag(page, "paused")) === false);  // A
    await checkWithin(async () => (await flag(page, "paused")) === false && (await pictureChanged(hidden2)),
                      "a pad button ends the pause and play goes on", () => describe(page));
    // Back is Escape: the game ends, the menu comes back.
    await holdPad(8, async () => (await flag(page, "inPlay")) === false);
    await checkWithin(async () => (await flag(page, "inPlay")) === false, "Back on the pad ends the game",
                      () => describe(page));
    await menuShown(page, "the menu after the game");
    // Reset puts Enter back.
    await page.click("#keys");
    await page.click("#keys-reset");
    const reset = await page.evaluate(() => Module.readSettings());
    check(!/key_/.test(reset), "Reset to defaults removes every key_ line");
    await page.click("#keys");

    // A whole game with the pad, over a table of zeros, and the initials
    // typed on a French keyboard: the keys where a US keyboard has q, w, e.
    const storesBefore = await page.evaluate(() => {
      const before = window.zarkonStorage.stores;
      Module.writePlayerFile("names.dat", new TextEncoder().encode("ubouboubouboubo"));
      Module.writePlayerFile("score.dat", new Uint8Array(10));
      return before;
    });
    // Each file is its own store: both are kept before the reload.
    await page.waitForFunction((before) => window.zarkonStorage.stores >= before + 2,
                               { timeout: PATIENCE_MS }, storesBefore);
    await start();
    // A table of zeros asks for initials at start-up: A (Enter) takes none,
    // any key leaves the table, and A on START NEW GAME starts a game. A
    // again and again until the game has begun.
    const started = await checkWithin(async () => {
      if ((await flag(page, "inPlay")) === true) return true;
      await tapPad(0);
      return false;
    }, "A on the pad starts a game", () => describe(page), 2 * PATIENCE_MS);
    if (!started) return;
    await waitForSteadyPicture(page, refs.inPlay, "play with the pad", PATIENCE_MS, 0);
    // Jump about (B held) among all the rocks until the shields of the three
    // ships have run out.
    await page.evaluate(() => testPad.button(1, true));
    await waitUntil(async () => (await flag(page, "inPlay")) === false, 300000, 250);
    await page.evaluate(() => testPad.button(1, false));
    if (!check(await flag(page, "inPlay") === false, "the game played with the pad comes to its end")) return;
    await waitForSteadyPicture(page, refs.atEntry, "the initials' page", PATIENCE_MS, 0);
    await shot(page, "page-initials");
    // Each letter typed once the page shows the one before it.
    let shown = await canvasPixels(page);
    for (const [code, key] of [["KeyQ", "a"], ["KeyW", "z"], ["KeyE", "e"]]) {
      await frenchKey(page, code, key);
      const before = shown;
      await waitUntil(async () => !same((shown = await canvasPixels(page)), before));
    }
    // The third letter ends the entry; the table is saved with them.
    const names = async () => String.fromCharCode(...(await page.evaluate(() => Array.from(Module.readPlayerFile("names.dat") || []))).slice(0, 3));
    await checkWithin(async () => (await names()) === "aze", "French initials are stored as typed",
                      async () => `"${await names()}" in names.dat`);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  check(errors.length === 0, `no page errors (${errors.join("; ")})`);
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
