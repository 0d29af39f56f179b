// One small interface over the three engines the page is tried in, all
// Debian's own browsers: Chromium and Firefox ESR driven by puppeteer-core
// (over the DevTools protocol and WebDriver BiDi), and WebKitGTK's
// MiniBrowser driven by selenium-webdriver through WebKitWebDriver (which
// needs an X display: run under xvfb-run).
//
// launch(engine) resolves to {name, zooms, notes, open(url, options), close()}:
// `zooms` says whether open's `zoom` (a device pixel ratio, as the browser's
// zoom sets it) is honoured, `notes` what the engine's driver lacks. A tab has
// run(fn, ...args), inject(script), waitFor(fn, ...args), press(key, {ctrl, shift}),
// type(text), scheme(light|dark) (false where the
// engine cannot emulate it), screenshot(path), close() and errors (what the
// page threw, where the engine tells).
//
// No wait here has a deadline of its own, the drivers' included: a hang is
// caught by the test runner's timeout (CTest's, see web/CMakeLists.txt),
// and a wait that goes on says on standard error what it waits for.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { createServer } from "node:net";
import { join } from "node:path";

export const EXECUTABLES = {
  chromium: "/usr/bin/chromium",
  // Another Firefox ESR (one unpacked from an older package, say) by its path.
  firefox: process.env.GRAVEMOOR_FIREFOX || "/usr/bin/firefox-esr",
  webkit: "/usr/bin/WebKitWebDriver",
};
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

export async function launch(engine, nodeModules) {
  const require = createRequire(join(nodeModules, "/"));
  return engine === "webkit" ? launchWebKit(require("selenium-webdriver")) : launchPuppeteer(engine, require("puppeteer-core"));
}

async function launchPuppeteer(engine, puppeteer) {
  const browser = await puppeteer.launch({
    browser: engine === "firefox" ? "firefox" : "chrome",
    executablePath: EXECUTABLES[engine],
    headless: true,
    // None of the driver's deadlines: to start, per command, per wait.
    timeout: 0,
    protocolTimeout: 0,
    args:
      engine === "chromium"
        ? ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync"]
        : [],
  });
  const requests = [];
  const notes = new Set();
  // Puppeteer sets a viewport over WebDriver BiDi with two commands, the
  // second a screen orientation that older Firefox ESR releases do not
  // know: there the viewport alone is set, and a note says why.
  const setViewport = async (page, width, height, zoom) => {
    try {
      await page.setViewport({ width, height, deviceScaleFactor: zoom });
    } catch (error) {
      if (!/setScreenOrientationOverride.*unknown command/s.test(error.message)) throw error;
      notes.add(`this Firefox answers "unknown command" to emulation.setScreenOrientationOverride: viewports are set without a screen orientation`);
      await page.mainFrame().browsingContext.setViewport({ viewport: { width, height }, devicePixelRatio: zoom });
    }
  };
  return {
    name: engine,
    requests,
    zooms: true,
    notes,
    async open(url, { width = 720, height = 900, zoom = 1, before, javaScript = true } = {}) {
      const page = await browser.newPage();
      page.setDefaultTimeout(0);
      page.setDefaultNavigationTimeout(0);
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      page.on("request", (request) => requests.push(request.url()));
      await setViewport(page, width, height, zoom);
      if (!javaScript) await page.setJavaScriptEnabled(false);
      if (before) await page.evaluateOnNewDocument(before);
      await noting(`${engine} to load ${url.slice(0, 120)}`, page.goto(url, { timeout: 0 }));
      const keys = { Enter: "Enter", Backspace: "Backspace", Tab: "Tab", d: "d" };
      return {
        errors,
        run: (fn, ...args) => noting(`${engine} to run ${String(fn).slice(0, 120)}`, page.evaluate(fn, ...args)),
        inject: (source) => page.evaluate(source),
        waitFor: (fn, ...args) => poll((...a) => page.evaluate(...a), fn, args),
        async press(key, { ctrl = false, shift = false } = {}) {
          if (ctrl) await page.keyboard.down("Control");
          if (shift) await page.keyboard.down("Shift");
          await page.keyboard.press(keys[key]);
          if (shift) await page.keyboard.up("Shift");
          if (ctrl) await page.keyboard.up("Control");
        },
        type: (text) => page.keyboard.type(text),
        async scheme(value) {
          if (engine !== "chromium") return false; // not over BiDi yet
          await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value }]);
          return true;
        },
        screenshot: (path) => page.screenshot({ path }),
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}

