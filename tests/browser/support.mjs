// What the browser tests share: the page's server, Chromium, the checks'
// tally, and reading the canvas against the native reference shots.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";

export const WIDTH = 320;
export const HEIGHT = 200;
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const here = path.dirname(fileURLToPath(import.meta.url));
export const SERVER = path.join(here, "..", "..", "platform", "web", "serve.py");

export const failures = [];
export function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

// A busy computer may take many times as long as a quiet one: every wait for
// the page gives it this long before it counts as a failure.
export const PATIENCE_MS = 60000;

// Looks at `condition` (which may be async) until it gives a true value, and
// returns that value; undefined once `timeoutMs` has passed without one.
export async function waitUntil(condition, timeoutMs = PATIENCE_MS, pollMs = 50) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() >= until) return undefined;
    await sleep(pollMs);
  }
}

// A check that waits for its state: it passes as soon as `condition` holds,
// and fails only when the deadline has passed, saying what it waited for and
// what it saw last (`seen`, an async description).
export async function checkWithin(condition, what, seen, timeoutMs = PATIENCE_MS) {
  const ok = Boolean(await waitUntil(condition, timeoutMs));
  if (ok) return check(true, what);
  return check(false, `${what}: waited ${timeoutMs / 1000} s for it, and saw ${await seen()}`);
}

