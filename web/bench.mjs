// How fast the page shows, against a blank page opened beside it: a report,
// never a verdict. Run after the wasm workflow:
//   node web/bench.mjs [BUILD_DIR [ENGINE [N [ROUNDS]]]]
// (defaults build/wasm, chromium, 7, 4). Each of ROUNDS rounds runs every
// case below in turn, so that the rounds of a case are spread over the
// whole run; in a round a case opens the page and the blank page N times
// each, interleaved, after one unmeasured open of each:
// - prompt: the page at its prompt (the prompt's element timing where the
//   engine has it, else the first contentful paint) against the first
//   contentful paint of a blank page of the same size;
// - link: the page given a link with a 1 MiB name, until the game's end is
//   shown and the next frame drawn, against the blank page given the same
//   address;
// - blanks: a link of 65,532 line breaks then a name, all the 65,536 bytes
//   of typing a link holds, likewise;
// - paste: from a paste of 64 KiB of line breaks at the prompt until the
//   game waits again with the next frame drawn, against the blank page
//   given the address that paste leaves.
// Prints, for each case, each round's ratio (the page's median over the
// blank's), their median and spread, the medians and quartiles of all
// rounds together, and the load average before and after; writes them to
// BUILD_DIR/bench-page.json. How much the ratio moves between rounds is
// the measure of how far one figure can be trusted.
import { spawnSync } from "node:child_process";
import { statSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { launch } from "./browsers.mjs";

const [build = "build/wasm", engine = "chromium", count = "7", roundCount = "4"] = process.argv.slice(2);
if (engine === "webkit" && !process.env.DISPLAY) {
  const again = spawnSync("xvfb-run", ["-a", process.execPath, ...process.argv.slice(1)], { stdio: "inherit" });
  process.exit(again.status ?? 1);
}
const n = Number(count);
const rounds = Number(roundCount);
const pagePath = resolve(build, "gravemoor.html");
const page = pathToFileURL(pagePath).href;
const size = statSync(pagePath).size;
// The blank page: as many bytes as the game's page, one dot of text.
const head = "<!doctype html><html lang=en><meta charset=utf-8><title>blank</title><p>.</p><!--";
const blankPath = resolve(build, "blank.html");
writeFileSync(blankPath, `${head}${"-".repeat(size - head.length - 3)}-->`);
const blank = pathToFileURL(blankPath).href;
// Firefox takes no address longer than 1 MiB as a whole.
const name = "A".repeat(engine === "firefox" ? (1 << 20) - page.length - 1024 : 1 << 20);
const LINES = 65536;

// Milliseconds from navigation start to `what` in the open tab, or for
// "paste" from the paste to the game waiting again, the next frame drawn.
const when = (tab, what) =>
  tab.run(
    (what, lines) =>
      new Promise((done) => {
        const line = document.getElementById("line");
        if (what === "paste") {
          const ready = () => performance.getEntriesByName("gravemoor-start").length && document.activeElement === line && !line.readOnly;
          const settled = (from) => {
            if (line.readOnly || !document.getElementById("log").textContent.endsWith("\n".repeat(8))) return setTimeout(settled, 10, from);
            requestAnimationFrame(() => setTimeout(() => done(["the game waiting after the paste", performance.now() - from])));
          };
          const paste = () => {
            if (!ready()) return setTimeout(paste, 10);
            const event = new ClipboardEvent("paste", { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
            event.clipboardData.setData("text/plain", "\n".repeat(lines));
            const from = performance.now();
            line.dispatchEvent(event);
            settled(from);
          };
          return paste();
        }
        const poll = () => {
          if (what === "end") {
            if (!performance.getEntriesByName("gravemoor-end").length) return setTimeout(poll, 10);
            return requestAnimationFrame(() => setTimeout(() => done(["the game's end, the next frame drawn", performance.now()])));
          }
          const fcp = performance.getEntriesByName("first-contentful-paint")[0]?.startTime;
          if (fcp === undefined) return setTimeout(poll, 10);
          done(["first contentful paint", fcp]);
        };
        if (what !== "prompt" || !PerformanceObserver.supportedEntryTypes.includes("element")) return poll();
        new PerformanceObserver((list) => {
          const entry = list.getEntries().find((e) => e.identifier === "prompt");
          if (entry) done(["the prompt's element timing", entry.renderTime]);
        }).observe({ type: "element", buffered: true });
      }),
    what,
    LINES,
  );

const blanks = `#seed=42&name=${"%0A".repeat(LINES - 4)}Ann`;
const pasted = `#seed=42&name=${"%0A".repeat(LINES - 1)}`;
const cases = {
  prompt: { page: [`${page}#seed=1`, "prompt"], blank: [blank, "paint"] },
  link: { page: [`${page}#seed=42&name=${name}`, "end"], blank: [`${blank}#seed=42&name=${name}`, "paint"] },
  blanks: { page: [`${page}${blanks}`, "end"], blank: [`${blank}${blanks}`, "paint"] },
  paste: { page: [`${page}#seed=42`, "paste"], blank: [`${blank}${pasted}`, "paint"] },
};

const browser = await launch(engine, resolve(build, "web/npm/node_modules"));
const load = { before: loadavg() };
const times = Object.fromEntries(Object.keys(cases).map((name) => [name, { page: [], blank: [], ratios: [], what: {} }]));
try {
  for (let round = 0; round < rounds; round++) {
    for (const [bench, pair] of Object.entries(cases)) {
      const these = { page: [], blank: [] };
      for (let i = -1; i < n; i++) {
        // Each first in turn, so that neither always follows the other.
        for (const which of i % 2 ? ["page", "blank"] : ["blank", "page"]) {
          const [url, what] = pair[which];
          const tab = await browser.open(url);
          const [method, at] = await when(tab, what);
          times[bench].what[which] = method;
          if (i >= 0) these[which].push(at);
          await tab.close();
        }
      }
      times[bench].page.push(...these.page);
      times[bench].blank.push(...these.blank);
      times[bench].ratios.push(summary(these.page).median / summary(these.blank).median);
    }
  }
} finally {
  await browser.close();
}
load.after = loadavg();

function summary(list) {
  const sorted = [...list].sort((a, b) => a - b);
  const at = (q) => {
    const i = (sorted.length - 1) * q;
    return sorted[Math.floor(i)] + (sorted[Math.ceil(i)] - sorted[Math.floor(i)]) * (i - Math.floor(i));
  };
  return { n: sorted.length, median: at(0.5), min: sorted[0], q1: at(0.25), q3: at(0.75), max: sorted.at(-1) };
}

const results = {};
const ms = (t) => t.toFixed(1);
const labels = { prompt: "the prompt", link: `a link of a ${name.length}-byte name`, blanks: `a link of ${LINES - 4} line breaks and a name`, paste: `a paste of ${LINES} line breaks` };
console.log(`${engine}, ${size}-byte page, ${rounds} rounds of ${n}, load average ${load.before.map((l) => l.toFixed(2)).join(" ")} before, ${load.after.map((l) => l.toFixed(2)).join(" ")} after`);
for (const [bench, { page: p, blank: b, ratios, what }] of Object.entries(times)) {
  const r = summary(ratios);
  results[bench] = { page: { what: what.page, ...summary(p) }, blank: { what: what.blank, ...summary(b) }, ratios, ratio: r };
  console.log(`${labels[bench]}, ms:`);
  for (const [label, s] of [["page", results[bench].page], ["blank", results[bench].blank]]) {
    console.log(`  ${label.padEnd(5)} median ${ms(s.median)}  spread ${ms(s.min)} [${ms(s.q1)} ${ms(s.q3)}] ${ms(s.max)}  n=${s.n}  (${s.what})`);
  }
  console.log(`  page / blank by round: ${ratios.map((x) => x.toFixed(2)).join(" ")}; median ${r.median.toFixed(2)}, from ${r.min.toFixed(2)} to ${r.max.toFixed(2)}`);
}
const out = join(build, "bench-page.json");
writeFileSync(out, `${JSON.stringify({ engine, pageBytes: size, linkBytes: name.length, lines: LINES, rounds, n, load, ...results }, null, 2)}\n`);
console.log(`written to ${out}`);
