#!/usr/bin/env bash
# Uses the desktop application as a person would: starts the real clearance-gui on a virtual X
# display, goes from the start window to the main window, opens an example through the file
# browser, runs the Total Analysis from the Analysis menu, comes back, runs TTSC, opens every
# window of the Show menu but the individual plot, and leaves with Ctrl+Q; then starts it again as a file manager does, with the example named on the command line.
# Screenshots of each stage go to OUT_DIR; each is checked for what it must show.
#
# Usage: tests/e2e/run.sh [--update-docs] [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR  where clearance-gui was built (default: build)
#   OUT_DIR    screenshots and the program's output (default: BUILD_DIR/e2e)
#   --update-docs  also write docs/screenshot-main.png for the README
# Needs the Debian packages xvfb, xdotool and imagemagick.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
update_docs=0
if [ "${1:-}" = "--update-docs" ]; then
  update_docs=1
  shift
fi
build=$(cd "${1:-$repo/build}" && pwd)
out=${2:-$build/e2e}
gui=$build/clearance-gui
example=single_below_loq.zev

for tool in Xvfb xdotool import convert identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "e2e: $tool not found; install the Debian packages xvfb, xdotool and imagemagick" >&2
    exit 1
  fi
done
if [ ! -x "$gui" ]; then
  echo "e2e: $gui not found; build first (make build)" >&2
  exit 1
fi

