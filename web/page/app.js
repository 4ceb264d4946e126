// The page: the dataset, the settings, the methods, the plots and the documents, all computed by
// the core built to WebAssembly. Every text shown is the text `clearance` prints for the same file
// and settings; nothing leaves the page, and the address never carries user data (only the name
// of a bundled example).
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  let core = null;
  let dataset = null;       // { name, bytes }
  let lastMethod = null;    // the method last run, for the plots and the analysis report

  const dataDir = "/data";

  function run(args) {
    const list = new core.StringList();
    for (const a of args) list.push_back(a);
    const r = core.runCommand(list);
    list.delete();
    return { exitCode: r.exitCode, out: r.out, err: r.err };
  }

  function path() { return `${dataDir}/${dataset.name}`; }

  // Number boxes left empty keep the file's value.
  function numberSetting(id) {
    const t = $(id).value.trim();
    return t === "" ? null : t;
  }

  function settingArgs() {
    const args = [];
    if (document.querySelector('input[name="confidence"]:checked').value === "99") args.push("--confidence", "99");
    for (const [id, flag] of [["tank", "--tank"], ["tmax", "--tmax"], ["mrl", "--mrl"], ["loq", "--loq"]]) {
      const v = numberSetting(id);
      if (v !== null) args.push(`${flag}=${v}`);
    }
    if ($("fits").value !== "ml") args.push("--fits", $("fits").value);
    if ($("factor").value !== "specified") args.push("--factor", $("factor").value);
    if (!$("monotonic").checked) args.push("--no-monotonic");
    if (!$("lognormal").checked) args.push("--normal");
    return args;
  }

  function settingsObject() {
    const num = (id) => { const v = numberSetting(id); return v === null ? NaN : Number(v.replace(",", ".")); };
    return {
      confidence: document.querySelector('input[name="confidence"]:checked').value === "99" ? 99 : 95,
      tank: num("tank"), tmax: num("tmax"), mrl: num("mrl"), loq: num("loq"),
      monotonic: $("monotonic").checked, lognormal: $("lognormal").checked,
      fits: $("fits").value, factor: $("factor").value,
    };
  }

  let returnFocus = null;
  function closeQuestion() {
    $("question").hidden = true;
    if (returnFocus) returnFocus.focus();
  }
  // A message, or a question when choices are given: each choice is a button that closes the box
  // and runs its action; OK (or Escape) leaves everything as it was.
  function ask(title, text, choices = []) {
    returnFocus = document.activeElement;
    $("question-title").textContent = title;
    $("question-text").textContent = text;
    const row = $("question-choices");
    row.replaceChildren();
    for (const c of choices) {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = c.label;
      b.addEventListener("click", () => { closeQuestion(); c.action(); });
      row.append(b);
    }
    $("question-ok").textContent = choices.length ? "Cancel" : "OK";
    $("question").hidden = false;
    (row.firstChild || $("question-ok")).focus();
  }
  $("question-ok").addEventListener("click", closeQuestion);
  $("question").addEventListener("keydown", (e) => { if (e.key === "Escape") closeQuestion(); });

  function needDataset() {
    if (dataset) return true;
    ask("No dataset", "Open a .zev file, an example or import a table first.");
    return false;
  }

  function clearOutputs() {
    $("result").textContent = "";
    $("messages").textContent = "";
    $("plot").replaceChildren();
    $("document").textContent = "";
    lastMethod = null;
  }

  // Reads a .zev into the module's files; the header is shown when the file is readable.
  function openDataset(name, bytes) {
    const safe = name.replace(/[^A-Za-z0-9._ -]/g, "_").replace(/^\.+/, "") || "dataset.zev";
    try { core.FS.mkdir(dataDir); } catch (e) { /* already there */ }
    core.FS.writeFile(`${dataDir}/${safe}`, bytes);
    const info = run(["info", `${dataDir}/${safe}`]);
    if (info.exitCode !== 0) {
      ask("The file cannot be opened", info.err.replaceAll(`${dataDir}/`, ""));
      return false;
    }
    dataset = { name: safe, bytes };
    clearOutputs();
    $("dataset-name").textContent = `Open: ${safe}`;
    $("document").textContent = info.out;
    $("doc-kind").value = "info";
    return true;
  }

  function showRun(r) {
    $("result").textContent = r.out;
    $("messages").textContent = r.err.replaceAll(`${dataDir}/`, "");
  }

  function runMethod(method) {
    if (!needDataset()) return;
    const r = run(["analyze", "--method", method, path(), ...settingArgs()]);
    showRun(r);
    if (r.exitCode !== 3) lastMethod = method;
  }

  function download(name, data, type) {
    const blob = new Blob([data], { type });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  const stem = () => dataset.name.replace(/\.zev$/i, "");

  function drawPlot() {
    if (!needDataset()) return null;
    const kind = $("plot-kind").value;
    const method = lastMethod && lastMethod !== "total" ? lastMethod : "none";
    const r = JSON.parse(core.plotRecording(path(), settingsObject(), method, kind, $("plot-animal").value.trim()));
    $("messages").textContent = r.messages.join("\n");
    if (!r.ok) { $("plot").replaceChildren(); return null; }
    const svg = ClearanceSvg.toSvg(r.picture, r.title);
    const figure = $("plot");
    figure.innerHTML = svg;
    const caption = document.createElement("figcaption");
    caption.textContent = r.title;
    figure.appendChild(caption);
    return { svg, title: r.title };
  }

  function documentText(kind) {
    const p = path(), s = settingArgs();
    switch (kind) {
      case "info": return run(["info", p, ...s]);
      case "list": return run(["list", p, ...s]);
      case "wtlist": return run(["wtlist", p, ...s]);
      case "report": return run(["report", "--method", lastMethod || "total", p, ...s]);
      case "report-total": return run(["report", "--method", "total", p, ...s]);
      case "report-study": return run(["report", "--method", "study", p, ...s]);
      case "export": { const out = `${dataDir}/export.csv`; const r = run(["export", p, "-o", out]);
        if (r.exitCode === 0) { r.out = core.FS.readFile(out, { encoding: "utf8" }); core.FS.unlink(out); } return r; }
    }
    return { exitCode: 2, out: "", err: "unknown document" };
  }

  function showDocument() {
    if (!needDataset()) return null;
    const kind = $("doc-kind").value;
    const r = documentText(kind);
    $("document").textContent = r.out;
    $("messages").textContent = r.err.replaceAll(`${dataDir}/`, "");
    return r;
  }

  // The table goes into the module's files under the name it came with, so the messages name it
  // as the person knows it ("pasted table.csv" for a pasted block).
  function importTable(name, text, empty = null, tableName = "pasted table.csv") {
    const target = (name.trim() || "imported.zev").replace(/[^A-Za-z0-9._ -]/g, "_");
    const zevName = /\.zev$/i.test(target) ? target : `${target}.zev`;
    try { core.FS.mkdir(dataDir); } catch (e) { /* already there */ }
    const table = `${dataDir}/tables/${tableName.replace(/[^A-Za-z0-9._ -]/g, "_")}`, out = `${dataDir}/${zevName}`;
    try { core.FS.mkdir(`${dataDir}/tables`); } catch (e) { /* already there */ }
    core.FS.writeFile(table, text);
    const r = run(["import", table, "-o", out, ...(empty ? ["--empty", empty] : [])]);
    if (r.exitCode !== 0) {
      const why = (r.err || r.out).replaceAll(`${dataDir}/tables/`, "").replaceAll(`${dataDir}/`, "");
      // Empty concentration cells are never guessed: the person says what they mean.
      if (!empty && why.includes("--empty")) {
        ask("Empty cells", why, [
          { label: "Below the LOQ (half the LOQ)", action: () => importTable(name, text, "censored", tableName) },
          { label: "Not taken (left out)", action: () => importTable(name, text, "not-taken", tableName) },
        ]);
      } else {
        ask("Import", why);
      }
      return false;
    }
    const bytes = core.FS.readFile(out);
    openDataset(zevName, bytes);
    if (r.err) $("messages").textContent = r.err.replaceAll(`${dataDir}/tables/`, "").replaceAll(`${dataDir}/`, "");
    return true;
  }

  async function studyPdf() {
    if (!needDataset()) return;
    const now = new Date();
    const report = JSON.parse(core.studyReport(path(), settingsObject(), Math.floor(now.getTime() / 1000)));
    if (!report.ok) { ask("Study report", report.messages.join("\n")); return; }
    const bytes = await ClearanceReportPdf.make(report, now);
    download(`${stem()}-study-report.pdf`, bytes, "application/pdf");
  }

  async function openExample(name) {
    const response = await fetch(`examples/${encodeURIComponent(name)}`);
    if (!response.ok) { ask("Examples", `There is no example named ${name}.`); return; }
    openDataset(name, new Uint8Array(await response.arrayBuffer()));
  }

  function wire() {
    $("open-file").addEventListener("change", async (e) => {
      const f = e.target.files[0];
      if (f) openDataset(f.name, new Uint8Array(await f.arrayBuffer()));
      e.target.value = "";
    });
    $("open-example").addEventListener("click", () => openExample($("example").value));
    for (const b of document.querySelectorAll("button.method")) b.addEventListener("click", () => runMethod(b.dataset.method));
    $("plot-draw").addEventListener("click", drawPlot);
    $("plot-save").addEventListener("click", () => {
      const p = drawPlot();
      if (p) download(`${stem()}-${$("plot-kind").value}.svg`, p.svg, "image/svg+xml");
    });
    $("doc-show").addEventListener("click", showDocument);
    $("doc-save").addEventListener("click", () => {
      const r = showDocument();
      if (!r || r.exitCode !== 0) return;
      const kind = $("doc-kind").value;
      download(`${stem()}-${kind}.${kind === "export" ? "csv" : "txt"}`, r.out, kind === "export" ? "text/csv" : "text/plain");
    });
    $("save-zev").addEventListener("click", () => { if (needDataset()) download(dataset.name, dataset.bytes, "application/octet-stream"); });
    $("save-pdf").addEventListener("click", studyPdf);
    $("import-run").addEventListener("click", async () => {
      const f = $("import-file").files[0];
      const text = f ? new Uint8Array(await f.arrayBuffer()) : $("import-text").value;
      if (!f && !text.trim()) { ask("Import", "Choose a CSV file or paste a table first."); return; }
      importTable($("import-name").value, text, null, f ? f.name : "pasted table.csv");
    });
    // A dropped .zev opens; any other file is imported as a table.
    document.addEventListener("dragover", (e) => { e.preventDefault(); document.body.classList.add("dragging"); });
    document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
    document.addEventListener("drop", async (e) => {
      e.preventDefault();
      document.body.classList.remove("dragging");
      const f = e.dataTransfer.files[0];
      if (!f) return;
      const bytes = new Uint8Array(await f.arrayBuffer());
      if (/\.zev$/i.test(f.name)) openDataset(f.name, bytes);
      else importTable(f.name.replace(/\.[^.]*$/, "") + ".zev", bytes, null, f.name);
    });
    window.addEventListener("hashchange", openFromAddress);
  }

  function openFromAddress() {
    const m = /^#example=([^&]+)$/.exec(location.hash);
    if (m) {
      const name = decodeURIComponent(m[1]);
      $("example").value = name;
      openExample(name);
    }
  }

  async function start() {
    core = await createClearance({ locateFile: (f) => f });
    const names = await (await fetch("examples/index.json")).json();
    for (const n of names) $("example").append(new Option(n, n));
    wire();
    openFromAddress();
    $("main").setAttribute("aria-busy", "false");
    $("loading").textContent = "Ready.";
    window.clearance = { run, openDataset, importTable,
      timeAnalysis: (method, runs) => core.timeAnalysis(path(), settingsObject(), method, runs) };
    window.clearanceReadyAt = performance.now();
    document.documentElement.dataset.ready = "true";
  }

  start().catch((e) => {
    $("loading").textContent = `The calculations could not be loaded: ${e}`;
  });
})();
