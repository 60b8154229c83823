// The page for everyone, in Chromium: what ./play --web serves and what it
// refuses; a whole game on a phone by touch alone (portrait and landscape,
// several controls held at once, initials from the device's keyboard); two
// tabs that save in turn and keep every file; a reload without a network
// after a first visit, and a new build replacing the old; each failure of
// loading or running shown on the page; broken stored records left out.
// Each part runs in a browser context of its own (its own storage).
//
//   node page_test.mjs WEB_BUILD_DIR REFERENCE_SHOTS_DIR
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {
  canvasPixels, check, finish, launch, loadPage, maskMatch, notBlack, overlayText, references,
  PATIENCE_MS, WIDTH, pixel, serve, shot, sleep, speedBar, startPage, storedFiles, waitForSteadyPicture,
  waitUntil,
} from "./support.mjs";

const [buildDir, shotsDir] = process.argv.slice(2);
if (!buildDir || !shotsDir) {
  console.error("usage: node page_test.mjs WEB_BUILD_DIR REFERENCE_SHOTS_DIR");
  process.exit(2);
}
const refs = references(shotsDir);
const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };
const text = (bytes) => String.fromCharCode(...(bytes || []));

async function phonePage(context, size) {
  const page = await context.newPage();
  await page.emulate({
    viewport: { ...size, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: size.width > size.height },
    userAgent: "Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36",
  });
  return page;
}

// The middle of a touch control, in the page's pixels.
const centre = (page, id) => page.$eval(`#touch-${id}`, (e) => {
  const r = e.getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
});

// Fingers on the screen through Chromium's touch input: each call gives
// every finger that is down, so several controls are held at once.
async function fingers(page) {
  const cdp = await page.createCDPSession();
  let down = [];
  return {
    async hold(ids) {
      const points = [];
      for (const [i, id] of ids.entries()) points.push({ ...(await centre(page, id)), id: i + 1 });
      down = points;
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
    },
    async release() {
      if (down.length) await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      down = [];
    },
    async tap(id, times = 1) {
      for (let i = 0; i < times; ++i) {
        await this.hold([id]);
        await sleep(60);
        await this.release();
        await sleep(140);
      }
    },
  };
}

// Where the picture and the controls are, and whether any control covers it.
const layout = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas").getBoundingClientRect();
  const overlaps = [...document.querySelectorAll("#touch .touch-key")].filter((k) => {
    const r = k.getBoundingClientRect();
    return r.width > 0 && r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top;
  }).map((k) => k.id);
  return { w: c.width, h: c.height, top: c.top, shown: document.body.classList.contains("touch"), overlaps,
           vw: innerWidth, vh: innerHeight };
});

async function serverAnswers(url) {
  const get = (p, headers = {}) => fetch(url + p, { headers });
  const refused = [];
  for (const p of ["CMakeCache.txt", "compile_commands.json", "native-assets/game/zarkon.dat",
                   "build.ninja", "page-files.txt", "..%2FCMakeCache.txt", "icons/"])
    if ((await get(p)).status !== 404) refused.push(p);
  check(refused.length === 0, `the server answers 404 for the build's other files (${refused.join(", ") || "all refused"})`);
  const wasm = await get("zarkon.wasm", { "Accept-Encoding": "gzip" });
  const index = await get("");
  const etag = index.headers.get("ETag");
  const again = await get("index.html", { "If-None-Match": etag });
  check(wasm.status === 200 && wasm.headers.get("Content-Type") === "application/wasm" &&
        wasm.headers.get("Content-Encoding") === "gzip" && index.headers.get("Content-Type").startsWith("text/html") &&
        index.headers.get("Cache-Control") === "no-cache" && again.status === 304,
        `the page's files with their types, gzip when accepted, and a 304 for an unchanged file ` +
        `(wasm ${wasm.headers.get("Content-Type")}, ${wasm.headers.get("Content-Encoding")}; index ${again.status})`);
}

