#!/usr/bin/env bash
# Runs one command on a virtual X server of its own. The interface tests run in parallel, and on
# one shared display they would take the keyboard focus and the pointer from each other (an open
# popup menu closes when its process loses the focus); each test process gets its own server.
# Without Xvfb the command runs on whatever display is set.
set -u

if ! command -v Xvfb > /dev/null 2>&1; then
    exec "$@"
fi

dir=$(mktemp -d)
# -displayfd picks a free display number itself and writes it once the server accepts clients,
# so parallel starts never race for one number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$dir/display" 2> "$dir/log" &
server=$!
cleanup() { kill "$server" 2> /dev/null; wait "$server" 2> /dev/null; rm -rf "$dir"; }
trap cleanup EXIT
trap 'exit 143' TERM INT

for _ in $(seq 1 1000); do
    grep -q '^[0-9][0-9]*$' "$dir/display" 2> /dev/null && break
    kill -0 "$server" 2> /dev/null || break
    sleep 0.01
done
number=$(head -n 1 "$dir/display" 2> /dev/null)
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "own-display: Xvfb did not start" >&2
    cat "$dir/log" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
