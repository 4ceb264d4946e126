// The page in headless Chromium (Debian's, driven by playwright-core), served from a local static
// server: every example under every method gives the text `clearance analyze` prints, a table with
// an empty cell is imported as `clearance import` takes it (the question where it asks one), the
// study report downloads as a PDF whose text pdftotext reads, the plots draw, and the page asks for
// nothing but its own files. Screenshots at 1x and 2x are kept in BUILD/web-test/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync, execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");
const build = process.env.CLEARANCE_BUILD || join(root, "build");
const site = join(build, "web");
const cli = join(build, "clearance");
const shots = join(build, "web-test");
const examples = readdirSync(join(root, "examples")).filter((f) => f.endsWith(".zev")).sort();
const methods = ["total", "ttsc", "tsc", "scpm", "sclr"];

function clearance(args) {
  const r = spawnSync(cli, args, { encoding: "utf8" });
  return { exitCode: r.status, out: r.stdout, err: r.stderr };
}

// Chromium from the path (or CHROMIUM), as users' browsers live in different places.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  throw new Error("chromium is not on the path (Debian package chromium)");
}

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".json": "application/json", ".zev": "application/octet-stream" };
let server, origin, browser;
const requests = [];

before(async () => {
  assert.ok(existsSync(join(site, "index.html")), `${site} is missing: run make web`);
  mkdirSync(shots, { recursive: true });
  server = createServer((req, res) => {
    const file = normalize(join(site, decodeURIComponent(new URL(req.url, "http://x").pathname)));
    const target = file.endsWith("/") ? join(file, "index.html") : file;
    if (!target.startsWith(site) || !existsSync(target) || !statSync(target).isFile()) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": types[extname(target)] || "application/octet-stream" });
    res.end(readFileSync(target));
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page that records every request it makes.
async function openPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true, ...options });
  const page = await context.newPage();
  page.on("request", (r) => requests.push(r.url()));
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  return { context, page, errors };
}

async function ready(page, address = "/") {
  const start = Date.now();
  await page.goto(origin + address);
  await page.waitForSelector("html[data-ready=true]", { timeout: 20000 });
  return Date.now() - start;
}

async function openExample(page, name) {
  await page.selectOption("#example", name);
  await page.click("#open-example");
  await page.waitForFunction((n) => document.getElementById("dataset-name").textContent === `Open: ${n}`, name);
}

const unlocated = (t) => t.replaceAll(`${root}/examples/`, "");

test("every example under every method shows the text of clearance analyze", async () => {
  const { context, page, errors } = await openPage();
  const readyMs = await ready(page);
  console.log(`measure: page ready in ${readyMs} ms (${origin})`);
  for (const example of examples) {
    await openExample(page, example);
    for (const method of methods) {
      await page.click(`button.method[data-method=${method}]`);
      const shown = await page.textContent("#result");
      const said = await page.textContent("#messages");
      const expected = clearance(["analyze", "--method", method, join(root, "examples", example)]);
      assert.equal(shown, expected.out, `${example} ${method}`);
      assert.equal(said, unlocated(expected.err), `${example} ${method}: messages`);
    }
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test("the settings reach the run as the command's options", async () => {
  const { context, page } = await openPage();
  await ready(page);
  const example = "single_below_loq.zev";
  await openExample(page, example);
  const cases = [
    { set: async () => page.check('input[name=confidence][value="99"]'), args: ["--confidence", "99"] },
    { set: async () => page.fill("#tank", "2"), args: ["--confidence", "99", "--tank", "2"] },
    { set: async () => page.uncheck("#monotonic"), args: ["--confidence", "99", "--tank", "2", "--no-monotonic"] },
    { set: async () => page.uncheck("#lognormal"), args: ["--confidence", "99", "--tank", "2", "--no-monotonic", "--normal"] },
    { set: async () => page.fill("#mrl", "50"), args: ["--confidence", "99", "--tank", "2", "--no-monotonic", "--normal", "--mrl", "50"] },
    { set: async () => page.selectOption("#fits", "classic"),
      args: ["--confidence", "99", "--tank", "2", "--no-monotonic", "--normal", "--mrl", "50", "--fits", "classic"] },
    { set: async () => page.selectOption("#factor", "exact"),
      args: ["--confidence", "99", "--tank", "2", "--no-monotonic", "--normal", "--mrl", "50", "--fits", "classic", "--factor", "exact"] },
  ];
  for (const c of cases) {
    await c.set();
    for (const method of ["total", "scpm"]) {
      await page.click(`button.method[data-method=${method}]`);
      const expected = clearance(["analyze", "--method", method, join(root, "examples", example), ...c.args]);
      assert.equal(await page.textContent("#result"), expected.out, `${c.args.join(" ")} ${method}`);
    }
  }
  await context.close();
});

test("an example opens from the address, and a name that is none is said so", async () => {
  const { context, page } = await openPage();
  await ready(page, "/#example=duplicate.zev");
  await page.waitForFunction(() => document.getElementById("dataset-name").textContent === "Open: duplicate.zev");
  assert.equal(await page.textContent("#document"), clearance(["info", join(root, "examples", "duplicate.zev")]).out);
  await page.goto(origin + "/#example=nothing.zev");
  await page.waitForSelector("#question:not([hidden])");
  assert.match(await page.textContent("#question-text"), /no example named nothing\.zev/);
  await context.close();
});

test("a table with an empty cell is imported as clearance import takes it", async () => {
  const csv = "# exp_no: T-1\n# mrl: 40\n# loq: 4\n# cv: 0.1\nanimal,time,concentration\n" +
    "1,12,310\n1,24,95\n1,36,\n1,48,10\n2,12,250\n2,24,80\n2,36,20\n2,48,5\n3,12,300\n3,24,90\n3,36,22\n3,48,6\n";
  const table = join(shots, "empty_cell.csv");
  writeFileSync(table, csv);
  const plain = clearance(["import", table, "-o", join(shots, "empty_cell.zev")]);
  const { context, page } = await openPage();
  await ready(page);
  await page.click("#import summary");
  await page.fill("#import-text", csv);
  await page.fill("#import-name", "empty_cell.zev");
  await page.click("#import-run");
  let zev = join(shots, "empty_cell.zev");
  if (plain.exitCode !== 0) {
    // The command refuses and names the choices: the page asks the question.
    await page.waitForSelector("#question:not([hidden])");
    assert.equal(await page.textContent("#question-text"), plain.err.replaceAll(table, "pasted table.csv"));
    await page.screenshot({ path: join(shots, "import-question-1x.png") });
    await page.click("#question-choices button >> nth=0");
    zev = join(shots, "empty_cell_censored.zev");
    assert.equal(clearance(["import", table, "-o", zev, "--empty", "censored"]).exitCode, 0);
  } else {
    assert.equal(await page.textContent("#messages"),
      plain.err.replaceAll(`${shots}/empty_cell.zev`, "empty_cell.zev").replaceAll(table, "pasted table.csv"));
  }
  await page.waitForFunction(() => document.getElementById("dataset-name").textContent === "Open: empty_cell.zev");
  const saved = await Promise.all([page.waitForEvent("download"), page.click("#save-zev")]);
  const bytes = readFileSync(await saved[0].path());
  assert.deepEqual(bytes, readFileSync(zev));
  await context.close();
});

test("a table the command refuses is refused with its message, and nothing is opened", async () => {
  const head = "# exp_no: T-1\n# mrl: 40\n# loq: 4\n";
  const cases = [
    ["two animals", head + "# cv: 0.1\nanimal,time,concentration\n1,12,310\n1,24,95\n1,36,20\n2,12,250\n2,24,80\n2,36,9\n"],
    ["no CV for single replicates", head + "animal,time,concentration\n1,12,310\n1,24,95\n1,36,20\n2,12,250\n2,24,80\n2,36,9\n" +
      "3,12,300\n3,24,90\n3,36,22\n"],
    ["not a table", "hello\n"],
  ];
  const { context, page } = await openPage();
  await ready(page);
  await page.click("#import summary");
  for (const [name, csv] of cases) {
    const table = join(shots, "refused.csv");
    writeFileSync(table, csv);
    const expected = clearance(["import", table, "-o", join(shots, "refused.zev")]);
    assert.notEqual(expected.exitCode, 0, name);
    await page.fill("#import-text", csv);
    await page.click("#import-run");
    await page.waitForSelector("#question:not([hidden])");
    assert.equal(await page.textContent("#question-text"), expected.err.replaceAll(table, "pasted table.csv"), name);
    await page.keyboard.press("Escape");
    assert.equal(await page.textContent("#dataset-name"), "No dataset open.", name);
  }
  await context.close();
});

test("the documents are the command's, and download as they show", async () => {
  const { context, page } = await openPage();
  await ready(page);
  const example = "duplicate.zev";
  const file = join(root, "examples", example);
  await openExample(page, example);
  await page.click("button.method[data-method=scpm]");
  const documents = [
    ["info", ["info", file]], ["list", ["list", file]], ["wtlist", ["wtlist", file]],
    ["report", ["report", "--method", "scpm", file]], ["report-total", ["report", "--method", "total", file]],
  ];
  for (const [kind, args] of documents) {
    await page.selectOption("#doc-kind", kind);
    await page.click("#doc-show");
    assert.equal(await page.textContent("#document"), clearance(args).out, kind);
  }
  await page.selectOption("#doc-kind", "export");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#doc-save")]);
  const exported = join(shots, "export.csv");
  assert.equal(clearance(["export", file, "-o", exported]).exitCode, 0);
  assert.equal(readFileSync(await download.path(), "utf8"), readFileSync(exported, "utf8"));
  assert.equal(download.suggestedFilename(), "duplicate-export.csv");
  await context.close();
});

test("the study report downloads as a PDF with the pages of the text form", async () => {
  const { context, page } = await openPage();
  await ready(page);
  const example = "single_below_loq.zev";
  await openExample(page, example);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-pdf")]);
  const pdf = join(shots, "study-report.pdf");
  await download.saveAs(pdf);
  const text = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
  const expected = clearance(["report", "--method", "study", join(root, "examples", example)]).out;
  // Every line of the text form but its run time is in the PDF, in its columns.
  const squeeze = (l) => l.replace(/\s+/g, " ").trim();
  const pdfLines = new Set(text.split("\n").map(squeeze));
  for (const line of expected.split(/\n|\f/).map(squeeze).filter(Boolean)) {
    if (/^Run on/.test(line)) continue;
    assert.ok(pdfLines.has(line), `the PDF lacks: ${line}`);
  }
  assert.match(text, /Study report - single_below_loq\.zev/);
  assert.match(text, /page 1 of \d+/);
  execFileSync("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "5", pdf, join(shots, "study-report")]);
  await context.close();
});

test("the plots draw the recording of clearance plot as SVG", async () => {
  const { context, page } = await openPage();
  await ready(page);
  await openExample(page, "single_below_loq.zev");
  await page.click("button.method[data-method=ttsc]");
  for (const kind of ["main", "total", "individual", "distribution", "detailed"]) {
    await page.selectOption("#plot-kind", kind);
    await page.click("#plot-draw");
    const svg = await page.$("#plot svg");
    assert.ok(svg, `${kind}: no picture; ${await page.textContent("#messages")}`);
    // The same strokes and fills as the file the command writes.
    const counts = await page.evaluate(() => ({
      strokes: document.querySelectorAll("#plot svg [stroke-width]").length,
      fills: document.querySelectorAll("#plot svg rect[fill]:not([stroke-width])").length,
      texts: document.querySelectorAll("#plot svg text").length,
    }));
    const file = join(shots, `plot-${kind}.svg`);
    const r = clearance(["plot", "--method", "ttsc", "--kind", kind, ...(kind === "individual" ? ["--animal", "1"] : []),
      join(root, "examples", "single_below_loq.zev"), "-o", file]);
    assert.equal(r.exitCode, 0, r.err);
    const cairo = readFileSync(file, "utf8");
    const cairoStrokes = (cairo.match(/<path style="fill:none;stroke-width/g) || []).length;
    // cairo writes the background as a rect and every other fill as a path.
    const cairoFills = (cairo.match(/<path style=" stroke:none;fill-rule:nonzero/g) || []).length +
      (cairo.match(/<rect /g) || []).length;
    assert.ok(cairoStrokes > 0, kind);
    assert.equal(counts.strokes, cairoStrokes, `${kind}: lines, outlines and circles`);
    assert.equal(counts.fills, cairoFills, `${kind}: background, points and filled boxes`);
    assert.ok(counts.texts > 0, `${kind}: no text`);
    await page.locator("#plot").screenshot({ path: join(shots, `plot-${kind}-1x.png`) });
  }
  await context.close();
});

test("the page keeps to its own files, and is used by keyboard at 1x, 2x and 200 % zoom", async () => {
  requests.length = 0;
  for (const [name, options] of [["1x", {}], ["2x", { deviceScaleFactor: 2 }], ["zoom200", { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 }]]) {
    const { context, page } = await openPage(options);
    await ready(page);
    // Keyboard only: the example list, the Open button and the Total Analysis.
    await page.focus("#example");
    await page.selectOption("#example", "single_below_loq.zev");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("dataset-name").textContent.startsWith("Open:"));
    await page.focus("button.method[data-method=total]");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("result").textContent.startsWith("Total Analysis"));
    await page.selectOption("#plot-kind", "main");
    await page.click("#plot-draw");
    // Every control has a name a screen reader can say.
    const unnamed = await page.evaluate(() => [...document.querySelectorAll("input, select, button, textarea")]
      .filter((el) => {
        const labelled = el.labels && el.labels.length > 0;
        return !labelled && !el.getAttribute("aria-label") && !(el.tagName === "BUTTON" && el.textContent.trim());
      }).map((el) => el.id || el.outerHTML));
    assert.deepEqual(unnamed, []);
    // Nothing is wider than the window, so nothing needs a sideways scroll.
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `${name}: the page is ${overflow} px wider than the window`);
    await page.screenshot({ path: join(shots, `page-${name}.png`), fullPage: true });
    await context.close();
  }
  const foreign = requests.filter((u) => !u.startsWith(origin + "/") && !u.startsWith("blob:") && !u.startsWith("data:"));
  assert.deepEqual(foreign, []);
  assert.ok(requests.some((u) => u.endsWith("/clearance_web.wasm")), "the requests were not recorded");
});

test("measure: the Total Analysis in the page against the native command, and the size of the page", async () => {
  const { context, page } = await openPage();
  await ready(page);
  await openExample(page, "single_below_loq.zev");
  // The page: after a warm-up, so the WebAssembly runs in its optimised tier.
  const pageMs = await page.evaluate(() => {
    window.clearance.timeAnalysis("total", 20);
    const times = [];
    for (let i = 0; i < 7; ++i) times.push(window.clearance.timeAnalysis("total", 10));
    return times.sort((a, b) => a - b)[3];
  });
  // Native: one process analysing the file 41 times against one analysing it once, so the start of
  // the process drops out; on one processor, as the batch would otherwise share the files out.
  const file = join(root, "examples", "single_below_loq.zev");
  const wall = (n) => {
    const t = process.hrtime.bigint();
    spawnSync("taskset", ["-c", "0", cli, "analyze", "--method", "total", ...Array(n).fill(file)]);
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  const runs = [];
  for (let i = 0; i < 7; ++i) runs.push((wall(41) - wall(1)) / 40);
  runs.sort((a, b) => a - b);
  const nativeMs = runs[3];
  const bytes = readdirSync(site, { recursive: true }).map((f) => join(site, f)).filter((f) => statSync(f).isFile())
    .reduce((sum, f) => sum + statSync(f).size, 0);
  console.log(`measure: Total Analysis of single_below_loq.zev, median ${pageMs.toFixed(2)} ms in Chromium, ` +
    `${nativeMs.toFixed(2)} ms native (${(pageMs / nativeMs).toFixed(2)} x); build/web ${bytes} bytes`);
  assert.ok(bytes > 0);
  await context.close();
});
