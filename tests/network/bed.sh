# A closed world of Linux network namespaces that stands in for the internet, for brisko-cli
# transfers between two homes (sourced by tests/network/run-case and bench/network, not run).
#
#   public side 203.0.113.0/24, one bridge:
#     .1   the sink: the rest of the internet, where anything addressed elsewhere (the peers' private
#          addresses above all) vanishes without an answer
#     .2   the service (Node), port 3001
#     .3   coturn: STUN and TURN on 3478/udp, relays from the same address
#     .1N  the router of home N (N = 1, 2, ...)
#   home N: 10.N.0.0/24 behind its router's NAT; client K of the home at 10.N.0.(10+K)
#
# Nothing in the bed has a link or a route to the machine's own network. Every namespace, process
# and file of a run goes when the sourcing script exits (bed_down, from the EXIT trap).
#
# The sourcing script sets $bed_name (for messages) and calls bed_init with the path of brisko-cli
# and the repository root. Tools: ip, nft, turnserver (coturn), node (scripts/install-deps installs
# them) and the bed's own delay line, brisko-tapline, built with the tests: $BRISKO_TAPLINE names it,
# or it is taken from the build tree of brisko-cli.

BED_SINK_IP=203.0.113.1
BED_SERVICE_IP=203.0.113.2
BED_RELAY_IP=203.0.113.3
BED_SERVICE_URL=http://$BED_SERVICE_IP:3001
BED_STUN=stun:$BED_RELAY_IP:3478
BED_TURN_URL="turn:$BED_RELAY_IP:3478?transport=udp"
BED_REALM=brisko.test
# Namespaces of a run are named $BED_BASE<pid of the run>-<role>; a run that was killed without
# its traps leaves them behind, and the next run clears them by that pid.
BED_BASE=brisko-bed-

bed_note() { echo "${bed_name:-bed}: $*" >&2; }
bed_fail() { echo "${bed_name:-bed}: FAIL: $*" >&2; exit 1; }
# CTest reads exit status 77 as a skipped test (SKIP_RETURN_CODE).
bed_skip() { echo "${bed_name:-bed}: SKIPPED: $*"; exit 77; }

# bed_init CLI ROOT: checks that namespaces can be made here, sets up the run's work folder and the
# traps that take the world down again.
bed_init() {
    BED_CLI=$1
    BED_ROOT=$2
    [ "$(id -u)" = 0 ] || bed_skip "network namespaces need root"
    command -v ip >/dev/null || bed_skip "no ip (iproute2) to make network namespaces"
    ip netns list >/dev/null 2>&1 || bed_skip "ip netns does not work here"
    local tool
    for tool in nft turnserver node sha256sum; do
        command -v "$tool" >/dev/null || bed_fail "$tool is missing (scripts/install-deps installs it)"
    done
    [ -x "$BED_CLI" ] || bed_fail "no brisko-cli at $BED_CLI"
    local tapline=${BRISKO_TAPLINE:-$(dirname "$BED_CLI")/../../tests/network/brisko-tapline}
    [ -x "$tapline" ] || bed_fail "no brisko-tapline at $tapline (cmake --build BUILD_DIR --target brisko-tapline)"

    BED_PREFIX=$BED_BASE$$-
    BED_NAMESPACES=()
    BED_WATCHDOG=
    BED_WORK=$(mktemp -d "${TMPDIR:-/tmp}/brisko-bed.XXXXXX")
    BED_PASSWORD="bed-password-$$-$RANDOM"
    BED_SECRET="bed-turn-secret-$$-$RANDOM$RANDOM"
    declare -gA BED_CLIENT_HOME=() BED_CLIENT_HOST=() BED_HOME_INDEX=() BED_HOST_COUNT=() BED_TOKEN=() BED_LINE=()
    # A build running meanwhile may replace the binary; every line of the run is this copy.
    BED_TAPLINE=$BED_WORK/brisko-tapline
    cp "$tapline" "$BED_TAPLINE"
    trap bed_down EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    bed_sweep

    # A namespace that cannot be made is this machine's limit (a container without the rights),
    # not a fault of the bed.
    local error
    if ! error=$(ip netns add "${BED_PREFIX}probe" 2>&1); then
        bed_skip "cannot create a network namespace: $error"
    fi
    ip netns del "${BED_PREFIX}probe"
}

