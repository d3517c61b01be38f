#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled sample directory on a
# free loopback port and runs Tunora against it.
#
# With a display: opens Tunora's window; the script ends when Tunora ends.
# Without one (a server, CI): runs a scripted tour of the window under Xvfb,
# with openbox as the window manager (front page, a genre, a search, a song
# search, a station played with null audio, a 20-second recording, My
# stations, Record Later, Preferences, a station that drops and comes back),
# and saves screenshots of the windows.
#
# Usage: scripts/run.sh [--directory KIND] [--tour] [--screenshots DIR]
#   --directory KIND   which of the sample's directories to browse: classic
#                      (its classic pages, the default), radio-browser (its
#                      Radio Browser API) or icecast (its yp.xml)
#   --tour             run the tour even when a display is available
#   --screenshots DIR  where the tour saves its screenshots (default: ./screenshots)
# BUILD_DIR (default: build) and BUILD_TYPE are passed on to the build.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
shots="$PWD/screenshots"
tour=0
kind=classic
while [ $# -gt 0 ]; do
    case "$1" in
        --tour) tour=1 ;;
        --directory)
            [ $# -ge 2 ] || { echo "run.sh: --directory needs classic, radio-browser or icecast" >&2; exit 2; }
            case "$2" in
                classic|radio-browser|icecast) kind="$2" ;;
                *) echo "run.sh: --directory takes classic, radio-browser or icecast, not '$2'" >&2; exit 2 ;;
            esac
            shift ;;
        --screenshots)
            [ $# -ge 2 ] || { echo "run.sh: --screenshots needs a folder" >&2; exit 2; }
            shots="$2"; shift ;;
        -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "run.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
    esac
    shift
done
case "$shots" in /*) ;; *) shots="$PWD/$shots" ;; esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    tour=1
fi

cd "$here"
build="${BUILD_DIR:-build}"

# Everything this script starts, ended in reverse order on the way out.
pids=()
names=()
work="$(mktemp -d "${TMPDIR:-/tmp}/tunora-run.XXXXXX")"
cleanup() {
    local i pid
    for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do
        pid="${pids[i]}"
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            # Give it a few seconds to stop its own children, then insist.
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            if kill -0 "$pid" 2>/dev/null; then
                echo "run.sh: ${names[i]} (pid $pid) did not stop; killing it" >&2
                kill -KILL "$pid" 2>/dev/null || true
            fi
            wait "$pid" 2>/dev/null || true
            echo "Stopped ${names[i]} (pid $pid)."
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started() { pids+=("$1"); names+=("$2"); }

# Waits up to $2 tenths of a second for file $1 to hold a complete first line.
wait_for_line() {
    local file="$1" tenths="$2" pid="$3"
    for _ in $(seq "$tenths"); do
        if [ -s "$file" ] && [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ]; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

echo "== Installing what is missing"
scripts/setup.sh
echo "== Building in $build"
# Only what this script runs: the programs, the sample service and the tour.
# The tests, benchmarks and fuzzers are test.sh's.
scripts/build.sh "$build" -DTUNORA_BUILD_TESTS=OFF -DTUNORA_BUILD_BENCH=OFF -DTUNORA_BUILD_FUZZ=OFF

echo "== Starting the sample directory"
"$build/sampledir/tunora-sampledir" --port 0 > "$work/sampledir.out" 2> "$work/sampledir.err" &
started $! "tunora-sampledir"
if ! wait_for_line "$work/sampledir.out" 100 "${pids[-1]}"; then
    echo "run.sh: the sample directory did not start:" >&2
    cat "$work/sampledir.err" >&2
    exit 1
fi
directory="$(head -n 1 "$work/sampledir.out")"
case "$directory" in
    http://127.0.0.1:*) ;;
    *) echo "run.sh: the sample directory gave an unexpected address: $directory" >&2; exit 1 ;;
esac
echo "The sample directory serves $directory (pid ${pids[-1]})."
# Every directory kind, all answered by the sample service: the one browsed,
# those of the Directory menu and the Icecast directory the song search reads.
export TUNORA_RADIO_BROWSER_SERVERS="$directory" TUNORA_ICECAST_DIRECTORY_URL="$directory/yp.xml"
case "$kind" in
    classic) export TUNORA_DIRECTORY="$directory" ;;
    radio-browser) export TUNORA_DIRECTORY=radio-browser ;;
    icecast) export TUNORA_DIRECTORY=icecast ;;
esac

if [ "$tour" -eq 0 ]; then
    echo "== Starting Tunora on it; the script ends when you quit Tunora"
    "$build/src/app/tunora" &
    started $! "tunora"
    status=0
    wait "${pids[-1]}" || status=$?
    echo "Tunora ended with status $status."
    exit "$status"
fi

echo "== Starting a virtual display (Xvfb)"
# -displayfd: the server picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
started $! "Xvfb"
if ! wait_for_line "$work/display" 100 "${pids[-1]}"; then
    echo "run.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
display=":$(head -n 1 "$work/display")"
echo "Xvfb runs display $display (pid ${pids[-1]})."

echo "== Starting a window manager (openbox)"
# The tour's windows framed and placed as on a desktop. Openbox runs its
# --startup command once it manages the screen.
DISPLAY="$display" openbox --sm-disable --startup "sh -c 'echo managing > $work/openbox'" \
    > "$work/openbox.log" 2>&1 &
started $! "openbox"
if ! wait_for_line "$work/openbox" 100 "${pids[-1]}"; then
    echo "run.sh: openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi
echo "openbox manages display $display (pid ${pids[-1]})."

echo "== Touring Tunora (screenshots go to $shots)"
mkdir -p "$shots"
DISPLAY="$display" QT_QPA_PLATFORM=xcb TUNORA_MPLAYER_AO=null \
    "$build/demo/tunora-tour" --screenshots "$shots" &
started $! "tunora-tour"
status=0
wait "${pids[-1]}" || status=$?
if [ "$status" -eq 0 ]; then
    echo "== The tour passed. Screenshots:"
    for f in main-window song-search recorder-window donation-window my-stations \
             record-later preferences reconnecting screen-recording screen-preferences; do
        echo "   $shots/$f.png"
    done
else
    echo "== The tour failed (status $status); see the message above." >&2
fi
exit "$status"