export function readShot(shotsDir, name) {
  const png = PNG.sync.read(fs.readFileSync(path.join(shotsDir, `${name}.png`)));
  if (png.width !== WIDTH || png.height !== HEIGHT) throw new Error(`${name}.png is not 320x200`);
  return png.data;  // RGBA
}
export const pixel = (rgba, x, y) => {
  const i = 4 * (y * WIDTH + x);
  return (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
};
const bright = (c) => Math.max(c >> 16, (c >> 8) & 255, c & 255) >= 150;

// The positions in a box of a reference shot that show one of the game's
// own bright colours (text, bars, digits): those that occur at least
// `often` times in the box. Dark backgrounds never reach them.
export function brightMask(rgba, box, often) {
  const counts = new Map();
  for (let y = box.y0; y < box.y1; ++y)
    for (let x = box.x0; x < box.x1; ++x) {
      const c = pixel(rgba, x, y);
      if (bright(c)) counts.set(c, (counts.get(c) || 0) + 1);
    }
  const colours = new Set([...counts].filter(([, n]) => n >= often).map(([c]) => c));
  const mask = [];
  for (let y = box.y0; y < box.y1; ++y)
    for (let x = box.x0; x < box.x1; ++x)
      if (colours.has(pixel(rgba, x, y))) mask.push([x, y, pixel(rgba, x, y)]);
  return mask;
}
export function maskMatch(mask, rgba) {
  let same = 0;
  for (const [x, y, c] of mask) if (pixel(rgba, x, y) === c) ++same;
  return mask.length ? same / mask.length : 0;
}

// The length of the speed bar along the bottom row, from x = 20.
export function speedBar(rgba) {
  const colour = pixel(rgba, 20, HEIGHT - 1);
  if (colour === 0) return 0;
  let x = 20;
  while (x < WIDTH && pixel(rgba, x, HEIGHT - 1) === colour) ++x;
  return x - 20;
}

export const notBlack = (rgba) => {
  let sum = 0;
  for (let i = 0; i < rgba.length; i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
  return sum > WIDTH * HEIGHT * 10;
};

// The reference shots and what the tests look for in them.
export function references(shotsDir) {
  const title = readShot(shotsDir, "title");
  const level = readShot(shotsDir, "level1");
  const play = readShot(shotsDir, "play");
  const menu = readShot(shotsDir, "menu");
  const initials = readShot(shotsDir, "initials");
  const barColour = pixel(menu, 20, HEIGHT - 1);
  const refs = {
    title, level, play, menu,
    // The menu: the speed bar's colour where the bar starts.
    isMenu: (p) => pixel(p, 20, HEIGHT - 1) === barColour && speedBar(p) > 0,
    levelMask: brightMask(level, { x0: 60, y0: 70, x1: 260, y1: 130 }, 100),
    statusMask: [
      ...brightMask(play, { x0: 0, y0: 0, x1: 100, y1: 16 }, 20),
      ...brightMask(play, { x0: 0, y0: 185, x1: WIDTH, y1: HEIGHT }, 20),
    ],
    shipMask: brightMask(play, { x0: 148, y0: 88, x1: 172, y1: 112 }, 1),
    // The initials' page: its headings, the same whatever the score.
    entryMask: brightMask(initials, { x0: 0, y0: 0, x1: WIDTH, y1: 60 }, 100),
  };
  if (refs.levelMask.length < 200 || refs.statusMask.length < 200 || refs.shipMask.length < 10 ||
      refs.entryMask.length < 200)
    throw new Error("the reference shots do not show the level text, the status bar and the initials' page");
  refs.inPlay = (p) => maskMatch(refs.statusMask, p) >= 0.95;
  refs.atLevel = (p) => maskMatch(refs.levelMask, p) === 1;
  refs.atEntry = (p) => maskMatch(refs.entryMask, p) === 1;
  return refs;
}

// The page's own server (./play --web's) for a build directory, on a free port.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", SERVER, dir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    let text = "";
    const timer = setTimeout(() => reject(new Error("the file server did not start")), PATIENCE_MS);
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

// `preferences`: the profile's own settings, as a player's browser keeps
// them (say, site data blocked).
export async function launch({ preferences } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zarkon-chromium-"));
  if (preferences) {
    fs.mkdirSync(path.join(profile, "Default"));
    fs.writeFileSync(path.join(profile, "Default", "Preferences"), JSON.stringify(preferences));
  }
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // root cannot use Chromium's sandbox
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// The game's 320x200 picture as the canvas holds it: one pixel of each of
// its whole-pixel blocks.
export async function canvasPixels(page) {
  const data = await page.evaluate((width, height) => {
    const c = document.getElementById("canvas");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const bx = c.width / width, by = c.height / height;
    const out = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const i = 4 * ((y * by + (by >> 1)) * c.width + x * bx + (bx >> 1));
        out.set(d.subarray(i, i + 4), 4 * (y * width + x));
      }
    return Array.from(out);
  }, WIDTH, HEIGHT);
  return Uint8Array.from(data);
}

export async function shot(page, name) {
  if (process.env.ZARKON_PAGE_SHOTS)
    await page.screenshot({ path: path.join(process.env.ZARKON_PAGE_SHOTS, `${name}.png`) });
}

// Waits until the canvas has shown something that `accept` takes and then
// not changed for `quietMs` (a fade is over).
export async function waitForSteadyPicture(page, accept, what, timeoutMs = PATIENCE_MS, quietMs = 300) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const state = await page.evaluate(() => ({
      frames: (window.Module && Module.framesDrawn) || 0,
      sinceDraw: performance.now() - ((window.Module && Module.lastDrawAt) || 0),
    }));
    if (state.frames > 0 && state.sinceDraw >= quietMs) {
      const rgba = await canvasPixels(page);
      if (accept(rgba)) return rgba;
    }
    await sleep(40);
  }
  await shot(page, "page-timeout");
  const frames = await page.evaluate(() => (window.Module && Module.framesDrawn) || 0);
  throw new Error(`waited ${timeoutMs / 1000} s for ${what}, and saw ${frames} frames drawn, none of them it`);
}

// Loads the page and waits for its start button (not pressed).
export async function loadPage(page, url) {
  await page.goto(url + "index.html");
  await page.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: PATIENCE_MS });
  return page.evaluate(() => Module.readyAt);  // from the start of the page's load
}

export async function startPage(page, url) {
  const readyMs = await loadPage(page, url);
  await page.click("#overlay-button");
  return { readyMs };
}

// The text the page shows over the picture.
export const overlayText = (page) => page.evaluate(() => {
  const o = document.getElementById("overlay");
  return o.classList.contains("hidden") ? "" : o.innerText.replace(/\s+/g, " ").trim();
});

// The player's files as the page keeps them in IndexedDB: name -> text.
export const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open("/home/web_user/.local/share/zarkon");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); resolve({}); return; }
    const files = {};
    const cursor = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) { db.close(); resolve(files); return; }
      if (at.value && at.value.contents)
        files[String(at.key).split("/").pop()] = Array.from(at.value.contents);
      at.continue();
    };
    cursor.onerror = () => reject(cursor.error);
  };
}));

export function finish() {
  if (failures.length) {
    console.error(`${failures.length} check(s) failed`);
    process.exit(1);
  }
}