// A whole game on a phone held upright, by touch alone: the start button,
// ENTER on the menu, thrust, turn and fire held at once, Escape, the initials
// typed with the device's keyboard, and the new entry kept.
async function touchGame(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context, PORTRAIT);
  const keyLog = [];
  await page.exposeFunction("logKey", (entry) => keyLog.push(entry));
  await page.evaluateOnNewDocument(() => {
    window.addEventListener("keydown", (e) => window.logKey([e.type, e.code, e.isTrusted]), true);
    window.addEventListener("keyup", (e) => window.logKey([e.type, e.code, e.isTrusted]), true);
  });
  // A table whose last score is 100 points: one hit enters it.
  await loadPage(page, url);
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/home/web_user/.local/share/zarkon");
    open.onsuccess = () => {
      const t = open.result.transaction(["FILE_DATA"], "readwrite");
      const put = (name, bytes) => t.objectStore("FILE_DATA").put(
        { timestamp: new Date(), mode: 0o100644, contents: Uint8Array.from(bytes) },
        "/home/web_user/.local/share/zarkon/" + name);
      put("names.dat", Array.from("UboUboUboUboUbo", (c) => c.charCodeAt(0)));
      put("score.dat", [5, 0, 4, 0, 3, 0, 2, 0, 1, 0]);  // 500 to 100 points
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
    };
    open.onerror = () => reject(open.error);
  }));
  await loadPage(page, url);
  const touch = await fingers(page);
  const ready = await layout(page);
  await page.tap("#overlay-button");
  await waitForSteadyPicture(page, refs.isMenu, "the menu on the phone", PATIENCE_MS);
  const menuLayout = await layout(page);
  await shot(page, "phone-portrait-menu");
  check(ready.shown && menuLayout.w >= 0.9 * menuLayout.vw && menuLayout.overlaps.length === 0,
        `portrait: the touch controls are up, the picture ${menuLayout.w}x${menuLayout.h} of ${menuLayout.vw} wide, ` +
        `no control over it (${menuLayout.overlaps.join(", ") || "none"})`);

  await touch.tap("enter");
  await waitForSteadyPicture(page, refs.atLevel, "LEVEL 1 by touch");
  await waitForSteadyPicture(page, refs.inPlay, "play by touch", PATIENCE_MS, 0);
  const atRest = maskMatch(refs.shipMask, await canvasPixels(page));
  keyLog.length = 0;
  await touch.hold(["up-left", "fire"]);  // two thumbs: turn and thrust on one, fire on the other
  // Held until the ship has left the middle of the field.
  let afterHold = atRest;
  await waitUntil(async () => (afterHold = maskMatch(refs.shipMask, await canvasPixels(page))) < 0.5);
  await shot(page, "phone-portrait-play");
  const during = await page.evaluate(() => [...document.querySelectorAll("#touch .down")].map((e) => e.id).sort());
  await touch.release();
  await waitUntil(() => keyLog.filter(([t]) => t === "keyup").length >= 3);
  const held = keyLog.slice();
  // Turning and firing until bolts have hit twice: at least 200 points,
  // which enter the high-score table. A hit shows as a pixel of the score's
  // colour where the score had none (a rock flying over the digits only hides
  // some of theirs).
  const digitColour = (() => {
    const counts = new Map();
    for (let y = 0; y < 10; ++y)
      for (let x = 0; x < 60; ++x) {
        const c = pixel(refs.play, x, y);
        if (Math.max(c >> 16, (c >> 8) & 255, c & 255) >= 150) counts.set(c, (counts.get(c) || 0) + 1);
      }
    return [...counts].sort((a, b) => b[1] - a[1])[0][0];
  })();
  const digits = (p) => {
    const on = new Set();
    for (let y = 0; y < 10; ++y)
      for (let x = 0; x < 60; ++x) if (pixel(p, x, y) === digitColour) on.add(y * WIDTH + x);
    return on;
  };
  const scoreChanged = async (from) => {
    let now;
    const changed = await waitUntil(async () => [...(now = digits(await canvasPixels(page)))].some((i) => !from.has(i)));
    return changed ? now : undefined;
  };
  await touch.hold(["left", "fire"]);
  const firstHit = await scoreChanged(digits(await canvasPixels(page)));
  const secondHit = firstHit && (await scoreChanged(firstHit));
  await touch.release();
  check(Boolean(secondHit), "bolts fired by touch hit rocks and score");
  const downs = held.filter(([t]) => t === "keydown").map(([, c]) => c).sort();
  const firstUp = held.findIndex(([t]) => t === "keyup");
  check(JSON.stringify(during) === JSON.stringify(["touch-fire", "touch-up-left"]) &&
        JSON.stringify(downs) === JSON.stringify(["ArrowLeft", "ArrowUp", "Space"]) && firstUp === 3 &&
        held.filter(([t]) => t === "keyup").length === 3 && held.every(([, , trusted]) => !trusted),
        `thrust, turn and fire held at once by two thumbs: ${JSON.stringify(held.map(([t, c]) => t[3] + c))}`);
  check(atRest >= 0.9 && afterHold < 0.5,
        `the held controls drive the ship (its pixels in the middle: ${(100 * atRest).toFixed(0)}% before, ${(100 * afterHold).toFixed(0)}% after)`);

  // Escape ends the game; the score enters the table.
  await touch.tap("esc");
  await waitUntil(async () => (await page.evaluate(() => Module.inPlay)) === false);
  const entry = await waitForSteadyPicture(page, (p) => !refs.isMenu(p) && !refs.inPlay(p) && notBlack(p),
                                           "the high-score entry", PATIENCE_MS, 600);
  await touch.tap("keyboard");
  const typing = await page.evaluate(() => document.activeElement.id);
  await page.keyboard.type("aZ7", { delay: 120 });
  let stored = {};
  await waitUntil(async () => text((stored = await storedFiles(page))["names.dat"]).includes("aZ7"));
  await shot(page, "phone-portrait-initials");
  check(typing === "touch-text" && text(stored["names.dat"]).includes("aZ7"),
        `the initials typed with the device's keyboard are kept (names.dat "${text(stored["names.dat"])}")`);
  check(entry && (await layout(page)).shown, "the device's keyboard leaves the touch controls up");
  await touch.tap("keyboard");  // the device's keyboard away: the picture has the keys again
  const closed = await page.evaluate(() => document.activeElement.id);
  await touch.tap("enter");
  await waitForSteadyPicture(page, refs.isMenu, "the menu after the high scores");
  check(closed === "canvas", `the keyboard button closes the device's keyboard (focus on "${closed}")`);

  // A key of a real keyboard puts the controls away; the next touch brings them back.
  await page.keyboard.press("ArrowDown");
  const hidden = await layout(page);
  await page.touchscreen.tap(PORTRAIT.width / 2, PORTRAIT.height - 60);
  const back = await layout(page);
  check(!hidden.shown && hidden.w > menuLayout.w * 0.99 && back.shown,
        `a key puts the touch controls away (picture ${hidden.w} wide) and a touch brings them back`);
  await context.close();
}

