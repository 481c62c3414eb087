// Plays the browser build in Debian's headless Chromium, as a player on a phone held
// sideways: the start overlay, the menu, the loading screen and the game with touches,
// an item sold, the game saved, the page reloaded and the house found as saved.
//   node browser_test.mjs BUILD_FOLDER SHOTS_FOLDER
// Serves BUILD_FOLDER itself (scripts/web-serve) and keeps its screenshots in
// SHOTS_FOLDER. Fails when the page draws nothing or the save does not survive.
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
const [buildFolder, shotsFolder] = process.argv.slice(2);
if (!buildFolder || !shotsFolder) {
  console.error("usage: node browser_test.mjs BUILD_FOLDER SHOTS_FOLDER");
  process.exit(2);
}
mkdirSync(shotsFolder, { recursive: true });
const viewport = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const figures = {};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The server prints its address once it listens.
function serve() {
  const server = spawn("python3", [join(here, "../../scripts/web-serve"), buildFolder, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    server.stdout.on("data", (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(chunk.toString());
      if (m) resolve({ server, address: m[0] });
    });
    server.on("exit", (code) => reject(new Error("the server stopped with " + code)));
  });
}

// RGB(A) pixels of a screenshot (8-bit, not interlaced, as Chromium writes them).
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// A drawn game frame has many colours and contrast; a page that drew nothing (or only a
// flat colour) has neither.
function drawnScene(png) {
  const { width, height, channels, pixels } = decodePng(png);
  const colours = new Set();
  let sum = 0, sumSq = 0, n = 0;
  for (let y = 0; y < height; y += 4)
    for (let x = 0; x < width; x += 4) {
      const i = (y * width + x) * channels;
      const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      colours.add((r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3));
      const l = 0.3 * r + 0.59 * g + 0.11 * b;
      sum += l; sumSq += l * l; ++n;
    }
  const spread = Math.sqrt(Math.max(0, sumSq / n - (sum / n) ** 2));
  return { colours: colours.size, spread, drawn: colours.size >= 200 && spread >= 12 };
}

async function shot(page, name, mustBeDrawn) {
  const png = await page.screenshot({ path: join(shotsFolder, name + ".png") });
  if (mustBeDrawn) {
    const look = drawnScene(png);
    if (!look.drawn) throw new Error(`${name}: the page shows no game picture (${look.colours} colours, spread ${look.spread.toFixed(1)})`);
  }
}

// Script-runner commands on the game between frames: "" when they held.
const run = (page, text) => page.evaluate((t) => Module.ccall("renovo_run_script", "string", ["string"], [t]), text);
async function must(page, text) {
  const failure = await run(page, text);
  if (failure) throw new Error(failure);
}
async function until(page, text, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let failure = "";
  while (Date.now() < end) {
    failure = await run(page, text);
    if (!failure) return;
    await sleep(200);
  }
  throw new Error(`${what}: not within ${seconds} s: ${failure}`);
}
// Where a control's centre is on the page, from the game's own layout.
async function locate(page, path) {
  const found = await page.evaluate((p) => {
    const failure = Module.ccall("renovo_run_script", "string", ["string"], [`locate "${p}"`]);
    if (failure) return { failure };
    const line = window.renovoLog.filter((l) => l.startsWith(`locate ${p}: `)).pop();
    return { line };
  }, path);
  if (found.failure) throw new Error(found.failure);
  const [x, y] = found.line.slice(`locate ${path}: `.length).split(" ").map(Number);
  return { x: x / viewport.deviceScaleFactor, y: y / viewport.deviceScaleFactor };
}
async function tap(page, path) {
  const { x, y } = await locate(page, path);
  await page.touchscreen.tap(x, y);
  await sleep(300);
}
async function shown(page, path) {
  return !(await run(page, `expect "${path}" active true`));
}

async function start(page, address) {
  const loadStart = Date.now();
  await page.goto(address, { waitUntil: "load" });
  await page.waitForSelector("#start:not([hidden])", { timeout: 120000 });
  await until(page, "expect-scene MainMenu", 60, "the menu");
  const timing = await page.evaluate(() => window.renovoTiming);
  await shot(page, "start-overlay", false);
  // The overlay's tap: sound may start now.
  await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
  await sleep(300);
  if (await page.$eval("#start", (e) => !e.hidden)) throw new Error("the start overlay did not go on a tap");
  return { loadStart, timing };
}

async function playIn(page) {
  const before = Date.now();
  await tap(page, "Canvas/Buttons/Play");
  // The simulated network's interstitial comes first; its close button is tapped.
  for (let i = 0; i < 20 && !(await shown(page, "Ad Overlay/Close")); ++i) await sleep(200);
  if (await shown(page, "Ad Overlay/Close")) await tap(page, "Ad Overlay/Close");
  await until(page, 'expect-hint "LoadingCanvas(Clone)/Hint"', 30, "the loading screen");
  await sleep(1500);
  await shot(page, "loading", true);
  await until(page, "expect-scene GamePlay", 90, "the game scene");
  return Date.now() - before;
}

