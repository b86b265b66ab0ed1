# The real game under a private Xvfb for the picture scripts, sourced by them: kabumi started in BUILD's run
# folder (which must hold NEEDED) without remembered settings, its window found, and both gone when the script
# ends; keys pressed and held with xdotool, a console line awaited, and shot NAME writing docs/screenshots/NAME.png.
# Usage: . scripts/game_shots.sh; start_game_shots NAME BUILD NEEDED
. "$(dirname "${BASH_SOURCE[0]}")/private_xvfb.sh"

start_game_shots() {
    local game_dir=$2/game
    out=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/docs/screenshots
    [ -x "$game_dir/kabumi" ] && [ -e "$game_dir/$3" ] ||
        { echo "build the game first (kabumi, its assets, maps and arenas in $2)"; exit 1; }
    mkdir -p "$out"
    private_xvfb "$1"
    export SDL_AUDIODRIVER=dummy
    # The pictures show the game as it starts without remembered settings.
    export XDG_CONFIG_HOME=$work/config
    game=
    trap '[ -n "$game" ] && kill "$game" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
    cd "$game_dir"
    ./kabumi >"$work/console.txt" 2>&1 &
    game=$!
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --name '^kabumi$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the game window did not appear"; cat "$work/console.txt"; exit 1; }
    xdotool mousemove 400 400
    sleep 1
}

press() { xdotool keydown "$1"; sleep "${2:-0.15}"; xdotool keyup "$1"; sleep 0.1; }
hold() { local seconds=$1; shift; for k in "$@"; do xdotool keydown "$k"; done; sleep "$seconds"
         for k in "$@"; do xdotool keyup "$k"; done; sleep 0.1; }
shot() { sleep 0.3; import -window "$window" "$out/$1.png"; echo "wrote $out/$1.png"; }
# Waits for a console line (a limit only stops a hung game).
await() { for _ in $(seq 1800); do grep -q "$1" "$work/console.txt" && return 0; sleep 0.1; done
          echo "no line \"$1\""; cat "$work/console.txt"; exit 1; }