// The same phone on its side: the controls at the sides, the picture between.
// Every page size a phone or a tablet gives, an on-screen keyboard's
// included: each control a fingertip wide and tall, inside the page, over
// neither the picture nor another control.
async function touchLayouts(browser, url) {
  const sizes = [[390, 844], [844, 390], [820, 1180], [1180, 820], [390, 506], [844, 234]];
  for (const [width, height] of sizes) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, { width, height });
    await loadPage(page, url);
    await page.waitForFunction(() => document.body.classList.contains("touch"), { timeout: PATIENCE_MS });
    const found = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return { id: e.id, l: r.left, t: r.top, r: r.right, b: r.bottom }; };
      const keys = [...document.querySelectorAll("#touch .touch-key")].map(box).filter((k) => k.r > k.l);
      const picture = box(document.getElementById("canvas"));
      const meet = (a, b) => a.l < b.r - 0.5 && b.l < a.r - 0.5 && a.t < b.b - 0.5 && b.t < a.b - 0.5;
      const problems = [];
      for (const k of keys) {
        if (k.r - k.l < 44 || k.b - k.t < 44) problems.push(`${k.id} ${Math.round(k.r - k.l)}x${Math.round(k.b - k.t)}`);
        if (k.l < 0 || k.t < 0 || k.r > innerWidth + 0.5 || k.b > innerHeight + 0.5) problems.push(`${k.id} off the page`);
        if (meet(k, picture)) problems.push(`${k.id} over the picture`);
        for (const o of keys) if (o.id < k.id && meet(k, o)) problems.push(`${k.id} over ${o.id}`);
      }
      return { problems, picture: `${Math.round(picture.r - picture.l)}x${Math.round(picture.b - picture.t)}`,
               key: Math.round(keys.find((k) => k.id === "touch-up").r - keys.find((k) => k.id === "touch-up").l) };
    });
    await shot(page, `touch-${width}x${height}`);
    check(found.problems.length === 0,
          `touch at ${width}x${height}: picture ${found.picture}, arrows ${found.key} px, ` +
          `${found.problems.length ? found.problems.join("; ") : "every control 44 px or more, none over another or the picture"}`);
    await context.close();
  }
}