# bed_deadline SECONDS: ends the run (through its traps, so the world is taken down) if it is still
# going then; CTest's own time-out would kill it without them.
bed_deadline() {
    local run=$$
    (
        trap 'kill $sleeper 2>/dev/null; exit 0' TERM
        sleep "$1" &
        sleeper=$!
        wait $sleeper && { echo "${bed_name:-bed}: FAIL: still running after $1 s" >&2; kill -TERM $run; }
    ) &
    BED_WATCHDOG=$!
}

# Namespaces left by runs that are gone (killed with SIGKILL, say).
bed_sweep() {
    local ns pid
    for ns in $(ip netns list 2>/dev/null | awk '{ print $1 }'); do
        case $ns in "$BED_BASE"*) ;; *) continue ;; esac
        pid=${ns#"$BED_BASE"}
        pid=${pid%%-*}
        [[ $pid =~ ^[0-9]+$ ]] || continue
        [ -d "/proc/$pid" ] && continue
        bed_kill_namespaces "$ns"
    done
}

# bed_kill_namespaces NS...: ends every process in the namespaces (politely, then not), then
# the namespaces themselves.
bed_kill_namespaces() {
    local ns pids=() _
    for ns in "$@"; do
        pids+=($(ip netns pids "$ns" 2>/dev/null))
    done
    if [ ${#pids[@]} -gt 0 ]; then
        kill "${pids[@]}" 2>/dev/null
        # An interrupted brisko-cli tells its peer, and the service waits for its connections to
        # close; neither need be waited for long in a world that is going.
        for _ in $(seq 20); do
            bed_any_alive "${pids[@]}" || break
            sleep 0.1
        done
        bed_any_alive "${pids[@]}" && kill -KILL "${pids[@]}" 2>/dev/null
    fi
    for ns in "$@"; do
        ip netns del "$ns" 2>/dev/null || true
    done
}

# bed_any_alive PID...: whether any of them still runs (a zombie waiting for its parent does not).
bed_any_alive() {
    local pid state
    for pid in "$@"; do
        state=$(sed -n 's/^[0-9]* (.*) \([A-Z]\) .*/\1/p' "/proc/$pid/stat" 2>/dev/null)
        [ -n "$state" ] && [ "$state" != Z ] && return 0
    done
    return 1
}

bed_down() {
    local status=$?
    # Everything here is tried, whatever fails before it.
    set +e
    trap - EXIT INT TERM
    if [ -n "${BED_WATCHDOG:-}" ]; then
        kill "$BED_WATCHDOG" 2>/dev/null
        wait "$BED_WATCHDOG" 2>/dev/null
    fi
    if [ "$status" != 0 ] && [ "$status" != 77 ] && [ -n "${BED_WORK:-}" ] && [ -d "$BED_WORK" ]; then
        bed_show_logs
    fi
    bed_kill_namespaces "${BED_NAMESPACES[@]}"
    # What is left are the script's own children outside the bed, such as a bed_sleep.
    local jobs
    jobs=$(jobs -p)
    [ -n "$jobs" ] && kill $jobs 2>/dev/null
    wait 2>/dev/null
    if [ -n "${BED_WORK:-}" ]; then
        if [ "${BED_KEEP:-0}" = 1 ]; then bed_note "work folder kept: $BED_WORK"; else rm -rf "$BED_WORK"; fi
    fi
    exit "$status"
}

# The end of every log of the run, for a failure's report; brisko-cli's progress events left out.
bed_show_logs() {
    local log
    for log in "$BED_WORK"/*.log "$BED_WORK"/*.out "$BED_WORK"/*.err; do
        [ -s "$log" ] || continue
        echo "----- ${log#"$BED_WORK"/}" >&2
        grep -v '"event":"progress"' "$log" | tail -n 30 >&2
    done
}

# bed_sleep SECONDS: a sleep that a signal cuts short, so that the traps run at once.
bed_sleep() {
    sleep "$1" &
    wait $!
}

# bed_in ROLE COMMAND...: runs COMMAND inside the namespace of ROLE.
bed_in() {
    local role=$1
    shift
    ip netns exec "$BED_PREFIX$role" "$@"
}

# bed_namespace ROLE: a namespace of the run, with loopback up and IPv6 off (the bed is IPv4 only,
# so that no link-local path can bypass the NAT).
bed_namespace() {
    local ns=$BED_PREFIX$1
    ip netns add "$ns" || bed_fail "cannot create the namespace $ns"
    BED_NAMESPACES+=("$ns")
    ip -n "$ns" link set lo up
    ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
}

# bed_bridge ROLE NAME MAC: a bridge with a fixed address (a bridge otherwise takes the lowest of
# its ports', which changes as ports come, and the neighbours' ARP entries go stale). Bridged
# frames must not pass through the namespace's netfilter: conntrack would give them a null NAT
# binding that later breaks the router's own mappings.
bed_bridge() {
    ip -n "$BED_PREFIX$1" link add "$2" address "$3" type bridge
    bed_in "$1" sh -c 'for f in /proc/sys/net/bridge/bridge-nf-call-*; do [ -e "$f" ] && echo 0 >"$f"; done; true'
    ip -n "$BED_PREFIX$1" link set "$2" up
}

# The public side: the sink, the service's and the relay's addresses on one bridge.
bed_public_up() {
    bed_namespace public
    bed_bridge public br0 02:b0:00:00:00:01
    ip -n "${BED_PREFIX}public" addr add "$BED_SERVICE_IP/24" dev br0
    ip -n "${BED_PREFIX}public" addr add "$BED_RELAY_IP/24" dev br0

    # The rest of the internet answers nothing: without a route there, coturn's relay to a
    # private host candidate fails at once and coturn drops the whole allocation.
    bed_namespace sink
    ip -n "${BED_PREFIX}public" link add sink type veth peer name eth0 netns "${BED_PREFIX}sink"
    ip -n "${BED_PREFIX}public" link set sink master br0 up
    ip -n "${BED_PREFIX}sink" addr add "$BED_SINK_IP/24" dev eth0
    ip -n "${BED_PREFIX}sink" link set eth0 up
    bed_in sink nft -f - <<'EOF' || bed_fail "nft refused the sink's rules"
table ip sink {
    chain prerouting {
        type filter hook prerouting priority raw; policy drop;
    }
}
EOF
    ip -n "${BED_PREFIX}public" route add default via "$BED_SINK_IP"
}

# bed_home_add HOME INDEX NAT: a home network 10.INDEX.0.0/24 behind a router at 203.0.113.(10+INDEX).
# NAT "easy" maps each inside address and port to one outside port whatever the destination
# (endpoint-independent, so a STUN answer tells the peer where to reach it); "symmetric" picks
# a new random outside port for every destination, so only a relay gets through.
bed_home_add() {
    local home=$1 index=$2 nat=$3 masquerade
    case $nat in
        easy) masquerade=masquerade ;;
        symmetric) masquerade="masquerade random,fully-random" ;;
        *) bed_fail "unknown NAT kind $nat" ;;
    esac
    local router=router-$home wan=203.0.113.$((10 + index))
    BED_HOME_INDEX[$home]=$index
    BED_HOST_COUNT[$home]=0
    bed_namespace "$router"
    bed_plug public br0 "$router" wan "$wan/24" "$BED_SINK_IP"
    # Another home's private address is nowhere to be found from here, and the router says so: with
    # the checks to a peer's host candidates answered by ICMP, ICE gives up on a pair that has no
    # path within about 20 s; where they vanish, it takes over two minutes.
    ip -n "$BED_PREFIX$router" route add unreachable 10.0.0.0/8
    bed_bridge "$router" lan "$(printf '02:b0:00:00:%02x:01' "$index")"
    ip -n "$BED_PREFIX$router" addr add "10.$index.0.1/24" dev lan
    bed_in "$router" sysctl -qw net.ipv4.ip_forward=1

    # As a home router: nothing comes in from outside unless it answers what went out. Without
    # that, an early check from the peer leaves a conntrack entry on the port the client's own
    # mapping wants, and the easy NAT behaves as a symmetric one. The counters tell which way the
    # bytes went: to the relay, or straight to the other home.
    bed_in "$router" nft -f - <<EOF || bed_fail "nft refused the rules of $router"
table ip bed {
    counter to_relay { }
    counter to_peer { }
    counter to_wan { }
    chain loss { }
    chain outage { }
    chain forward {
        type filter hook forward priority filter; policy accept;
        jump outage
        jump loss
        oifname "wan" counter name to_wan
        oifname "wan" ip daddr $BED_RELAY_IP counter name to_relay
        oifname "wan" ip daddr != { $BED_SERVICE_IP, $BED_RELAY_IP } counter name to_peer
        iifname "wan" ct state established,related accept
        iifname "wan" drop
    }
    chain input {
        type filter hook input priority filter; policy accept;
        iifname "wan" ct state established,related accept
        iifname "wan" drop
    }
    chain postrouting {
        type nat hook postrouting priority srcnat; policy accept;
        oifname "wan" $masquerade
    }
}
EOF
}

# bed_plug UPPER BRIDGE LOWER IFACE ADDRESS GATEWAY: LOWER's cable into BRIDGE of UPPER: a veth named
# LOWER on UPPER's side, IFACE with ADDRESS (CIDR) on LOWER's, and LOWER's default route via GATEWAY.
bed_plug() {
    ip -n "$BED_PREFIX$1" link add "$3" type veth peer name "$4" netns "$BED_PREFIX$3"
    ip -n "$BED_PREFIX$1" link set "$3" master "$2" up
    ip -n "$BED_PREFIX$3" addr add "$5" dev "$4"
    ip -n "$BED_PREFIX$3" link set "$4" up
    ip -n "$BED_PREFIX$3" route add default via "$6"
}

# bed_client_add CLIENT HOME: a computer in HOME on which CLIENT (also its account's name) runs
# brisko-cli, with a data, config and cache home of its own: processes of one OS user otherwise
# share the CLI's index files.
bed_client_add() {
    local client=$1 home=$2
    local index=${BED_HOME_INDEX[$home]} router=router-$home
    local host=$((${BED_HOST_COUNT[$home]} + 1))
    BED_HOST_COUNT[$home]=$host
    BED_CLIENT_HOME[$client]=$home
    BED_CLIENT_HOST[$client]=$host
    bed_namespace "$client"
    bed_plug "$router" lan "$client" eth0 "10.$index.0.$((10 + host))/24" "10.$index.0.1"
    mkdir -p "$BED_WORK/$client"/{data,config,cache,home}
}

# bed_shape CLIENT DELAY_MS [JITTER_MS [MBIT]]: delays every frame on CLIENT's link by DELAY_MS
# (each way, so the link adds 2 x DELAY_MS to a round trip) and up to JITTER_MS more at random (a frame
# never overtakes another), and limits it to MBIT Mbit/s each way (0: no limit) behind a queue of 1000
# frames, as an interface's. Called again, it replaces the setting. The client's port moves to a bridge
# of its own, and brisko-tapline carries the frames between a tap on it and one on the home's bridge;
# its counters (drops at the queue above all) go to line-CLIENT.log when it ends.
# The line is the project's own because none at hand behaves like a real one here. The kernel has no
# netem. vde2's wirefilter, fed by a VDE hub, gets its frames over a unix datagram socket that holds
# about 200 KB: a fast sender's burst of a few hundred packets overflowed it and 1-2 % of them were
# lost, where a real line's queue of 1000 would have held them; its plugs joined by pipes instead
# deadlock once both ways fill.
bed_shape() {
    local client=$1 delay=$2 jitter=${3:-0} mbit=${4:-0}
    local router=router-${BED_CLIENT_HOME[$client]}
    local rns=$BED_PREFIX$router log=$BED_WORK/line-$client.log
    [ -c /dev/net/tun ] || bed_fail "shaping a link needs /dev/net/tun"
    if [ -z "${BED_LINE[$client]:-}" ]; then
        ip -n "$rns" link set "$client" nomaster
        bed_bridge "$router" "f-$client" \
            "$(printf '02:b0:00:01:%02x:%02x' "${BED_HOME_INDEX[${BED_CLIENT_HOME[$client]}]}" "${BED_CLIENT_HOST[$client]}")"
        ip -n "$rns" link set "$client" master "f-$client"
    else
        # The old line goes first, and its taps with it: the new one makes them again.
        kill "${BED_LINE[$client]}" 2>/dev/null || true
        wait "${BED_LINE[$client]}" 2>/dev/null || true
        local _ gone=0
        for _ in $(seq 50); do
            ip -n "$rns" link show "ha-$client" >/dev/null 2>&1 || ip -n "$rns" link show "hb-$client" >/dev/null 2>&1 \
                || { gone=1; break; }
            sleep 0.1
        done
        [ $gone = 1 ] || bed_fail "the old line of $client kept its taps"
    fi
    local args=(--delay "$delay" --jitter "$jitter")
    [ "$mbit" != 0 ] && args+=(--mbit "$mbit")
    echo "--- brisko-tapline ${args[*]}" >>"$log"
    # Not through bed_in: a function in the background is a subshell of its own, and its pid not the line's.
    ip netns exec "$rns" "$BED_TAPLINE" "${args[@]}" "ha-$client" "hb-$client" </dev/null >>"$log" 2>&1 &
    BED_LINE[$client]=$!
    { bed_wait_link "$rns" "ha-$client" && bed_wait_link "$rns" "hb-$client" && kill -0 "${BED_LINE[$client]}"; } \
        || bed_fail "brisko-tapline made no taps for $client: $(tail -n 2 "$log")"
    ip -n "$rns" link set "ha-$client" master "f-$client" up
    ip -n "$rns" link set "hb-$client" master lan up
}

# bed_line_drops CLIENT: the frames CLIENT's line has dropped so far, both ways, for whatever reason
# (its counters, asked for with SIGUSR1, say which; they land in line-CLIENT.log).
bed_line_drops() {
    local log=$BED_WORK/line-$1.log before _
    before=$(wc -l <"$log")
    kill -USR1 "${BED_LINE[$1]}" || bed_fail "the line of $1 is gone"
    for _ in $(seq 100); do
        [ "$(wc -l <"$log")" -ge $((before + 2)) ] && break
        sleep 0.05
    done
    tail -n +$((before + 1)) "$log" | awk '/^brisko-tapline: .* carried=/ { ways++
            for (i = 1; i <= NF; i++) if ($i ~ /^[a-z]+_drops=/) { split($i, kv, "="); n += kv[2] } }
        END { if (ways != 2) exit 1; print n + 0 }' || bed_fail "the line of $1 did not tell its counters"
}

bed_wait_link() {
    local _
    for _ in $(seq 100); do
        ip -n "$1" link show "$2" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

# bed_loss HOME PERCENT: drops PERCENT % of the packets the router of HOME forwards, both ways.
bed_loss() {
    bed_in "router-$1" nft flush chain ip bed loss
    [ "$2" = 0 ] || bed_in "router-$1" nft add rule ip bed loss numgen random mod 100 '<' "$2" drop
}

# bed_outage_begin HOME / bed_outage_end HOME: HOME's line goes dead, both ways, and comes back.
bed_outage_begin() { bed_in "router-$1" nft add rule ip bed outage drop; }
bed_outage_end() { bed_in "router-$1" nft flush chain ip bed outage; }

# bed_counter HOME NAME: bytes the router of HOME forwarded out through its counter NAME
# (to_wan, to_relay, to_peer).
bed_counter() {
    bed_in "router-$1" nft list counter ip bed "$2" | sed -n 's/.*bytes \([0-9]*\).*/\1/p'
}

# coturn on the relay's address: STUN for everyone, TURN with credentials derived from the secret
# it shares with the service.
bed_relay_up() {
    bed_in public turnserver -n --listening-ip "$BED_RELAY_IP" --relay-ip "$BED_RELAY_IP" \
        --realm "$BED_REALM" --use-auth-secret --static-auth-secret "$BED_SECRET" \
        --no-cli --no-tls --no-dtls --log-file "$BED_WORK/turn.log" --simple-log \
        --pidfile "$BED_WORK/turn.pid" --userdb "$BED_WORK/turn.db" \
        </dev/null >"$BED_WORK/turn-console.log" 2>&1 &
    local pid=$! _
    for _ in $(seq 100); do
        bed_in public ss -Hlun "src $BED_RELAY_IP:3478" 2>/dev/null | grep -q . && return 0
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    bed_fail "coturn did not start"
}

# bed_service_up [relay]: the service on $BED_SERVICE_URL; with "relay" it hands out credentials
# for coturn.
bed_service_up() {
    local args=(--host "$BED_SERVICE_IP" --port 3001 --db :memory:)
    if [ "${1:-}" = relay ]; then
        printf '%s\n' "$BED_SECRET" >"$BED_WORK/turn-secret"
        args+=(--turn-url "$BED_TURN_URL" --turn-secret-file "$BED_WORK/turn-secret" --turn-ttl 3600)
    fi
    bed_in public node "$BED_ROOT/server/src/main.js" "${args[@]}" </dev/null >"$BED_WORK/service.log" 2>&1 &
    local pid=$! _
    for _ in $(seq 200); do
        grep -q '^Brisko service listening on ' "$BED_WORK/service.log" && return 0
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    bed_fail "the service did not start"
}

# bed_api ACCOUNT METHOD PATH [BODY]: a call to the service's API as ACCOUNT (or "-" for none), made
# from the public side; prints the answer, and fails unless it is a success.
bed_api() {
    local token=
    [ "$1" != - ] && token=${BED_TOKEN[$1]}
    BED_API_TOKEN=$token bed_in public node -e '
        const [url, method, body] = process.argv.slice(1);
        const headers = { "Content-Type": "application/json" };
        if (process.env.BED_API_TOKEN) headers.Authorization = `Bearer ${process.env.BED_API_TOKEN}`;
        fetch(url, { method, headers, body: body || undefined }).then(
            async (answer) => { console.log(await answer.text()); process.exitCode = answer.ok ? 0 : 1; },
            (error) => { console.log(error.message); process.exitCode = 1; });' \
        "$BED_SERVICE_URL/api$3" "$2" "${4:-}"
}

# bed_json FIELD: FIELD (dotted path) of the JSON object on standard input.
bed_json() {
    node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>{let v=JSON.parse(s);
        for(const k of process.argv[1].split("."))v=v==null?undefined:v[k];console.log(v===undefined?"":v)})' "$1"
}

# bed_account_add NAME: registers NAME (e-mail NAME@brisko.test, the run's password).
bed_account_add() {
    local answer
    answer=$(bed_api - POST /auth/register \
        "{\"email\":\"$1@brisko.test\",\"password\":\"$BED_PASSWORD\",\"username\":\"$1\"}") \
        || bed_fail "registering $1 failed: $answer"
    BED_TOKEN[$1]=$(bed_json token <<<"$answer")
}

# bed_befriend A B: A asks B to be friends and B accepts.
bed_befriend() {
    local answer id
    answer=$(bed_api "$1" POST /friends/request "{\"username\":\"$2\"}") || bed_fail "$1 could not ask $2: $answer"
    id=$(bed_json request.id <<<"$answer")
    answer=$(bed_api "$2" POST /friends/respond "{\"requestId\":\"$id\",\"action\":\"accept\"}") \
        || bed_fail "$2 could not accept $1: $answer"
}

# bed_cli CLIENT ARGS...: brisko-cli signed in as CLIENT, on CLIENT's computer.
bed_cli() {
    local client=$1
    shift
    local home=$BED_WORK/$client
    # Nothing of the caller's own settings: no ICE servers or password of its own, no proxy.
    bed_in "$client" env -u BRISKO_ICE_SERVERS -u BRISKO_PASSWORD \
        -u http_proxy -u https_proxy -u all_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY \
        HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        "$BED_CLI" --server "$BED_SERVICE_URL" --email "$client@brisko.test" --password-stdin "$@" \
        <<<"$BED_PASSWORD"
}

# bed_wait_for FILE PATTERN SECONDS [PID]: waits for a line matching PATTERN (grep -E) in FILE
# while PID lives.
bed_wait_for() {
    local deadline=$((SECONDS + $3))
    while [ $SECONDS -lt "$deadline" ]; do
        grep -Eq -- "$2" "$1" 2>/dev/null && return 0
        [ -n "${4:-}" ] && ! kill -0 "$4" 2>/dev/null && { grep -Eq -- "$2" "$1" 2>/dev/null; return; }
        sleep 0.1
    done
    return 1
}

# bed_events FILE EVENT FIELD: FIELD of every JSON line of FILE whose "event" is EVENT, one a line.
bed_events() {
    node -e 'const fs=require("fs");for(const line of fs.readFileSync(process.argv[1],"utf8").split("\n")){
        let o;try{o=JSON.parse(line)}catch{continue}
        if(o&&o.event===process.argv[2]){const v=o[process.argv[3]];console.log(v===undefined?"":v)}}' "$@"
}

# bed_payload FILE BYTES: a file of BYTES random bytes.
bed_payload() { head -c "$2" /dev/urandom >"$1"; }
bed_sha256() { sha256sum "$1" | cut -d' ' -f1; }
