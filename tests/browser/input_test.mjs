// The page's player comforts in Chromium: the Pause key and a hidden tab
// stop the game (the picture dimmed under PAUSED and standing still), a key
// moved in the Keys panel, and the gamepad and a French keyboard in the
// menus and at the initials.
//
//   node input_test.mjs WEB_BUILD_DIR [SHOTS_DIR]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [buildDir, shotsDir] = process.argv.slice(2);
if (!buildDir) {
  console.error("usage: node input_test.mjs WEB_BUILD_DIR [SHOTS_DIR]");
  process.exit(2);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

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

// The canvas unchanged for `quietMs`.
async function steady(page, quietMs = 600, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let last = await canvasPixels(page), since = Date.now();
  while (Date.now() < until) {
    await sleep(100);
    const now = await canvasPixels(page);
    if (!same(now, last)) { last = now; since = Date.now(); } else if (Date.now() - since >= quietMs && brightness(now) > 5) return now;
  }
  throw new Error("the picture did not settle");
}
async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, name + ".png") });
}
// A key as a French keyboard sends it: the position's code, the layout's key.
async function frenchKey(page, code, key) {
  const cdp = await page.target().createCDPSession();
  for (const type of ["keyDown", "keyUp"])
    await cdp.send("Input.dispatchKeyEvent", { type, code, key, text: type === "keyDown" ? key : undefined,
                                              unmodifiedText: key, windowsVirtualKeyCode: key.toUpperCase().charCodeAt(0) });
  await sleep(150);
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
        move(x, y) { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp = performance.now(); },
        button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp = performance.now(); },
      };
      navigator.getGamepads = () => [pad];
      // A tab the test can hide.
      window.testHidden = false;
      Object.defineProperty(document, "hidden", { get: () => window.testHidden });
      Object.defineProperty(document, "visibilityState", { get: () => (window.testHidden ? "hidden" : "visible") });
    });
    const tapPad = async (i) => {
      await page.evaluate((b) => testPad.button(b, true), i);
      await sleep(150);
      await page.evaluate((b) => testPad.button(b, false), i);
      await sleep(200);
    };
    await page.goto(url + "index.html");
    await page.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: 30000 });
    await page.waitForSelector("#overlay-button:not([hidden])", { timeout: 30000 });
    await page.click("#overlay-button");
    await sleep(5000);
    const menu = await steady(page);

    // The Pause key: the picture dimmed, PAUSED drawn over it; a key plays on.
    await page.keyboard.press("Pause");
    await sleep(400);
    const paused = await canvasPixels(page);
    await shot(page, "page-paused");
    check(await page.evaluate(() => Module.paused === true) && brightness(paused) < brightness(menu) / 2 && white(paused) > 300,
          `Pause dims the picture under PAUSED (brightness ${brightness(menu).toFixed(0)} -> ${brightness(paused).toFixed(0)}, ${white(paused)} white pixels)`);
    await page.keyboard.press("KeyA");
    await sleep(400);
    check(await page.evaluate(() => Module.paused === false) && same(await canvasPixels(page), menu),
          "a key ends the pause and the menu is back as it was");

    // The Keys panel: Enter moved to K.
    await page.click("#keys");
    await page.click('#keys-panel tr[data-key="enter"] button');
    await page.keyboard.press("KeyK");
    await sleep(200);
    await shot(page, "page-keys-panel");
    const settings = await page.evaluate(() => Module.readSettings());
    const row = await page.$eval('#keys-panel tr[data-key="enter"] td.bound', (td) => td.textContent);
    check(/^key_enter=KeyK$/m.test(settings) && row === "KeyK", `the Keys panel binds Enter's key to K (${row}; settings.ini: ${JSON.stringify(settings)})`);
    await page.click('#keys-panel tr[data-key="fire"] button');
    await page.keyboard.press("F12");
    await sleep(200);
    const refused = await page.$eval("#keys-panel .message", (d) => d.textContent);
    check(refused.includes("F12"), `a window key is refused (${refused})`);
    await page.click("#keys");  // closed: the keys go back to the picture
    await sleep(300);
    await page.keyboard.press("Enter");
    await sleep(1500);
    check(same(await canvasPixels(page), menu), "Enter, moved away, no longer starts a game");
    await page.keyboard.press("KeyK");
    await sleep(1500);
    check(!same(await canvasPixels(page), menu), "K starts the game");

    // A hidden tab in play: the picture stands still under PAUSED.
    await sleep(6000);
    await page.evaluate(() => { window.testHidden = true; document.dispatchEvent(new Event("visibilitychange")); });
    await sleep(500);
    const hidden1 = await canvasPixels(page);
    await sleep(1500);
    const hidden2 = await canvasPixels(page);
    check(await page.evaluate(() => Module.paused === true) && same(hidden1, hidden2) && white(hidden1) > 300,
          "a hidden tab pauses play: the picture stands still for 1.5 s");
    await page.evaluate(() => { window.testHidden = false; document.dispatchEvent(new Event("visibilitychange")); });
    await sleep(300);
    check(await page.evaluate(() => Module.paused === true), "showing the tab again does not play on by itself");
    await tapPad(0);  // A
    await sleep(500);
    const after1 = await canvasPixels(page);
    await sleep(300);
    check(await page.evaluate(() => Module.paused === false) && !same(after1, await canvasPixels(page)),
          "a pad button ends the pause and play goes on");
    // Back is Escape: the game ends, the menu comes back.
    await tapPad(8);
    await sleep(3000);
    const menuAgain = await steady(page);
    check(brightness(menuAgain) > 5, "Back on the pad ends the game");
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
                               { timeout: 10000 }, storesBefore);
    await page.goto(url + "index.html");
    await page.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: 30000 });
    await page.waitForSelector("#overlay-button:not([hidden])", { timeout: 30000 });
    await page.click("#overlay-button");
    await sleep(5000);
    await steady(page);
    // A on START NEW GAME, again until the game has begun (a busy computer
    // shows the title longer).
    for (let i = 0; i < 15 && !(await page.evaluate(() => Module.inPlay === true)); ++i) {
      await tapPad(0);
      await sleep(1500);
    }
    check(await page.evaluate(() => Module.inPlay === true), "A on the pad starts a game");
    await sleep(3000);
    await tapPad(0);  // a shot or two
    await tapPad(0);
    // Jump about (B held) among all the rocks until the shields of the three
    // ships have run out.
    await page.evaluate(() => testPad.button(1, true));
    for (let i = 0; i < 1000 && (await page.evaluate(() => Module.inPlay)); ++i) await sleep(250);
    await page.evaluate(() => testPad.button(1, false));
    check(await page.evaluate(() => Module.inPlay === false), "the game played with the pad comes to its end");
    await sleep(5000);
    await shot(page, "page-initials");
    await frenchKey(page, "KeyQ", "a");
    await frenchKey(page, "KeyW", "z");
    await frenchKey(page, "KeyE", "e");
    await sleep(3000);
    await tapPad(0);  // any key leaves the high scores
    await sleep(1000);
    const names = await page.evaluate(() => Array.from(Module.readPlayerFile("names.dat") || []));
    const initials = String.fromCharCode(...names.slice(0, 3));
    check(initials === "aze", `French initials are stored as typed ("${initials}")`);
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