async function landscape(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context, LANDSCAPE);
  await page.evaluateOnNewDocument(() => {
    const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.pressPad = (down) => { pad.buttons[0] = { pressed: down, touched: down, value: down ? 1 : 0 }; };
    navigator.getGamepads = () => [pad];
  });
  await loadPage(page, url);
  await page.tap("#overlay-button");
  await waitForSteadyPicture(page, refs.isMenu, "the menu in landscape", PATIENCE_MS);
  const l = await layout(page);
  await shot(page, "phone-landscape-menu");
  const touch = await fingers(page);
  await touch.tap("enter");
  await waitForSteadyPicture(page, refs.inPlay, "play in landscape", PATIENCE_MS, 0);
  await touch.hold(["right", "fire"]);
  await sleep(800);
  await shot(page, "phone-landscape-play");
  await touch.release();
  // A gamepad's button puts the controls away too; a touch brings them back.
  await page.evaluate(() => window.pressPad(true));
  const padHidden = await page.waitForFunction(() => !document.body.classList.contains("touch"), { timeout: PATIENCE_MS })
    .then(() => true, () => false);
  await page.evaluate(() => window.pressPad(false));
  await page.touchscreen.tap(LANDSCAPE.width / 2, LANDSCAPE.height / 2);
  const padBack = await page.evaluate(() => document.body.classList.contains("touch"));
  check(padHidden && padBack, "a gamepad puts the touch controls away and the next touch brings them back");
  check(l.shown && l.overlaps.length === 0 && l.h >= 0.85 * l.vh && Math.abs(l.w * 3 - l.h * 4) <= 4,
        `landscape: the picture ${l.w}x${l.h} of ${l.vw}x${l.vh}, no control over it (${l.overlaps.join(", ") || "none"})`);
  await context.close();
}

const menuKeys = async (page, keys) => {
  for (const key of keys) {
    await page.keyboard.press(key);
    await sleep(150);
  }
};
const chooseJoystick = (page) => menuKeys(page, ["ArrowDown", "ArrowDown", "ArrowDown", "Enter", "ArrowDown", "Enter", "Escape"]);

// Tab A saves one file, tab B takes the game over and saves another: both
// files are kept, in either order, and A stops with a message.
async function twoTabs(browser, url, first, second, what) {
  const context = await browser.createBrowserContext();
  const a = await context.newPage();
  await a.setViewport({ width: 800, height: 600 });
  await loadPage(a, url);
  await a.click("#overlay-button");
  await waitForSteadyPicture(a, refs.isMenu, "the menu in tab A", PATIENCE_MS);
  const storesA = await a.evaluate(() => window.zarkonStorage.stores);
  await first.act(a);
  await a.waitForFunction((n) => window.zarkonStorage.stores > n, { timeout: PATIENCE_MS }, storesA);
  const b = await context.newPage();
  await b.setViewport({ width: 800, height: 600 });
  await b.goto(url + "index.html");
  await b.waitForFunction(() => document.getElementById("overlay-button").textContent === "Play here", { timeout: PATIENCE_MS });
  const waiting = await overlayText(b);
  await shot(b, "tab-b-waiting");
  await b.click("#overlay-button");
  await b.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: PATIENCE_MS });
  const stopped = await overlayText(a);
  await b.click("#overlay-button");
  await waitForSteadyPicture(b, refs.isMenu, "the menu in tab B", PATIENCE_MS);
  const storesB = await b.evaluate(() => window.zarkonStorage.stores);
  await second.act(b);
  await b.waitForFunction((n) => window.zarkonStorage.stores > n, { timeout: PATIENCE_MS }, storesB);
  const files = await storedFiles(b);
  check(waiting.includes("open in another tab") && stopped.includes("now played in another tab") &&
        first.kept(files) && second.kept(files),
        `${what}: B waits ("${waiting.slice(0, 45)}..."), takes over, A stops; stored: ` +
        Object.entries(files).map(([n, v]) => `${n} [${v}]`).join(", "));
  await context.close();
}
const joystick = { act: chooseJoystick, kept: (f) => f["config.dat"] && f["config.dat"][0] === 1 };
const slower = { act: (p) => menuKeys(p, ["F9"]), kept: (f) => !!f["speed.dat"] };

