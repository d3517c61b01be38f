#!/bin/sh
# Runs one test program with a temporary folder of its own, so that a file a
# test (or the program under test) leaves behind fails that test, not another.
base="${TMPDIR:-/tmp}"
tmp=$(mktemp -d "$base/tunora-test-XXXXXX") || exit 1
# Others may pass through, as through /tmp itself (not list it): the
# permission tests open folder chains below it for another user.
chmod 0711 "$tmp"
# Qt makes its runtime folder under TMPDIR when the session gives none.
runtime=$(mktemp -d "$base/tunora-runtime-XXXXXX") || exit 1
TMPDIR="$tmp" XDG_RUNTIME_DIR="$runtime" "$@"
status=$?
left=$(cd "$tmp" && find . -mindepth 1 | head -n 20)
if [ -n "$left" ]; then
    echo "FAIL: temporary files left behind in $tmp:"
    echo "$left"
    [ "$status" -eq 0 ] && status=1
fi
rm -rf "$tmp" "$runtime"
exit "$status"
