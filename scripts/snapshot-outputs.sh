#!/usr/bin/env bash
# Writes what the command-line tool prints for every example and test fixture, under every method
# and a few settings, into one folder: standard output, standard error and the exit code of each
# run, and every file it writes. Two such folders compared with `diff -r` show whether a change
# moved any number or text.
#   scripts/snapshot-outputs.sh build/clearance /tmp/outputs-before
set -uo pipefail
cli=$(realpath "$1")
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out"; mkdir -p "$out"
settings=("" "--confidence 99 --tank 2" "--tmax 200 --no-monotonic" "--normal --mrl 10" "--mrl 0" "--tmax 1000 --loq 0.5")
files=("$root"/examples/*.zev "$root"/tests/data/*.zev)
run() {  # name, then the command line
    local name=$1; shift
    (cd "$out/files" && "$cli" "$@" >"$out/$name.out" 2>"$out/$name.err"; echo $? >"$out/$name.rc")
}
mkdir -p "$out/files"
for f in "${files[@]}"; do
    b=$(basename "$f" .zev)
    run "$b.info" info "$f"
    run "$b.info-json" info "$f" --json
    run "$b.list" list "$f"
    run "$b.list-pre" list "$f" --preprocessed
    for si in "${!settings[@]}"; do
        s=${settings[$si]}
        # shellcheck disable=SC2086
        {
        run "$b.s$si.wtlist" wtlist "$f" $s
        for m in ttsc tsc scpm sclr total; do
            run "$b.s$si.$m.analyze" analyze "$f" --method $m $s
            run "$b.s$si.$m.json" analyze "$f" --method $m --json $s
            run "$b.s$si.$m.csv" analyze "$f" --method $m --csv $s
            run "$b.s$si.$m.report" report "$f" --method $m $s
            run "$b.s$si.$m.preview" report "$f" --method $m --preview $s
        done
        for m in none ttsc tsc scpm sclr; do
            for k in main total individual distribution detailed; do
                run "$b.s$si.$m.$k.plot" plot "$f" --method $m --kind $k --animal 2 $s -o "$b.s$si.$m.$k.svg"
            done
        done
        }
    done
done
