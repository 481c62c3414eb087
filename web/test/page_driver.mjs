// What the browser test and the frame-time measure share: the server, touches on the
// game's controls found through its own layout, script-runner checks between frames, and
// a look at screenshots.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const chromiumArgs = ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--ignore-gpu-blocklist", ...(process.env.RENOVO_CHROMIUM_ARGS ? process.env.RENOVO_CHROMIUM_ARGS.split(" ") : [])];
export const chromium = process.env.RENOVO_CHROMIUM || "/usr/bin/chromium";

// The example in-house ad service on a free port with a fresh CA, and a Chromium home
// whose NSS database trusts that CA (as a player's browser trusts the studio's real one).
// Resolves to the service, the configuration text for the game and the home folder.
export function adService(root) {
  const state = join(root, "ad-service");
  const home = join(root, "home");
  const service = spawn("python3", [join(here, "../../tools/inhouse_ad_service/serve.py"), "--state", state,
    "--base-config", join(here, "../../content/renovo.demo.toml")], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    service.stdout.on("data", () => {
      if (!existsSync(join(state, "port"))) return;
      const nss = join(home, ".pki", "nssdb");
      mkdirSync(nss, { recursive: true });
      execFileSync("certutil", ["-N", "-d", "sql:" + nss, "--empty-password"]);
      execFileSync("certutil", ["-A", "-d", "sql:" + nss, "-n", "Renovo test CA", "-t", "C,,", "-i", join(state, "ca.pem")]);
      resolve({ service, config: readFileSync(join(state, "renovo.toml"), "utf8"), home, state });
    });
    service.on("exit", (code) => reject(new Error("the ad service stopped with " + code)));
  });
}

// The ads that may come over the menu or the game: the in-house full-screen one and the
// simulated network's interstitial, each closed with its button.
export async function closeAds(page) {
  for (const close of ["InHouseFullScreenAdCanvas(Clone)/Panel/Close", "Ad Overlay/Close"])
    if (await shown(page, close)) await tap(page, close);
}

// A new player's first visit: the name and the picture asked for on the menu. An ad may
// come over either panel at any moment; it is closed and the step tried again.
export async function newProfile(page) {
  const steps = [
    ["Canvas/Name Panel", async () => {
      await tap(page, "Canvas/Name Panel/Card/Field");
      await page.keyboard.type("Ada");
      await tap(page, "Canvas/Name Panel/Card/Confirm");
    }],
    ["Canvas/Picture Panel", async () => {
      await tap(page, "Canvas/Picture Panel/Card/Pictures/Picture 2");
      await tap(page, "Canvas/Picture Panel/Card/Confirm");
    }],
  ];
  for (const [panel, answer] of steps) {
    for (let i = 0; i < 5 && (await shown(page, panel)); ++i) {
      await closeAds(page);
      await answer();
      await sleep(800);
    }
    if (await shown(page, panel)) throw new Error(panel + " stays open");
  }
}

// The server prints its address once it listens.
export function serve(buildFolder) {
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
export function decodePng(buffer) {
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
export function drawnScene(png) {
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
  return { colours: colours.size, spread, drawn: colours.size >= 64 && spread >= 12 };
}

export async function shot(page, folder, name, mustBeDrawn) {
  const png = await page.screenshot({ path: join(folder, name + ".png") });
  if (mustBeDrawn) {
    const look = drawnScene(png);
    if (!look.drawn) throw new Error(`${name}: the page shows no game picture (${look.colours} colours, spread ${look.spread.toFixed(1)})`);
  }
}

// Script-runner commands on the game between frames: "" when they held.
export const run = (page, text) => page.evaluate((t) => Module.ccall("renovo_run_script", "string", ["string"], [t]), text);
export async function must(page, text) {
  const failure = await run(page, text);
  if (failure) throw new Error(failure);
}
export async function until(page, text, seconds, what) {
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
export async function locate(page, path) {
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const found = await page.evaluate((p) => {
    const failure = Module.ccall("renovo_run_script", "string", ["string"], [`locate "${p}"`]);
    if (failure) return { failure };
    const line = window.renovoLog.filter((l) => l.startsWith(`locate ${p}: `)).pop();
    return { line };
  }, path);
  if (found.failure) throw new Error(found.failure);
  const [x, y] = found.line.slice(`locate ${path}: `.length).split(" ").map(Number);
  return { x: x / ratio, y: y / ratio };
}
export async function tap(page, path) {
  const { x, y } = await locate(page, path);
  await page.touchscreen.tap(x, y);
  await sleep(300);
}
// Whether the object is on screen: active with its parents, and laid out on a canvas.
export async function shown(page, path) {
  return !(await run(page, `locate "${path}"`));
}

export async function start(page, address, folder) {
  const loadStart = Date.now();
  await page.goto(address, { waitUntil: "load" });
  await page.waitForSelector("#start:not([hidden])", { timeout: 120000 });
  await until(page, "expect-scene MainMenu", 60, "the menu");
  const timing = await page.evaluate(() => window.renovoTiming);
  await shot(page, folder, "start-overlay", false);
  // The overlay's tap: sound may start now.
  const size = await page.evaluate(() => [innerWidth, innerHeight]);
  await page.touchscreen.tap(size[0] / 2, size[1] / 2);
  await sleep(300);
  if (await page.$eval("#start", (e) => !e.hidden)) throw new Error("the start overlay did not go on a tap");
  return { loadStart, timing };
}

export async function playIn(page, folder) {
  const before = Date.now();
  // An ad coming over the menu takes the tap; then it is closed and Play tapped again.
  for (let i = 0; i < 5; ++i) {
    await closeAds(page);
    await tap(page, "Canvas/Buttons/Play");
    await sleep(1000);
    if ((await shown(page, "Ad Overlay/Close")) || (await run(page, "expect-scene MainMenu"))) break;
  }
  for (let i = 0; i < 20 && !(await shown(page, "Ad Overlay/Close")); ++i) await sleep(200);
  if (await shown(page, "Ad Overlay/Close")) await tap(page, "Ad Overlay/Close");
  await until(page, 'expect-hint "LoadingCanvas(Clone)/Hint"', 30, "the loading screen");
  await sleep(1500);
  await shot(page, folder, "loading", true);
  await until(page, "expect-scene GamePlay", 90, "the game scene");
  return Date.now() - before;
}

