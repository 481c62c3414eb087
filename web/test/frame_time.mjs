// The frame time of the house in headless Chromium (software GL), for the figures in
// docs/web.md: a new player plays into the game at a desktop-sized window and the page
// counts the frames drawn over a span of seconds, once per render scale.
//   node frame_time.mjs BUILD_FOLDER [WIDTHxHEIGHT] [SCALE...] [--seconds N]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { chromium, chromiumArgs, newProfile, playIn, serve, shown, sleep, start, tap } from "./page_driver.mjs";

const args = process.argv.slice(2);
const secondsAt = args.indexOf("--seconds");
const seconds = secondsAt >= 0 ? Number(args.splice(secondsAt, 2)[1]) : 10;
const [buildFolder, size = "1280x720", ...scales] = args;
const [width, height] = size.split("x").map(Number);
const { server, address } = await serve(buildFolder);
const shots = mkdtempSync(join(tmpdir(), "renovo-frames-"));
try {
  for (const scale of scales.length ? scales : ["1", "0.5"]) {
    const profile = mkdtempSync(join(tmpdir(), "renovo-browser-"));
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args: chromiumArgs });
    try {
      const page = await browser.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true });
      await start(page, address + "?render-scale=" + scale, shots);
      await newProfile(page);
      await playIn(page, shots);
      if (await shown(page, "Canvas/Tutorial")) await tap(page, "Canvas/Tutorial/Start");
      await sleep(3000);
      const a = await page.evaluate(() => [performance.now(), window.renovoTiming.frames]);
      await sleep(seconds * 1000);
      const b = await page.evaluate(() => [performance.now(), window.renovoTiming.frames]);
      const ms = (b[0] - a[0]) / Math.max(1, b[1] - a[1]);
      console.log(`house at ${width}x${height}, render scale ${scale}: ${ms.toFixed(1)} ms a frame (${b[1] - a[1]} frames in ${((b[0] - a[0]) / 1000).toFixed(1)} s)`);
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
} finally {
  server.kill();
  rmSync(shots, { recursive: true, force: true });
}