// Stored records are checked when read: broken ones (a timestamp that is
// not a date, contents that are not bytes, a name that is a path) are left
// out with one notice, and the good ones are used.
async function brokenRecords(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const logged = [];
  page.on("console", (m) => { if (m.type() === "error") logged.push(m.text()); });
  await loadPage(page, url);
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/home/web_user/.local/share/zarkon");
    open.onsuccess = () => {
      const t = open.result.transaction(["FILE_DATA"], "readwrite");
      const store = t.objectStore("FILE_DATA");
      const root = "/home/web_user/.local/share/zarkon/";
      store.put({ timestamp: "yesterday", mode: 0o100644, contents: Uint8Array.from([10, 0]) }, root + "speed.dat");
      store.put({ timestamp: new Date(), mode: 0o100644, contents: "not bytes" }, root + "names.dat");
      store.put({ timestamp: new Date(), mode: 0o100644, contents: Uint8Array.from([1]) }, root + "../escape.dat");
      store.put({ timestamp: new Date(), mode: 0o100644, contents: Uint8Array.from([1, 0]) }, root + "config.dat");
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
    };
    open.onerror = () => reject(open.error);
  }));
  await loadPage(page, url);
  await page.click("#overlay-button");
  const menu = await waitForSteadyPicture(page, refs.isMenu, "the menu with broken records", PATIENCE_MS);
  const notice = await page.$eval("#notice", (n) => n.textContent);
  const config = await page.evaluate(() => Array.from(FS.readFile(window.zarkonStorage.root + "/config.dat")));
  const left = logged.filter((l) => l.includes("stored files left out"));
  check(notice.includes("damaged") && left.length === 1 && left[0].includes("timestamp is not a date") &&
        left[0].includes("not bytes") && left[0].includes("not a file name") &&
        speedBar(menu) === speedBar(refs.menu) && config[0] === 1,
        `broken stored records are left out with one notice ("${notice}"), the good one kept`);
  await context.close();
}

// A first visit keeps the page; with the server gone, a reload plays with
// the saves.
async function offline(browser) {
  const { server, url } = await serve(buildDir);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await loadPage(page, url);
  await page.waitForFunction(() => window.zarkonOffline && window.zarkonOffline.ready &&
                             navigator.serviceWorker.controller, { timeout: PATIENCE_MS });
  await page.click("#overlay-button");
  const menu = await waitForSteadyPicture(page, refs.isMenu, "the menu before going offline", PATIENCE_MS);
  const stores = await page.evaluate(() => window.zarkonStorage.stores);
  await menuKeys(page, ["F10", "F10"]);
  await page.waitForFunction((n) => window.zarkonStorage.stores >= n + 2, { timeout: PATIENCE_MS }, stores);
  server.kill();
  await new Promise((r) => server.once("exit", r));
  const gone = await page.evaluate((u) => fetch(u + "CMakeCache.txt").then(() => "answered", () => "no server"), url);
  await loadPage(page, url);
  await page.click("#overlay-button");
  const after = await waitForSteadyPicture(page, refs.isMenu, "the menu offline", PATIENCE_MS);
  await shot(page, "offline-reload");
  await page.keyboard.press("Enter");
  await waitForSteadyPicture(page, refs.atLevel, "LEVEL 1 offline");
  check(gone === "no server" && speedBar(after) === speedBar(menu) + 14,
        `offline (${gone}), the reload plays with its saves (speed bar ${speedBar(menu)} px, then ${speedBar(after)} px)`);
  await context.close();
}

