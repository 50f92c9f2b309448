#!/usr/bin/env bash
# Checks against display :0 inside a private namespace (a /tmp and a network of its own), where
# :0 is free whatever runs on the machine, and a server started there meets no other program.
#
#   with-private-display-zero.sh own-display SCRIPT
#       SCRIPT (tools/scripts/own-display.sh) must give its command a display other than :0.
#   with-private-display-zero.sh unset-display COMMAND...
#       COMMAND runs with DISPLAY unset while a server is up on :0; the server goes away once
#       COMMAND has printed its first line. A program that guessed ":0" (as JUCE does when DISPLAY
#       is unset) is connected to that server by then and dies with it. COMMAND's output and exit
#       status are passed on.
#
# Exits 77 (skipped) where no private namespace can be made or Xvfb is missing.
set -u
skip=77

if [ "${KLANGMOR_PRIVATE_DISPLAY_ZERO:-}" != inside ]; then
    command -v Xvfb > /dev/null 2>&1 || { echo "no Xvfb"; exit $skip; }
    unshare -rmn true 2> /dev/null || { echo "no private namespace can be made here (unshare -rmn)"; exit $skip; }
    # The namespace hides the machine's /tmp behind an empty one.
    for arg in "$0" "$@" "$PWD"; do
        if [ -e "$arg" ]; then
            case "$(realpath "$arg")/" in
                /tmp/*) echo "$arg lies below /tmp, which the namespace replaces"; exit $skip ;;
            esac
        fi
    done
    KLANGMOR_PRIVATE_DISPLAY_ZERO=inside exec unshare -rmn "$0" "$@"
fi

mount -t tmpfs private-tmp /tmp || exit $skip
export XDG_DATA_HOME=/tmp/data
mode=$1
shift

case "$mode" in
own-display)
    shown=$("$1" sh -c 'echo "$DISPLAY"')
    echo "own-display gave ${shown:-nothing}"
    [ -n "$shown" ] && [ "$shown" != ":0" ]
    ;;
unset-display)
    Xvfb :0 -nolisten tcp -screen 0 640x480x24 2> /dev/null &
    server=$!
    for _ in $(seq 1 1000); do
        [ -S /tmp/.X11-unix/X0 ] && break
        kill -0 "$server" 2> /dev/null || { echo "Xvfb did not start on :0"; exit 1; }
        sleep 0.01
    done

    output=/tmp/output
    # Line by line, so the first line shows as soon as it is written. stdbuf preloads its library
    # ahead of everything, which a sanitizer build's runtime would otherwise refuse.
    env -u DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" stdbuf -oL "$@" > "$output" 2>&1 &
    command=$!
    while kill -0 "$command" 2> /dev/null && ! [ -s "$output" ]; do
        sleep 0.01
    done
    kill "$server" 2> /dev/null
    wait "$server" 2> /dev/null

    wait "$command"
    status=$?
    cat "$output"
    echo "exit status $status"
    exit "$status"
    ;;
*)
    echo "unknown check: $mode"
    exit 2
    ;;
esac
