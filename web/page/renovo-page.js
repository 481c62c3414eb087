// The page around the game: a loading bar while the program and its content download, the
// data folder kept in the browser's IndexedDB, and a start overlay whose tap lets sound play
// (browsers keep audio silent until the player touches the page).
"use strict";
(function () {
  const dataDir = "/renovo-data";
  const fill = document.getElementById("loading-fill");
  const text = document.getElementById("loading-text");
  const loading = document.getElementById("loading");
  const start = document.getElementById("start");
  const canvas = document.getElementById("canvas");
  const timing = (window.renovoTiming = { pageStart: performance.now() });

  // The data folder in IndexedDB: read in before main, written back after each change.
  let syncing = false;
  let again = false;
  function flush() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn("renovo: the data folder could not be stored: " + error);
      else window.renovoFlushes = (window.renovoFlushes || 0) + 1;
      if (again) { again = false; flush(); }
    });
  }

  // The page's address may ask for a render scale: ?render-scale=0.5
  const args = ["--data-dir", dataDir];
  const scale = new URLSearchParams(location.search).get("render-scale");
  if (scale) args.push("--render-scale", scale);
  // A deployment configuration the embedding page (or a test) sets before this script runs.
  const config = typeof window.renovoConfig === "string" ? window.renovoConfig : null;
  if (config !== null) args.push("--config", "/renovo.toml");
  // What the game logs, kept for the page's tests as well as shown in the console.
  const lines = (window.renovoLog = []);
  function keep(line) {
    lines.push(line);
    if (lines.length > 2000) lines.splice(0, 1000);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [function () {
      if (config !== null) FS.writeFile("/renovo.toml", config);
      FS.mkdirTree(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      Module.addRunDependency("renovo-data");
      FS.syncfs(true, function (error) {
        if (error) console.warn("renovo: the stored data folder could not be read: " + error);
        Module.removeRunDependency("renovo-data");
      });
    }],
    renovoFlushData: flush,
    print: function (line) { keep(line); console.log(line); },
    printErr: function (line) { keep(line); console.warn(line); },
    // "Downloading data... (received/total)" while renovo.data comes; "" once it runs.
    setStatus: function (status) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status);
      if (m) {
        const share = Number(m[1]) / Math.max(1, Number(m[2]));
        fill.style.width = (100 * share).toFixed(1) + "%";
        text.textContent = "Loading… " + Math.round(100 * share) + " %";
      } else if (status) {
        text.textContent = status.replace("...", "…");
      }
    },
    onRuntimeInitialized: function () {
      timing.runtimeReady = performance.now();
      fill.style.width = "100%";
      loading.hidden = true;
      start.hidden = false;
    },
    onGameStopped: function () { console.log("renovo: the game has stopped"); },
  };

  window.addEventListener("error", function (e) { text.textContent = "Renovo could not start: " + e.message; });

  // The first tap starts sound and hands the page to the game; the game's own touch
  // controls take every touch after it.
  function begin(event) {
    event.preventDefault();
    start.hidden = true;
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
    canvas.focus();
    timing.started = performance.now();
  }
  start.addEventListener("pointerdown", begin);
  start.addEventListener("touchstart", begin, { passive: false });
})();
