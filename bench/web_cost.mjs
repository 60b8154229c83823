// What the web page costs, for one or more builds of it in one run: the
// page's main thread idle in the menu and in play (a turn held), as
// Chromium's TaskDuration over wall time and as the CPU time of the
// renderer's main thread, and the download (each of the page's files
// gzip-compressed as the server sends them, the PNG icons as they are).
//
// Each build is measured ROUNDS times (the builds in turn, each round on a
// fresh page), and the median of each figure is given: one window of a few
// seconds varies by half its value with what the game and Chromium do then.
//
//   node bench/web_cost.mjs SECONDS ROUNDS REFERENCE_SHOTS_DIR LABEL=WEB_DIR...
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { launch, references, serve, sleep, waitForSteadyPicture } from "../tests/browser/support.mjs";

const [seconds, rounds, shotsDir, ...builds] = process.argv.slice(2);
const refs = references(shotsDir);

// CPU seconds of the main threads of Chromium's renderers (Linux): unlike
// TaskDuration, not inflated when the machine is busy with other work.
function rendererMainCpu() {
  const procs = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      const renderer = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8").includes("--type=renderer");
      procs.push({ pid: Number(entry), ppid: Number(fields[1]), renderer,
                   ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // the process ended meanwhile
    }
  }
  const ours = new Set([browserPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs)
      if (!ours.has(p.pid) && ours.has(p.ppid)) { ours.add(p.pid); grew = true; }
  }
  let ticks = 0;
  for (const p of procs) {
    if (!p.renderer || !ours.has(p.pid)) continue;
    try {
      const text = fs.readFileSync(`/proc/${p.pid}/task/${p.pid}/stat`, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // ended meanwhile
    }
  }
  return ticks / 100;
}
let browserPid = 0;

// The page's main thread over `ms`: Chromium's TaskDuration share of the
// wall time, and the CPU time its renderer's main thread used.
async function share(page, ms) {
  const before = await page.metrics();
  const cpuBefore = rendererMainCpu();
  await sleep(ms);
  const after = await page.metrics();
  const cpuAfter = rendererMainCpu();
  const wall = after.Timestamp - before.Timestamp;
  return { task: (after.TaskDuration - before.TaskDuration) / wall, cpu: (cpuAfter - cpuBefore) / wall };
}
const percent = (x) => (100 * x).toFixed(2).padStart(5) + " %";

// What a first visit downloads: the files the service worker keeps (the
// page loads the same), and the worker; for a build without one, the files
// of its page-files.txt.
function download(dir) {
  const worker = path.join(dir, "sw.js");
  const names = fs.existsSync(worker)
    ? [...JSON.parse(fs.readFileSync(worker, "utf8").match(/var FILES = (\[.*\]);/)[1])
          .map((f) => (typeof f === "string" ? f : f.name)), "sw.js"]  // builds before the hashes listed names
    : fs.readFileSync(path.join(dir, "page-files.txt"), "utf8").split("\n").filter(Boolean);
  let packed = 0;
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(dir, name));
    packed += name.endsWith(".png") ? bytes.length : zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { files: names.length, packed };
}

async function measure(browser, dir) {
  const { server, url } = await serve(dir);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(url + "index.html");
  await page.waitForFunction(() => window.Module && Module.readyAt !== undefined, { timeout: 30000 });
  // The start control: a button now, the whole overlay in older builds.
  await page.click((await page.$("#overlay-button")) ? "#overlay-button" : "#overlay");
  await waitForSteadyPicture(page, refs.isMenu, "the menu", 30000, 500);
  await page.focus("#canvas");
  const menu = await share(page, seconds * 1000);
  await page.keyboard.press("Enter");
  await waitForSteadyPicture(page, refs.inPlay, "play", 30000, 0);
  await page.keyboard.down("ArrowLeft");
  const play = await share(page, seconds * 1000);
  await page.keyboard.up("ArrowLeft");
  await context.close();
  server.kill();
  return { menu, play };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const spread = (xs) => `${percent(Math.min(...xs)).trim()}..${percent(Math.max(...xs)).trim()}`;

const { browser, close } = await launch();
browserPid = browser.process().pid;
try {
  console.log(`the page's main thread (share of one core, median of ${rounds} windows of ${seconds} s ` +
              `each, the range after it), and its download:`);
  const results = builds.map(() => []);
  for (let round = 0; round < Number(rounds); ++round)
    for (const [i, build] of builds.entries()) results[i].push(await measure(browser, build.split("=")[1]));
  for (const [i, build] of builds.entries()) {
    const [label, dir] = build.split("=");
    const r = results[i];
    const figure = (phase) => {
      const task = r.map((x) => x[phase].task), cpu = r.map((x) => x[phase].cpu);
      return `${percent(median(task))} (${spread(task)}; CPU ${percent(median(cpu)).trim()})`;
    };
    const d = download(dir);
    console.log(`${label.padEnd(8)} menu ${figure("menu")}   play ${figure("play")}   ` +
                `download ${(d.packed / 1024).toFixed(1)} KB compressed (${d.files} files)`);
  }
} finally {
  await close();
}