const profile = mkdtempSync(join(tmpdir(), "renovo-browser-"));
const { server, address } = await serve();
let browser;
let status = 0;
try {
  browser = await puppeteer.launch({
    executablePath: process.env.RENOVO_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      ...(process.env.RENOVO_CHROMIUM_ARGS ? process.env.RENOVO_CHROMIUM_ARGS.split(" ") : [])],
  });
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (e) => console.error("page error: " + e.message));
  page.on("console", (m) => { if (m.type() === "error") console.error("console: " + m.text()); });

  // First visit: a new player.
  const first = await start(page, address);
  figures.toFirstMenuFrameMs = Math.round(first.timing.firstFrame);
  await sleep(1000);
  await shot(page, "menu", true);
  if (await shown(page, "Canvas/Name Panel")) {
    await tap(page, "Canvas/Name Panel/Card/Field");
    await page.keyboard.type("Ada");
    await tap(page, "Canvas/Name Panel/Card/Confirm");
    await until(page, 'expect "Canvas/Name Panel" active false', 5, "the name panel closing");
  }
  await sleep(500);
  if (await shown(page, "Canvas/Picture Panel")) {
    await tap(page, "Canvas/Picture Panel/Card/Pictures/Picture 2");
    await tap(page, "Canvas/Picture Panel/Card/Confirm");
    await until(page, 'expect "Canvas/Picture Panel" active false', 5, "the picture panel closing");
  }
  figures.playToGameMs = await playIn(page);
  if (await shown(page, "Canvas/Tutorial")) await tap(page, "Canvas/Tutorial/Start");
  await sleep(1000);
  await shot(page, "game", true);
  await must(page, "expect Canvas/Coins Text.text $100");

  // The old armchair sold: the player is put in the lounge facing it, the rest is touch.
  await tap(page, "Canvas/Tools");
  // The tool bar slides in, and the character settles over a few frames after being put
  // there: the tool is tapped and the chair aimed at until the machine reads its price.
  let priced = "";
  for (let i = 0; i < 6; ++i) {
    await sleep(600);
    await tap(page, "Canvas/Tool Bar/Tool SellingMachine");
    await must(page, "set Player position -5.5 0.92 3\naim House/Furniture/Armchair");
    await sleep(400);
    priced = await run(page, "expect Player/Camera/Tools/SellingMachine/Display Text3D.text $40");
    if (!priced) break;
  }
  if (priced) throw new Error("the selling machine in hand: " + priced);
  await tap(page, "Canvas/Action");
  await until(page, "expect House/Furniture/Armchair active false\nexpect Canvas/Coins Text.text $140", 5, "the sale");
  await shot(page, "sold", true);
  await tap(page, "Canvas/Save");
  await page.waitForFunction(() => window.renovoLog.some((l) => l.includes("Game Saved")), { timeout: 10000 })
    .catch(() => { throw new Error('the save: no "Game Saved" in the log'); });
  for (let i = 0; i < 20 && !(await shown(page, "Ad Overlay/Close")); ++i) await sleep(200);
  if (await shown(page, "Ad Overlay/Close")) await tap(page, "Ad Overlay/Close");
  // Stored in IndexedDB once the flush after the save is done.
  const flushes = await page.evaluate(() => window.renovoFlushes || 0);
  for (let i = 0; i < 50 && (await page.evaluate(() => window.renovoFlushes || 0)) === flushes; ++i) await sleep(100);
  await sleep(500);

  // The page again, as after closing the tab: the name and the house come back.
  await page.reload({ waitUntil: "load" });
  await start(page, address).catch((e) => { throw new Error("after the reload: " + e.message); });
  await sleep(1000);
  await shot(page, "menu-again", true);
  if ((await shown(page, "Canvas/Name Panel")) || (await shown(page, "Canvas/Picture Panel")))
    throw new Error("after the reload the profile was asked for again: the settings did not survive");
  await playIn(page);
  if (await shown(page, "Canvas/Tutorial")) await tap(page, "Canvas/Tutorial/Start");
  await sleep(1000);
  await shot(page, "game-again", true);
  const kept = await run(page, "expect House/Furniture/Armchair active false\nexpect Canvas/Coins Text.text $140");
  if (kept) throw new Error("after the reload the house is not as saved: " + kept);

  // Frames drawn in the house, over five seconds.
  const f0 = await page.evaluate(() => [performance.now(), window.renovoTiming.frames]);
  await sleep(5000);
  const f1 = await page.evaluate(() => [performance.now(), window.renovoTiming.frames]);
  figures.houseFrameMs = +((f1[0] - f0[0]) / Math.max(1, f1[1] - f0[1])).toFixed(1);
  console.log("browser test passed: " + JSON.stringify(figures));
} catch (e) {
  console.error("browser test failed: " + e.message);
  const pages = browser ? await browser.pages() : [];
  if (pages.length) await pages[pages.length - 1].screenshot({ path: join(shotsFolder, "failure.png") }).catch(() => {});
  status = 1;
} finally {
  writeFileSync(join(shotsFolder, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  if (browser) await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
