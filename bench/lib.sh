# Shared by bench/startup, bench/footprint and bench/ui-latency (sourced, not run): the local
# service, accounts, a virtual display and a session bus with a keyring.
# Expects $root, $work and $name (the script's name for messages) to be set.

bench_fail() { echo "$name: $*" >&2; exit 1; }

# Starts the service from server/ with an in-memory database on 127.0.0.1:$1 (0 = any free port)
# and sets $service_pid and $url.
bench_start_service() {
    local port=${1:-0}
    command -v node >/dev/null || bench_fail "node is required to run the local service"
    node "$root/server/src/main.js" --host 127.0.0.1 --port "$port" --db :memory: >"$work/service.log" 2>&1 &
    service_pid=$!
    url=
    for _ in $(seq 100); do
        url=$(sed -n 's/^Brisko service listening on \(http:\/\/[^ ]*\).*/\1/p' "$work/service.log")
        [ -n "$url" ] && return 0
        kill -0 "$service_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/service.log" >&2
    bench_fail "the service did not start"
}

# The service address the app was built for (it reads no other); must be on this machine.
bench_built_service_url() {
    local built
    built=$(sed -n 's/^BRISKO_SERVICE_URL:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
    case $built in
        http://127.0.0.1:*|http://localhost:*) echo "$built" ;;
        *) bench_fail "the build points at $built; the benchmark starts the app only against a service on this machine" ;;
    esac
}

# Registers $1 (name, email $1@bench.test) with the password in $BRISKO_PASSWORD.
bench_register() { "$cli" --server "$url" --email "$1@bench.test" register "$1" >/dev/null; }
# Makes $1 and $2 friends.
bench_befriend() {
    "$cli" --server "$url" --email "$1@bench.test" request "$2" >/dev/null
    "$cli" --server "$url" --email "$2@bench.test" accept "$1" >/dev/null
}
# Signs $1 in over HTTP and writes the service's answer ({"token", "user"}) to $2.
bench_sign_in() {
    curl -sf -X POST -H 'Content-Type: application/json' \
        -d "{\"email\":\"$1@bench.test\",\"password\":\"$BRISKO_PASSWORD\"}" "$url/api/auth/login" >"$2" \
        || bench_fail "signing $1 in failed"
}
# The value of a top-level or user field of a sign-in answer: bench_json FILE 'user.id'.
bench_json() { node -e 'const o=JSON.parse(require("fs").readFileSync(process.argv[1]));let v=o;for(const k of process.argv[2].split("."))v=v[k];console.log(v)' "$1" "$2"; }

# Starts Xvfb on a free display and exports DISPLAY; sets $xvfb_pid.
bench_start_display() {
    command -v Xvfb >/dev/null || bench_fail "Xvfb is required"
    exec 9>"$work/display"
    Xvfb -displayfd 9 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 9>&-
    local display=
    for _ in $(seq 100); do
        display=$(head -n1 "$work/display" 2>/dev/null)
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || bench_fail "Xvfb did not start"
    export DISPLAY=:$display QT_QPA_PLATFORM=xcb
    # As a desktop session has it: Qt puts its runtime files there.
    mkdir -p -m 0700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
}

# Processor seconds (user and system) process $1 has used so far.
bench_cpu_seconds() {
    awk -v tick="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf("%.2f\n", ($12 + $13) / tick) }' "/proc/$1/stat"
}

# UDP datagrams received and dropped for want of socket buffer space, machine-wide, IPv4 and IPv6
# together ("IN DROPPED"). The peer connections on loopback use whichever family their
# candidates pair on, and a drop there is a lost SCTP packet the sender must resend.
bench_udp_counters() {
    awk '$1 == "Udp:" && $2 ~ /^[0-9]+$/ { received += $2; dropped += $6 }
         $1 == "Udp6InDatagrams" { received += $2 }
         $1 == "Udp6RcvbufErrors" { dropped += $2 }
         END { print received + 0, dropped + 0 }' /proc/net/snmp /proc/net/snmp6 2>/dev/null
}
# The drops since a mark taken with bench_udp_counters, as "COUNT (SHARE %)" of the datagrams.
bench_udp_drops_since() {
    awk -v now="$(bench_udp_counters)" -v mark="$1" 'BEGIN {
        split(now, n); split(mark, m); received = n[1] - m[1]; dropped = n[2] - m[2]
        printf("%d (%.2f %%)", dropped, received > 0 ? 100 * dropped / received : 0) }'
}

# Starts an unlocked Secret Service keyring on the session bus and sets $keyring_pid; the caller
# runs under dbus-run-session.
bench_start_keyring() {
    command -v gnome-keyring-daemon >/dev/null || bench_fail "gnome-keyring-daemon is required"
    # A home of its own, so that no real keyring of the user is ever opened.
    mkdir -p "$work/keyring-home"
    printf 'bench' | HOME=$work/keyring-home gnome-keyring-daemon --foreground --unlock --components=secrets \
        >"$work/keyring.log" 2>&1 &
    keyring_pid=$!
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && return 0
        sleep 0.1
    done
    bench_fail "the keyring did not start: $(cat "$work/keyring.log")"
}

# PSS and RSS of process $1 in kB: "pss rss".
bench_memory() {
    awk '/^Pss:/ { pss = $2 } /^Rss:/ { rss = $2 } END { print pss, rss }' "/proc/$1/smaps_rollup"
}

# Waits up to $3 seconds for a line matching $2 in file $1, while process $4 lives.
bench_wait_for() {
    local deadline=$((SECONDS + $3))
    while [ $SECONDS -lt $deadline ]; do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        [ -n "${4:-}" ] && ! kill -0 "$4" 2>/dev/null && return 1
        sleep 0.05
    done
    return 1
}

# Stops process $1 and its children and waits for it: a command that a background function or
# subshell runs (to time it, say) is that job's child, and would outlive it.
bench_stop() {
    [ -n "$1" ] || return 0
    local children
    children=$(cat /proc/"$1"/task/*/children 2>/dev/null || true)
    kill $children "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
}
