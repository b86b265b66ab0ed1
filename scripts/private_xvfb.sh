# A private Xvfb for the measuring scripts, sourced by them: a scratch folder in $work, DISPLAY set, and
# both gone when the script ends. Usage: . scripts/private_xvfb.sh; private_xvfb NAME
private_xvfb() {
    work=$(mktemp -d "/tmp/kabumi-$1.XXXXXX")
    exec 3>"$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
    for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
    [ -s "$work/displayfd" ] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=:$(head -n1 "$work/displayfd")
}