// A new build replaces the old one whole: its worker fills a cache of its
// own, the page (no game under way) reloads on it, and the old cache goes.
// The next build of the page, as a deploy puts it on the server: zarkon.js
// with a line more, zarkon.wasm with a section more (still a program), and
// the worker listing their new hashes under a version of its own.
function nextBuild(dir) {
  const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");
  const js = fs.readFileSync(path.join(dir, "zarkon.js"), "utf8") + "\n// the next build\n";
  const name = Buffer.from("next");
  const section = Buffer.concat([Buffer.from([0, 1 + name.length, name.length]), name]);
  const wasm = Buffer.concat([fs.readFileSync(path.join(dir, "zarkon.wasm")), section]);
  let sw = fs.readFileSync(path.join(dir, "sw.js"), "utf8").replace(/var VERSION = "[0-9a-f]+"/, 'var VERSION = "next"');
  for (const [file, bytes] of [["zarkon.js", js], ["zarkon.wasm", wasm]])
    sw = sw.replace(new RegExp(`("name": "${file}", "sha256": ")[0-9a-f]+`), `$1${sha256(bytes)}`);
  return { "sw.js": sw, "zarkon.js": js, "zarkon.wasm": wasm };
}

// Asks the browser to look for a new worker; resolves with what became of it.
const updateWorker = (page) => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) =>
  r.update().then(() => new Promise((resolve) => {
    const w = r.installing;
    if (!w) return resolve(r.waiting ? "waiting" : "none");
    w.addEventListener("statechange", () => {
      if (w.state === "redundant" || w.state === "installed" || w.state === "activated") resolve(w.state);
    });
  }), (e) => `update failed: ${e}`)));

// Asks the page until the answer is `good` or `ms` have passed, through the
// page's own reloads; the last answer.
async function askUntil(page, question, good, ms) {
  let answer;
  for (const until = Date.now() + ms; Date.now() < until; await sleep(200)) {
    answer = await Promise.race([page.evaluate(question).catch(() => undefined), sleep(2000)]);
    if (answer !== undefined && good(answer)) break;
  }
  return answer;
}

// A copy of the build on a server of its own, visited until its worker
// keeps the page.
async function visit(browser) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zarkon-build-"));
  fs.cpSync(buildDir, dir, { recursive: true, filter: (f) => !/CMakeFiles|native-assets|\.ninja/.test(f) });
  const { server, url } = await serve(dir);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await loadPage(page, url);
  await page.waitForFunction(() => window.zarkonOffline.ready && navigator.serviceWorker.controller, { timeout: PATIENCE_MS });
  const first = await page.evaluate(() => caches.keys());
  const done = async () => {
    await context.close();
    server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  };
  return { dir, url, page, first, done };
}

async function newBuild(browser) {
  const { dir, page, first, done } = await visit(browser);
  for (const [file, bytes] of Object.entries(nextBuild(dir))) fs.writeFileSync(path.join(dir, file), bytes);
  const loads = await page.evaluate(() => performance.timeOrigin);
  await updateWorker(page);
  await page.waitForFunction((t) => performance.timeOrigin !== t, { timeout: PATIENCE_MS }, loads).catch(() => {});
  await page.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: PATIENCE_MS });
  const after = await page.evaluate(async () => {
    const names = await caches.keys();
    const cached = await (await caches.open("zarkon-next")).match("zarkon.js");
    return { names, next: cached ? (await cached.text()).endsWith("// the next build\n") : false,
             reloaded: performance.timeOrigin };
  });
  check(first.length === 1 && first[0] !== "zarkon-next" && JSON.stringify(after.names) === '["zarkon-next"]' &&
        after.next && after.reloaded !== loads,
        `a new build's worker replaces the old cache (${first} -> ${after.names}) and the page reloads on it`);
  await done();
}

// A visit while the server's files are being replaced, in either order:
// the new worker finds a file of the old build, keeps nothing, and the page
// goes on with the old version whole; once the copy is complete, the new
// version is kept.
async function deployDuringVisit(browser, firstCopied) {
  const { dir, url, page, first, done } = await visit(browser);
  const next = nextBuild(dir);
  for (const file of ["sw.js", firstCopied]) fs.writeFileSync(path.join(dir, file), next[file]);
  const halfway = await updateWorker(page);
  const kept = await page.evaluate(() => caches.keys());
  await loadPage(page, url);
  const failure = await page.evaluate(() => window.zarkonPage.failure);
  for (const [file, bytes] of Object.entries(next)) fs.writeFileSync(path.join(dir, file), bytes);
  const whole = await updateWorker(page);
  // The page reloads itself onto the new version (no game is in play).
  const after = await askUntil(page, () => caches.keys(), (k) => k.length === 1 && k[0] === "zarkon-next", PATIENCE_MS);
  check(halfway === "redundant" && JSON.stringify(kept) === JSON.stringify(first) && !failure &&
        whole !== "redundant" && JSON.stringify(after) === '["zarkon-next"]',
        `a deploy copying ${firstCopied} first during a visit: the half-copied version is refused (${halfway}), ` +
        `the page loads on its old one (${failure || "no failure"}), the whole one is kept (${after})`);
  await done();
}

