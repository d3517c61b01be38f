#!/usr/bin/env bash
# Proves that the README's commands work on a machine that has never seen the
# project: a minimal Debian 12 root (debootstrap --variant=minbase), the
# checkout copied in, then, inside it with chroot:
#   1. scripts/run.sh --tour (setup.sh, configure, the build of the programs,
#      the sample service and the tour), timed step by step;
#   2. tunora-cli --directory sample list Jazz prints stations;
#   3. a Debian package built there and checked by lintian (no E: or W:);
#   4. in a second fresh root, apt-get install ./tunora_*.deb, then the same
#      tunora-cli command from /usr/bin.
# Any failure stops it with a non-zero status and says which step failed.
#
# Usage: scripts/fresh-check.sh [--cache DIR] [--keep] [--full]
#   --cache DIR  where the pristine root and apt's downloaded packages are
#                kept between runs (default: $FRESH_CHECK_CACHE, else
#                ~/.cache/tunora-fresh-check); a second run is quicker
#   --keep       leave the roots in DIR/work for a look afterwards
#   --full       also build, from clean and one straight after the other,
#                run.sh's configuration and every target (tests and
#                benchmarks too), and compare their times: wall clock, and
#                CPU seconds, which the machine's load hardly changes
# Needs root (it uses sudo otherwise) and Debian's archive; it installs debootstrap
# with apt-get when it is missing.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
args=("$@")
cache="${FRESH_CHECK_CACHE:-$HOME/.cache/tunora-fresh-check}"
keep=0
full=0
while [ $# -gt 0 ]; do
    case "$1" in
        --cache) [ $# -ge 2 ] || { echo "fresh-check: --cache needs a folder" >&2; exit 2; }
                 cache="$2"; shift ;;
        --keep) keep=1 ;;
        --full) full=1 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "fresh-check: unknown argument '$1' (try --help)" >&2; exit 2 ;;
    esac
    shift
done

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" --cache "$cache" "${args[@]}"
fi

mirror="${FRESH_CHECK_MIRROR:-http://deb.debian.org/debian}"
# Its real path, as the mount table writes it.
mkdir -p "$cache"
cache="$(cd "$cache" && pwd -P)"
pristine="$cache/bookworm-minbase.tar"
archives="$cache/archives"
work="$cache/work"
mkdir -p "$archives/partial"

fail() { echo "fresh-check: FAILED: $*" >&2; exit 1; }
step() { echo; echo "== $*"; }
now() { date +%s; }
start=$(now)
times=()
# CPU time (user and system, in clock ticks) of this shell's finished
# children and theirs: the fields after the command name, 14 and 15.
children_cpu() { sed 's/.*) //' "/proc/$$/stat" | awk '{ print $14 + $15 }'; }
ticks=$(getconf CLK_TCK)
timed() { # timed LABEL COMMAND...: runs it, keeps its times for the summary
    local label="$1" t0 c0 status=0; shift
    t0=$(now); c0=$(children_cpu)
    "$@" || status=$?
    wall=$(( $(now) - t0 )); cpu=$(( ($(children_cpu) - c0) / ticks ))
    times+=("$(printf '%-44s %4d s  (CPU %d s)' "$label" "$wall" "$cpu")")
    return "$status"
}

