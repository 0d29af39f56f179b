// Screenshots of the page after a game, for a person to look at: 320 px,
// 720 px and 720 px at 200 % zoom (360 CSS px), light and dark where the
// engine can set the scheme. Run after the wasm workflow:
//   node web/screenshots.mjs [BUILD_DIR [ENGINE]]
// (defaults build/wasm, chromium). Writes BUILD_DIR/gravemoor-WIDTH[-zoom]-SCHEME.png
// and nothing else; it checks nothing.
import { spawnSync } from "node:child_process";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { launch } from "./browsers.mjs";

const [build = "build/wasm", engine = "chromium"] = process.argv.slice(2);
if (engine === "webkit" && !process.env.DISPLAY) {
  const again = spawnSync("xvfb-run", ["-a", process.execPath, ...process.argv.slice(1)], { stdio: "inherit" });
  process.exit(again.status ?? 1);
}
const page = pathToFileURL(resolve(build, "gravemoor.html")).href;
const browser = await launch(engine, resolve(build, "web/npm/node_modules"));
try {
  for (const [width, zoom] of [[320, 1], [720, 1], [360, 2]]) {
    if (zoom > 1 && !browser.zooms) continue;
    for (const scheme of ["light", "dark"]) {
      const tab = await browser.open(`${page}#seed=42&name=Ann%20Lee`, { width, height: 900 / zoom, zoom });
      if ((await tab.scheme(scheme)) || scheme === "light") {
        await tab.waitFor(() => !document.getElementById("result").hidden);
        const path = join(build, `gravemoor-${width * zoom}${zoom > 1 ? "-zoom" : ""}-${scheme}.png`);
        await tab.screenshot(path);
        console.log(`saved ${path}`);
      }
      await tab.close();
    }
  }
} finally {
  await browser.close();
}