// Every wait here is over in well under a second on an idle machine; one
// that has gone on for NOTE_AFTER ms says so once on standard error, with
// what it waits for, so that a hang the test runner stops can be told.
const NOTE_AFTER = 20000;
export async function noting(what, promise) {
  const started = Date.now();
  const note = setTimeout(() => process.stderr.write(`still waiting, after ${NOTE_AFTER / 1000} s, for ${what}\n`), NOTE_AFTER);
  try {
    return await promise;
  } finally {
    clearTimeout(note);
    if (Date.now() - started >= NOTE_AFTER) process.stderr.write(`done after ${((Date.now() - started) / 1000).toFixed(1)} s: ${what}\n`);
  }
}

// Waits until `fn` run in the page is true, asking again and again, for as
// long as it takes: the drivers' own waits run a function made from text in
// the page, which an older Firefox's BiDi lets the page's policy refuse. A
// page that is unloading (a reload) answers with an error: ask again.
function poll(run, fn, args) {
  return noting(`the page to make this true: ${String(fn).slice(0, 300)}`, (async () => {
    for (;;) {
      const value = await run(fn, ...args).catch(() => false);
      if (value) return value;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  })());
}

async function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function launchWebKit({ Builder, Key }) {
  const port = await freePort();
  const driverProcess = spawn(EXECUTABLES.webkit, [`--port=${port}`, "--host=127.0.0.1"], { stdio: "ignore" });
  let exited = null;
  driverProcess.on("exit", (code, signal) => (exited = `WebKitWebDriver exited (${signal ?? code})`));
  // Asked again until the driver answers, for as long as it takes to start;
  // only its exit ends the asking.
  const driver = await noting("WebKitWebDriver to start MiniBrowser", (async () => {
    for (;;) {
      try {
        return await new Builder()
          .usingServer(`http://127.0.0.1:${port}`)
          .withCapabilities({
            browserName: "MiniBrowser",
            "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
            // No deadline for a script or a load (WebDriver takes null for
            // a script only, and the largest count of milliseconds for a load).
            timeouts: { script: null, pageLoad: Number.MAX_SAFE_INTEGER, implicit: 0 },
          })
          .build();
      } catch (error) {
        if (exited) throw new Error(`${exited}: ${error.message}`);
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
    }
  })());
  const keys = { Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Tab: Key.TAB, d: "d" };
  const asScript = (fn, args) => `return (${fn})(...${JSON.stringify(args)});`;
  // One window: each open navigates it afresh (about:blank in between, so
  // that a link to the same page is a new load, not a change of fragment).
  return {
    name: "webkit",
    requests: null,
    zooms: false,
    notes: new Set(),
    async open(url, { width = 720, height = 900 } = {}) {
      await driver.manage().window().setRect({ width, height });
      await driver.get("about:blank");
      await noting(`webkit to load ${url.slice(0, 120)}`, driver.get(url));
      const run = (fn, ...args) => noting(`webkit to run ${String(fn).slice(0, 120)}`, driver.executeScript(asScript(fn, args)));
      return {
        errors: [],
        run,
        inject: (source) => driver.executeScript(source),
        waitFor: (fn, ...args) => poll(run, fn, args),
        async press(key, { ctrl = false, shift = false } = {}) {
          let actions = driver.actions();
          if (ctrl) actions = actions.keyDown(Key.CONTROL);
          if (shift) actions = actions.keyDown(Key.SHIFT);
          actions = actions.sendKeys(keys[key]);
          if (shift) actions = actions.keyUp(Key.SHIFT);
          if (ctrl) actions = actions.keyUp(Key.CONTROL);
          await actions.perform();
        },
        type: (text) => driver.actions().sendKeys(text).perform(),
        scheme: async () => false,
        async screenshot(path) {
          const { writeFileSync } = await import("node:fs");
          writeFileSync(path, Buffer.from(await driver.takeScreenshot(), "base64"));
        },
        close: async () => {},
      };
    },
    async close() {
      await driver.quit();
      driverProcess.kill();
    },
  };
}