// A new version while a game is in play: nothing reloads under the player;
// the notice says the next load brings it, and the next load does, before
// its Start.
async function updateInPlay(browser) {
  const { dir, url, page, done } = await visit(browser);
  await page.click("#overlay-button");
  await waitForSteadyPicture(page, notBlack, "the title before the update");
  const loads = await page.evaluate(() => performance.timeOrigin);
  for (const [file, bytes] of Object.entries(nextBuild(dir))) fs.writeFileSync(path.join(dir, file), bytes);
  const state = await updateWorker(page);
  const notice = await page.waitForFunction(() => document.getElementById("notice").textContent.includes("new version"),
                                            { timeout: PATIENCE_MS }).then(() => page.$eval("#notice", (n) => n.textContent), () => "");
  await sleep(2000);  // a window in which nothing may reload the game
  const stayed = (await page.evaluate(() => performance.timeOrigin)) === loads;
  await shot(page, "update-notice");
  await page.reload();
  // The reload may find the old version in charge for a moment: it hands
  // over, and the page loads once more, before anyone pressed Start.
  const next = await askUntil(page, async () => window.Module && Module.readyAt !== undefined &&
                              !window.zarkonPage.started && !!navigator.serviceWorker.controller &&
                              (await (await fetch("zarkon.js")).text()).endsWith("// the next build\n"),
                              (yes) => yes, PATIENCE_MS);
  const seen = next ? "" : await page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return JSON.stringify({ waiting: !!(r && r.waiting), active: r && r.active && r.active.state,
                            controlled: !!navigator.serviceWorker.controller, caches: await caches.keys(),
                            started: !!window.zarkonPage.started });
  }).catch((e) => String(e));
  check(state !== "redundant" && stayed && notice.includes("next time the page is loaded") && next,
        `an update with a game in play waits (${state}; "${notice}") and the next load is the new version${seen && ` (seen: ${seen})`}`);
  await done();
}

async function failuresShown(browser, url) {
  const cases = [
    { what: "zarkon.data missing", file: "zarkon.data", status: 404, expect: "missing on the server: zarkon.data" },
    { what: "zarkon.js missing", file: "zarkon.js", status: 404, expect: "missing on the server: zarkon.js" },
    { what: "zarkon.data cut short", file: "zarkon.data", body: "x".repeat(5000), expect: "damaged: zarkon.data has 5000 bytes" },
    { what: "zarkon.wasm broken", file: "zarkon.wasm", body: "\0asm not really", expect: "could not start the game's program" },
    { what: "network gone", file: "zarkon.wasm", abort: true, expect: "could not be downloaded: zarkon.wasm" },
    { what: "an exception in the game", expect: "stopped because of an error", after: async (page) => {
      await page.click("#overlay-button");
      await waitForSteadyPicture(page, notBlack, "the title before the exception");
      await page.evaluate(() => {
        CanvasRenderingContext2D.prototype.putImageData = () => { throw new Error("planted fault"); };
      });
    } },
    // Thrown by the page's own script outside the program: the game must
    // stop with the message, not play on behind it.
    { what: "an exception in the page's script", expect: "stopped because of an error", after: async (page) => {
      await page.click("#overlay-button");
      await waitForSteadyPicture(page, notBlack, "the title before the exception");
      await page.evaluate(() => {
        zarkonPicture.fit = null;  // page.js's own call fails: a TypeError in page.js
        setTimeout(() => window.dispatchEvent(new Event("resize")), 0);  // page.js refits the picture
      });
    } },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 800, height: 600 });
    const logged = [];
    page.on("console", (m) => { if (m.type() === "error") logged.push(m.text()); });
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      const name = new URL(request.url()).pathname.slice(1);
      if (name === "sw.js") request.respond({ status: 404, body: "" });
      else if (name !== c.file) request.continue();
      else if (c.abort) request.abort("internetdisconnected");
      else if (c.status) request.respond({ status: c.status, body: "not here" });
      else request.respond({ status: 200, contentType: "application/octet-stream", body: c.body });
    });
    await page.goto(url + "index.html");
    if (c.after) {
      await page.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: PATIENCE_MS });
      await c.after(page);
    }
    const shown = await page.waitForFunction((e) => document.getElementById("overlay").innerText.includes(e),
                                             { timeout: PATIENCE_MS }, c.expect).then(() => true, () => false);
    const message = await overlayText(page);
    if (c.what === "zarkon.wasm broken") await shot(page, "failure-wasm");
    let stopped = "";
    if (c.after && shown) {
      // Stopped means stopped: the program sleeps for good, keys or not.
      const before = await page.evaluate(() => Module.sleeps);
      await page.keyboard.press("ArrowDown");
      await sleep(1000);  // a window to see nothing happen in
      const after = await page.evaluate(() => Module.sleeps);
      stopped = after === before ? "; the program ran no more" : `; the program ran on (${after - before} sleeps)`;
    }
    check(shown && logged.some((l) => l.startsWith("zarkon:")) && !stopped.includes("ran on"),
          `${c.what}: "${message}" (console: ${logged.length ? logged[0].split("\n")[0].slice(0, 80) : "nothing"})${stopped}`);
    await context.close();
  }
}