mkdir -p "$out"
rm -f "$out"/*.png "$out"/clearance-gui.log
work=$(mktemp -d)
xvfb_pid=
gui_pid=
cleanup() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

step() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAIL: $*" >&2
  # The whole screen shows what was on it when the step failed (a message box, a menu left open).
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failure-screen.png" 2>/dev/null || true
  [ -s "$out/clearance-gui.log" ] && sed 's/^/clearance-gui: /' "$out/clearance-gui.log" >&2
  exit 1
}

# A display of our own; Xvfb writes the number it took into fd 5 once it accepts clients.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
display=$(head -n 1 "$work/display")
export DISPLAY=:$display
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Prints the id of the visible window whose title matches the pattern, waiting up to $2 seconds.
wait_window() {
  local pattern=$1 seconds=$2 id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$gui_pid" 2>/dev/null || fail "clearance-gui ended while waiting for '$pattern'"
    sleep 0.1
  done
  fail "no window '$pattern' after $seconds s"
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# Opens the menu-bar menu that is $2 places right of the first one, then types the keys after it.
# A menu opened by click has no item highlighted; one reached with Right has its first item
# highlighted.
menu() {
  local window=$1 right=$2
  shift 2
  click "$window" 15 9
  sleep 0.3
  for _ in $(seq "$right"); do xdotool key Right; done
  [ $# -gt 0 ] && xdotool key "$@"
  sleep 0.2
}

# Pixels that are clearly red: the data circles and curves of the plots are drawn in dark red.
red_pixels() { convert "$1" -fx "(r-g>0.25 && r-b>0.25)" -format "%[fx:round(mean*w*h)]" info:; }

shot() {
  local window=$1 name=$2
  sleep 0.5  # let the window finish painting
  import -window "$window" "$out/$name" || fail "screenshot $name"
  local colours
  colours=$(identify -format %k "$out/$name")
  [ "$colours" -gt 16 ] || fail "$name is nearly blank ($colours colours)"
  step "screenshot $name"
}

# Starts clearance-gui in directory $1 with the remaining arguments.
start_gui() {
  local dir=$1
  shift
  step "starting clearance-gui $*"
  (cd "$dir" && exec "$gui" "$@") >>"$out/clearance-gui.log" 2>&1 &
  gui_pid=$!
}

# Ctrl+Q in the window must end the program, and end it well.
quit_with_ctrl_q() {
  step "Ctrl+Q"
  xdotool mousemove --window "$1" 300 200 key ctrl+q
  for _ in $(seq 50); do
    kill -0 "$gui_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$gui_pid" 2>/dev/null; then
    fail "clearance-gui still running 5 s after Ctrl+Q"
  fi
  local status=0
  wait "$gui_pid" || status=$?
  gui_pid=
  [ "$status" -eq 0 ] || fail "clearance-gui ended with status $status"
}

# The file browser lists the current directory, so a directory holding only the example puts it
# first in the file list.
mkdir "$work/data" "$work/elsewhere"
cp "$repo/examples/$example" "$work/data/"
start_gui "$work/data"

start=$(wait_window '^ZEV start window$' 20)
shot "$start" start-window.png
[ "$(red_pixels "$out/start-window.png")" -gt 100 ] || fail "the start picture shows no plot"
click "$start" 25 10  # Continue, the first item of the menu bar
main=$(wait_window '^ZEV Results Window' 10)

step "File > open data file"
menu "$main" 0 Down Down Return
sleep 0.5
main=$(wait_window '^ZEV Results Window' 10)
shot "$main" main-window-browser.png
[ "$(red_pixels "$out/main-window-browser.png")" -eq 0 ] || fail "the plot area is not empty while browsing"

# The file list has the keyboard with its first file current (the example, the only file in the
# directory); Enter reads it, wherever the lists have been placed for the window's fonts.
xdotool key --window "$main" Return
sleep 1
shot "$main" main-window.png
[ "$(red_pixels "$out/main-window.png")" -gt 200 ] || fail "no data plotted after choosing $example in the browser"

step "Analysis > Total Analysis"
menu "$main" 4 Up Return  # from the first item up to the last
overview=$(wait_window '^Overview$' 90)
shot "$overview" overview.png

step "Return to the main window, then Analysis > TTSC"
click "$overview" 72 9  # Return, the second item of the overview's menu bar
main=$(wait_window '^ZEV Results Window' 10)
sleep 0.5
menu "$main" 4 Return  # the first item of the Analysis menu
sleep 2
shot "$main" main-window-ttsc.png
[ "$(red_pixels "$out/main-window-ttsc.png")" -gt "$(red_pixels "$out/main-window.png")" ] ||
  fail "no withdrawal-time curve in the plot after TTSC"

# The windows of the Show menu, each shot and left through its own return item. The Show menu is
# opened with Right, so its first item is highlighted and $1 Downs reach item $1 + 1. The return
# item is clicked at x = $4 of the menu bar or, where the bar begins with a menu, reached by Right
# $5 times from that menu.
visit() {
  local downs=$1 title=$2 name=$3 back_x=$4 back_right=${5:-0} keys=()
  for _ in $(seq "$downs"); do keys+=(Down); done
  step "Show > $title"
  menu "$main" 2 "${keys[@]}" Return
  local window
  window=$(wait_window "$title" 10)
  shot "$window" "$name"
  if [ "$back_right" -eq 0 ]; then
    click "$window" "$back_x" 9
  else
    menu "$window" "$back_right" Return
  fi
  main=$(wait_window '^ZEV Results Window' 10)
  sleep 0.5
}
visit 0 '^ZEV Report Form' report-preview.png 22
visit 1 '^Tabular representation' wt-list.png 60
visit 2 '^Distribution of Times to safe' distribution.png 22
visit 3 '^ZEV Data after Pre-processing' preprocessed.png 25
visit 5 '^ZEV Regression Results' regression.png 25
visit 6 '^ZEV Plot Window' total-plot.png 0 3

quit_with_ctrl_q "$main"

# As the launcher starts it for a double-clicked file: Continue goes straight to the data.
start_gui "$work/elsewhere" "$work/data/$example"
start=$(wait_window '^ZEV start window$' 20)
click "$start" 25 10
main=$(wait_window '^ZEV Results Window' 10)
shot "$main" main-window-from-argument.png
[ "$(red_pixels "$out/main-window-from-argument.png")" -gt 200 ] ||
  fail "no data plotted after Continue with $example named on the command line"
quit_with_ctrl_q "$main"

if [ "$update_docs" = 1 ]; then
  mkdir -p "$repo/docs"
  # A palette of 64 colours keeps the README picture small without visible loss on flat widgets.
  convert "$out/main-window-ttsc.png" -strip -colors 64 "PNG8:$repo/docs/screenshot-main.png"
  step "wrote docs/screenshot-main.png ($(stat -c %s "$repo/docs/screenshot-main.png") bytes)"
fi
step "passed; screenshots in $out"
