// The regression corpus of the native build (every example and fixture under five settings, the
// seeded studies, every verb that computes) run by the WebAssembly build under Node against the
// stored outputs: the same test program, compiled by emscripten.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const build = process.env.CLEARANCE_BUILD || join(here, "..", "..", "build");
const program = join(build, "web-build", "clearance_regression_wasm.js");

const known = readFileSync(join(here, "known_differences.txt"), "utf8")
  .split("\n").map((l) => l.trim()).filter((l) => l && !l.startsWith("#")).sort();

test("the WebAssembly build gives the stored outputs", () => {
  assert.ok(existsSync(program), `${program} is missing: run make web`);
  // The comparison with the native binary starts processes, which WebAssembly cannot.
  const r = spawnSync(process.execPath, ["--no-experimental-fetch", "--stack-size=4000", program,
    "--gtest_filter=-NumbersRegression.BinaryGivesTheInProcessBytes"], { encoding: "utf8", maxBuffer: 1 << 28 });
  const out = r.stdout + r.stderr;
  const ran = /\[==========\] (\d+) tests? from .* ran/.exec(out);
  assert.ok(ran, `the corpus did not run:\n${out.slice(-3000)}`);
  // Every stored case is there, and the suites of files and seeded studies both ran.
  assert.match(out, /\[ {7}OK \] NumbersRegression\.EveryStoredCaseIsStillThere/);
  assert.match(out, /Shards\/GeneratedStudies\.OutputsAreTheStoredOnes\/(classic_)?7\b/);
  assert.match(out, /EveryExampleAndFixture\/FileCases\.OutputsAreTheStoredOnes\/(classic_)?examples_/);
  const changed = [...new Set([...out.matchAll(/^(.+?, \S+) changed \(/gm)].map((m) => m[1]))].sort();
  assert.deepEqual(changed, known, `outputs that differ from the stored ones:\n${out.slice(0, 6000)}`);
  // Nothing failed but the listed outputs.
  const failedTests = [...out.matchAll(/^\[  FAILED  \] ([A-Za-z]\S*)/gm)].map((m) => m[1]);
  for (const name of failedTests) assert.match(name, /^Shards\/GeneratedStudies|^EveryExampleAndFixture/, name);
});