mounted=()
# What is mounted at or below folder $1, deepest first (mountinfo writes a
# space in a path as \040).
mounts_below() {
    D="${1// /\\040}" awk '$5 == ENVIRON["D"] || index($5, ENVIRON["D"] "/") == 1 {
        gsub(/\\040/, " ", $5); print $5 }' /proc/self/mountinfo | sort -r
}
# Removes a folder that may hold roots. What a killed run left mounted in it
# is unmounted first, so that rm never reaches the host's /dev or the
# package cache through a mount.
remove_tree() {
    local dir="$1" m
    [ -e "$dir" ] || return 0
    while IFS= read -r m; do
        umount -l "$m" 2>/dev/null || true
    done < <(mounts_below "$dir")
    [ -z "$(mounts_below "$dir")" ] || fail "something is still mounted under $dir; not removing it"
    rm -rf --one-file-system "$dir"
}
unmount_all() {
    local i
    for (( i = ${#mounted[@]} - 1; i >= 0; i-- )); do
        umount -l "${mounted[i]}" 2>/dev/null || true
    done
    mounted=()
}
cleanup() {
    unmount_all
    [ "$keep" -eq 1 ] || remove_tree "$work"
}
trap cleanup EXIT

if [ ! -s "$pristine" ]; then
    # The check's own tool, a Debian package like the rest: installed when missing.
    if ! command -v debootstrap >/dev/null; then
        # A machine that never ran apt-get update has no package lists yet.
        { apt-get install -y --no-install-recommends debootstrap >/dev/null ||
            { apt-get update -qq && apt-get install -y --no-install-recommends debootstrap >/dev/null; }; } ||
            fail "debootstrap could not be installed (apt-get install debootstrap)"
    fi
    step "Making a minimal Debian 12 root (once; kept in $pristine)"
    tmp="$cache/bootstrap"
    remove_tree "$tmp"
    timed "debootstrap --variant=minbase bookworm" \
        debootstrap --variant=minbase bookworm "$tmp" "$mirror" ||
        fail "debootstrap could not make the root (see above)"
    # What an installed Debian 12 has: updates and security updates.
    cat > "$tmp/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
    tar -C "$tmp" -cf "$pristine.part" .
    mv "$pristine.part" "$pristine"
    remove_tree "$tmp"
fi

# A fresh root from the pristine copy, with /proc, /dev, /sys and the shared
# apt package cache mounted, and the host's name resolution.
new_root() {
    local root="$1"
    remove_tree "$root"
    mkdir -p "$root"
    tar -C "$root" -xf "$pristine"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"; mounted+=("$root/proc")
    mount --rbind /dev "$root/dev"; mount --make-rslave "$root/dev"; mounted+=("$root/dev")
    mount -t sysfs sysfs "$root/sys"; mounted+=("$root/sys")
    mount -t tmpfs tmpfs "$root/tmp"; mounted+=("$root/tmp")
    mount --bind "$archives" "$root/var/cache/apt/archives"; mounted+=("$root/var/cache/apt/archives")
}
# Runs a shell command in the root as root, with a plain login environment.
in_root() {
    local root="$1"; shift
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "$*"
}

remove_tree "$work"
build_root="$work/build-root"
step "A fresh root for the README's run command: $build_root"
new_root "$build_root"
# The checkout as git knows it (tracked and new files), without build folders.
mkdir -p "$build_root/root/tunora"
(cd "$here" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$build_root/root/tunora" -xf -
[ -x "$build_root/root/tunora/scripts/run.sh" ] || fail "the checkout was not copied into the root"

step "scripts/run.sh --tour, as a newcomer runs it (no display: the tour)"
# Each line of its output after the seconds since it began, so that its
# steps can be timed from its own headings.
log="$work/run.log"
t0=$(now)
status=0
in_root "$build_root" "cd /root/tunora && scripts/run.sh --tour --screenshots /root/shots" 2>&1 |
    while IFS= read -r line; do printf '%5d %s\n' $(( $(date +%s) - t0 )) "$line"; done |
    tee "$log" || status=$?
[ "$status" -eq 0 ] || fail "scripts/run.sh failed in the fresh root (the last lines above name the step)"
at() { awk -v h="$1" 'index($0, h) { print $1; exit }' "$log"; }
setup_at=$(at "== Installing what is missing"); build_at=$(at "== Building in")
served_at=$(at "== Starting the sample directory")
times+=("$(printf '%-44s %4d s' "run.sh: installing what is missing" $(( build_at - setup_at )))")
times+=("$(printf '%-44s %4d s' "run.sh: the build" $(( served_at - build_at )))")
times+=("$(printf '%-44s %4d s' "run.sh: the whole command" $(( $(now) - t0 )))")
if [ "$full" -eq 1 ]; then
    # Both from clean, one straight after the other, so that the load other
    # work puts on the machine is alike for both. run.sh's own build folder,
    # cleaned, is its configuration exactly; neither time counts configuring.
    in_root "$build_root" "cd /root/tunora && cmake -S . -B build-all -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTUNORA_BUILD_TESTS=ON -DTUNORA_BUILD_BENCH=ON >/dev/null" || fail "every target could not be configured"
    in_root "$build_root" "cmake --build /root/tunora/build --target clean >/dev/null" ||
        fail "run.sh's build folder could not be cleaned"
    timed "run.sh's build again, from clean" \
        in_root "$build_root" "cmake --build /root/tunora/build -j \$(nproc)" ||
        fail "run.sh's build, from clean, failed"
    run_wall=$wall run_cpu=$cpu
    timed "the build of every target (tests, benchmarks)" \
        in_root "$build_root" "cmake --build /root/tunora/build-all -j \$(nproc)" ||
        fail "the build of every target failed"
    times+=("$(printf '%-44s %3d %% of the wall clock, %d %% of the CPU time' "run.sh's build beside every target's" \
        $(( 100 * run_wall / (wall > 0 ? wall : 1) )) $(( 100 * run_cpu / (cpu > 0 ? cpu : 1) )))")
fi

step "tunora-cli --directory sample list Jazz"
out="$(in_root "$build_root" "cd /root/tunora && build/src/cli/tunora-cli --directory sample list Jazz")" ||
    fail "tunora-cli --directory sample list Jazz failed"
rows=$(printf '%s\n' "$out" | grep -c $'\t' || true)
[ "$rows" -gt 0 ] || fail "tunora-cli --directory sample list Jazz printed no stations"
echo "$rows stations listed; the first: $(printf '%s\n' "$out" | head -n 1)"

step "The Debian package and lintian"
# From run.sh's build, as the README's Install section does it.
timed "the package (cpack)" in_root "$build_root" "cd /root/tunora/build && cpack -G DEB >/dev/null" ||
    fail "the Debian package could not be built"
deb="$(cd "$build_root/root/tunora/build" && ls tunora_*.deb | head -n 1)"
[ -n "$deb" ] || fail "cpack made no tunora_*.deb"
lint="$(in_root "$build_root" "lintian --tag-display-limit 0 /root/tunora/build/$deb" 2>&1)" || true
printf '%s\n' "$lint"
if printf '%s\n' "$lint" | grep -qE '^(E|W): '; then
    fail "lintian reports errors or warnings on $deb"
fi
echo "lintian: no errors, no warnings"

step "A second fresh root: apt-get install ./$deb"
install_root="$work/install-root"
new_root "$install_root"
cp "$build_root/root/tunora/build/$deb" "$install_root/root/"
timed "apt-get install ./$deb" in_root "$install_root" \
    "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./root/$deb >/dev/null" ||
    fail "apt-get install ./$deb failed in a fresh root"
out="$(in_root "$install_root" "cd /root && /usr/bin/tunora-cli --directory sample list Jazz")" ||
    fail "the installed tunora-cli --directory sample list Jazz failed"
rows=$(printf '%s\n' "$out" | grep -c $'\t' || true)
[ "$rows" -gt 0 ] || fail "the installed tunora-cli printed no stations"
echo "$rows stations listed from /usr/bin/tunora-cli"
for page in tunora tunora-cli tunora-sampledir; do
    [ -s "$install_root/usr/share/man/man1/$page.1.gz" ] || fail "the manual page $page(1) was not installed"
done

step "Passed in $(( $(now) - start )) s"
printf '  %s\n' "${times[@]}"
