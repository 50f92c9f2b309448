#!/usr/bin/env bash
# Runs one command on a virtual X server of its own. The interface tests run in parallel, and on
# one shared display they would take the keyboard focus and the pointer from each other (an open
# popup menu closes when its process loses the focus); each test process gets its own server.
# Without Xvfb the command runs on whatever display is set.
set -u

if ! command -v Xvfb > /dev/null 2>&1; then
    exec "$@"
fi

# Display numbers from 1000 up, never the low ones: a program that finds no DISPLAY falls back to
# ":0" on its own (JUCE does), and a test's server there would catch it, then vanish under it.
# Parallel starts begin at different numbers; Xvfb refuses a number another server holds, and the
# next candidate is tried.
first_display=1000
display_range=4000

dir=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2> /dev/null
        wait "$server" 2> /dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Starts Xvfb on one number; succeeds once it accepts clients (it writes the number to fd 3 then).
start_server() {
    local candidate=$1
    : > "$dir/display"
    Xvfb ":$candidate" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$dir/display" 2> "$dir/log" &
    server=$!
    for _ in $(seq 1 1000); do
        grep -q '^[0-9][0-9]*$' "$dir/display" 2> /dev/null && return 0
        kill -0 "$server" 2> /dev/null || break
        sleep 0.01
    done
    kill "$server" 2> /dev/null
    wait "$server" 2> /dev/null
    server=
    return 1
}

number=
for attempt in $(seq 0 39); do
    candidate=$(( first_display + ($$ + attempt * 37) % display_range ))
    [ -e "/tmp/.X$candidate-lock" ] && continue
    if start_server "$candidate"; then
        number=$candidate
        break
    fi
done

if [ -z "$number" ]; then
    echo "own-display: Xvfb did not start" >&2
    cat "$dir/log" >&2 2> /dev/null
    exit 1
fi

DISPLAY=":$number" "$@"
