#!/usr/bin/env bash
# Puts the source of Debian's libcsv (the same version the native build links) into DIR, for the
# WebAssembly build, which cannot link the distribution's x86 library. apt-get fetches the source
# package from Debian's archive with a source list of its own, so the system's apt setup is left as
# it is. Does nothing when DIR already holds it.
set -euo pipefail
dir=${1:?usage: fetch-libcsv-source.sh DIR}
if [ -f "$dir/libcsv.c" ] && [ -f "$dir/csv.h" ]; then exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src http://deb.debian.org/debian $suite main" >"$work/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o Debug::NoLocking=1
          -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" -q update >/dev/null
version=$(dpkg-query -W -f='${source:Version}' libcsv-dev 2>/dev/null || true)
(cd "$work/src" && apt-get "${apt_opts[@]}" -q source --download-only "libcsv${version:+=$version}" >/dev/null)
orig=$(ls "$work"/src/libcsv_*.orig.tar.* | head -n 1)
mkdir -p "$dir"
tar -xf "$orig" -C "$work/src"
cp "$work"/src/libcsv-*/libcsv.c "$work"/src/libcsv-*/csv.h "$work"/src/libcsv-*/COPYING "$dir/"
