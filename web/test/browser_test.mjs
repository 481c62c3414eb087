// Plays the browser build in Debian's headless Chromium, as a player on a phone held
// sideways: the start overlay, the menu, the loading screen and the game with touches,
// an item sold, the game saved, the page reloaded and the house found as saved. The menu's
// in-house ads come from the example ad service over HTTPS, its CA trusted by Chromium.
//   node browser_test.mjs BUILD_FOLDER SHOTS_FOLDER
// Serves BUILD_FOLDER itself (scripts/web-serve) and keeps its screenshots in
// SHOTS_FOLDER. Fails when the page draws nothing or the save does not survive.
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { adService, chromium, chromiumArgs, closeAds, must, newProfile, playIn, run, serve, shot as shotIn, shown, sleep, start, tap, until }
  from "./page_driver.mjs";

const [buildFolder, shotsFolder] = process.argv.slice(2);
if (!buildFolder || !shotsFolder) {
  console.error("usage: node browser_test.mjs BUILD_FOLDER SHOTS_FOLDER");
  process.exit(2);
}
mkdirSync(shotsFolder, { recursive: true });
const viewport = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const figures = {};
const shot = (page, name, drawn) => shotIn(page, shotsFolder, name, drawn);

const profile = mkdtempSync(join(tmpdir(), "renovo-browser-"));
const { server, address } = await serve(buildFolder);
const ads = await adService(profile);
let browser;
let status = 0;
try {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: join(profile, "chromium"),
    args: chromiumArgs,
    env: { ...process.env, HOME: ads.home },
  });
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((text) => { window.renovoConfig = text; }, ads.config);
  await page.setViewport(viewport);
  page.on("pageerror", (e) => console.error("page error: " + e.message));
  page.on("console", (m) => { if (m.type() === "error") console.error("console: " + m.text()); });

  // First visit: a new player.
  const first = await start(page, address, shotsFolder);
  figures.toFirstMenuFrameMs = Math.round(first.timing.firstFrame);
  await sleep(1000);
  await shot(page, "menu", true);
  await newProfile(page);
  // The small in-house ad on the menu: its record and picture fetched across origins.
  await until(page, 'expect "Canvas/Small Ad Slot/Picture/Title/Label" Text.text "Garden Rescue"', 30, "the in-house ad");
  await sleep(500);
  await shot(page, "menu-inhouse-ad", true);
  // The browser asked across origins: a preflight for the ad, then the record and a picture.
  const asked = readFileSync(join(ads.state, "requests.log"), "utf8").trim().split("\n").map((l) => JSON.parse(l));
  const origin = (r) => r.headers.some(([k]) => k.toLowerCase() === "origin");
  for (const [method, prefix] of [["OPTIONS", "/InhouseAdsAPI/getAdWithId"], ["GET", "/InhouseAdsAPI/getAdWithId"], ["GET", "/pictures/"]])
    if (!asked.some((r) => r.method === method && r.path.startsWith(prefix) && origin(r)))
      throw new Error(`the ad service was not asked ${method} ${prefix} from the page's origin`);
  figures.playToGameMs = await playIn(page, shotsFolder);
  if (await shown(page, "Canvas/Tutorial")) await tap(page, "Canvas/Tutorial/Start");
  await sleep(1000);
  await shot(page, "game", true);
  await must(page, "expect Canvas/Coins Text.text $100");

  // The phone turned upright and back: the canvas follows at the screen's pixel ratio.
  for (const turned of [{ ...viewport, width: viewport.height, height: viewport.width, isLandscape: false }, viewport]) {
    await page.setViewport(turned);
    const want = [turned.width * turned.deviceScaleFactor, turned.height * turned.deviceScaleFactor];
    await page.waitForFunction((w, h) => canvas.width === w && canvas.height === h, { timeout: 5000 }, ...want)
      .catch(async () => {
        const got = await page.evaluate(() => [canvas.width, canvas.height]);
        throw new Error(`the canvas is ${got.join("x")} on a ${want.join("x")} screen`);
      });
    await sleep(500);
    await shot(page, turned.isLandscape ? "game-turned-back" : "game-upright", true);
  }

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
  await start(page, address, shotsFolder).catch((e) => { throw new Error("after the reload: " + e.message); });
  await sleep(1000);
  await shot(page, "menu-again", true);
  if ((await shown(page, "Canvas/Name Panel")) || (await shown(page, "Canvas/Picture Panel")))
    throw new Error("after the reload the profile was asked for again: the settings did not survive");
  await playIn(page, shotsFolder);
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

  // Last, on a page of its own, since the store's address may bring up the browser's own
  // question about what opens it: More games opens the studio's store page (window.open).
  await page.close();
  const menu = await browser.newPage();
  await menu.evaluateOnNewDocument((text) => { window.renovoConfig = text; }, ads.config);
  await menu.setViewport(viewport);
  await start(menu, address, shotsFolder);
  const developerPage = /developer_page\s*=\s*"([^"]+)"/.exec(ads.config)[1];
  await closeAds(menu);
  await tap(menu, "Canvas/Buttons/More Games");
  await menu.waitForFunction((a) => (window.renovoOpenedLinks || []).includes(a), { timeout: 5000 }, developerPage)
    .catch(() => { throw new Error("More games did not open " + developerPage); });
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
  ads.service.kill();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
