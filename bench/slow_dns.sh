#!/bin/bash
# Runs a command where host names take long to look up: in its own network (loopback only)
# and mount namespace, with a resolv.conf naming a server on 127.0.0.1 that reads every
# question and never answers (each lookup waits out the resolver's 3 s). Needs root.
#   bash bench/slow_dns.sh ./build/release/bench/http_bench
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: slow_dns.sh COMMAND [ARG...]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'nameserver 127.0.0.1\noptions timeout:3 attempts:1\n' > "$work/resolv.conf"
cat > "$work/silent.py" <<'PY'
import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
end = time.time() + 120
while time.time() < end:
    s.settimeout(max(0.1, end - time.time()))
    try:
        s.recvfrom(512)
    except socket.timeout:
        pass
PY
unshare --net --mount bash -c '
set -euo pipefail
work=$1; shift
ip link set lo up
mount --bind "$work/resolv.conf" /etc/resolv.conf
python3 "$work/silent.py" &
silent=$!
sleep 0.5
status=0
"$@" || status=$?
kill $silent
exit $status
' slow_dns "$work" "$@"