// "Don't allow sites to save data": the game still starts and plays, and
// says that its saves last only for this visit.
async function storageBlocked(url) {
  const { browser, close } = await launch({
    preferences: { profile: { default_content_setting_values: { cookies: 2 } } },
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(url + "index.html");
    const ready = await page.waitForFunction(() => window.Module && Module.readyAt !== undefined,
                                             { timeout: PATIENCE_MS }).then(() => true, () => false);
    const notice = await page.$eval("#notice", (n) => n.textContent);
    let plays = false;
    if (ready) {
      await page.click("#overlay-button");
      plays = !!(await waitForSteadyPicture(page, notBlack, "the title with storage blocked"));
    }
    await shot(page, "storage-blocked");
    check(ready && plays && notice.includes("keeps the page from storing data") &&
          notice.includes("until the page is closed"),
          `site data blocked: the game plays, with the notice "${notice}"`);
  } finally {
    await close();
  }
}

// An error of another script on the page (an extension's, say) is not the
// game's: no message, and the game goes on answering keys.
async function foreignError(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await startPage(page, url);
  await waitForSteadyPicture(page, notBlack, "the title");
  await page.addScriptTag({ content: "setTimeout(() => { throw new Error('another script fails'); }, 0);" });
  await page.waitForFunction(() => document.readyState === "complete");
  const sleeps = await page.evaluate(() => Module.sleeps);
  const ranOn = await page.waitForFunction((n) => Module.sleeps > n + 20, { timeout: PATIENCE_MS }, sleeps)
    .then(() => true, () => false);
  const message = await overlayText(page);
  check(ranOn && !message.includes("stopped"),
        `another script's error leaves the game running (message: "${message || "none"}")`);
  await context.close();
}

async function main() {
  const { server, url } = await serve(buildDir);
  const { browser, close } = await launch();
  const started = Date.now();
  try {
    await serverAnswers(url);
    await touchGame(browser, url);
    await landscape(browser, url);
    await touchLayouts(browser, url);
    await twoTabs(browser, url, joystick, slower, "JOYSTICK in tab A, then F9 in tab B");
    await twoTabs(browser, url, slower, joystick, "F9 in tab A, then JOYSTICK in tab B");
    await failuresShown(browser, url);
    await foreignError(browser, url);
    await storageBlocked(url);
    await brokenRecords(browser, url);
    await offline(browser);
    await newBuild(browser);
    await deployDuringVisit(browser, "zarkon.wasm");
    await deployDuringVisit(browser, "zarkon.js");
    await updateInPlay(browser);
  } finally {
    console.log(`page test wall time: ${((Date.now() - started) / 1000).toFixed(1)} s`);
    await close();
    server.kill();
  }
  finish();
}

main().catch((e) => {
  console.error(`page test: ${e.stack || e.message}`);
  process.exit(1);
});
