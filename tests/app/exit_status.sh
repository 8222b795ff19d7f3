#!/usr/bin/env bash
# Runs the real game binary once for one case and checks how it ends: with status 0 or the
# documented error code (1 content, 2 command line), never by a signal (status above 128).
# Usage: exit_status.sh <gridrig> <content-dir> <case>
set -uo pipefail
bin="$1"
content="$2"
case="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The cases are about how the program ends, not about its pictures: small frames keep the
# software rasteriser cheap (a 1920 x 1080 frame costs seconds under an emulator).
small=(--size 480x270)

fail() {
    echo "FAIL [$case]: $*" >&2
    echo "--- stderr ---" >&2
    tail -n 20 "$tmp/err" >&2 2>/dev/null
    exit 1
}

# expect <status> <command...>: runs the command with stdin from $tmp/in, output to $tmp/out|err.
expect() {
    local want="$1"
    shift
    "$@" <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
    local got=$?
    if ((got > 128)); then fail "ended by signal $((got - 128)): $*"; fi
    if ((got != want)); then fail "exit status $got, expected $want: $*"; fi
}

: >"$tmp/in"
case "$case" in
automation-quit)
    printf '%s\n' '{"cmd":"frames","n":3}' '{"cmd":"screenshot","path":"'"$tmp"'/auto.png"}' '{"cmd":"quit"}' >"$tmp/in"
    expect 0 "$bin" --headless --automation "${small[@]}" --data-dir "$tmp/data"
    [[ "$(tail -n 1 "$tmp/out")" == *'"quit":true'* ]] || fail "no quit reply: $(tail -n 1 "$tmp/out")"
    # The store was closed: its journal was folded back into the file.
    [[ ! -s "$tmp/data/prefs.db-wal" ]] || fail "store journal left behind"
    ;;
screenshot)
    expect 0 "$bin" --headless --frames 5 "${small[@]}" --screenshot "$tmp/shot.png" --data-dir "$tmp/data"
    [[ "$(head -c 4 "$tmp/shot.png" | od -An -c | tr -d ' ')" == *PNG* ]] || fail "no PNG written"
    # A tall phone with a notch on the left.
    expect 0 "$bin" --headless --frames 5 --size 2400x1080 --safe-area 96,0,0,0 --screenshot "$tmp/tall.png" --data-dir "$tmp/data"
    [[ "$(head -c 4 "$tmp/tall.png" | od -An -c | tr -d ' ')" == *PNG* ]] || fail "no PNG written at 2400x1080"
    ;;
window)
    expect 0 "$bin" --frames 5 "${small[@]}" --screenshot "$tmp/shot.png" --data-dir "$tmp/data"
    ;;
bad-command-line)
    expect 2 "$bin" --headless --frames 99999999999999999999 --data-dir "$tmp/data"
    expect 2 "$bin" --headless --frames 1 --data-dir ""
    expect 2 "$bin" --headless --level -3
    expect 2 "$bin" --no-such-flag
    expect 2 "$bin" --headless --frames 1 --size 10x10 --data-dir "$tmp/data"
    expect 2 "$bin" --headless --frames 1 --safe-area 96,0,0 --data-dir "$tmp/data"
    expect 2 "$bin" --headless --frames 1 --safe-area -1,0,0,0 --data-dir "$tmp/data"
    expect 2 "$bin" --headless --frames 1 --safe-area 96,0,0,0,5 --data-dir "$tmp/data"
    expect 2 "$bin" --headless --automation --announce-first-frame --data-dir "$tmp/data"
    expect 0 "$bin" --help
    ;;
damaged-store)
    mkdir -p "$tmp/data"
    head -c 8192 /dev/urandom >"$tmp/data/prefs.db"
    expect 0 "$bin" --headless --frames 5 "${small[@]}" --data-dir "$tmp/data"
    ls "$tmp/data"/prefs.db.damaged-* >/dev/null 2>&1 || fail "damaged store not moved aside"
    ;;
bad-content)
    # A template member of the wrong type: the scene is refused with a line naming file and member.
    cp -r "$content" "$tmp/content"
    printf '%s\n' '{"name":"Broken","children":[{"name":5}]}' >"$tmp/content/scenes/ui/Screens.json"
    expect 1 "$bin" --frames 5 --content-dir "$tmp/content" --data-dir "$tmp/data"
    grep -q 'scenes/ui/Screens.json: children\[0\].name must be a string' "$tmp/err" || fail "no line naming the member"
    printf '%s\n' '{"cmd":"quit"}' >"$tmp/in"
    expect 1 "$bin" --headless --automation --content-dir "$tmp/content" --data-dir "$tmp/data"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
