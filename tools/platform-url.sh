# Sourced by the tools that start a local platform server of their own.
#
# wait_for_platform_url LOG PID prints the address that the server started as PID says in LOG it listens
# on. It fails, after showing the log, when the server stops first or says nothing for 10 s.
wait_for_platform_url() {
  local log="$1" pid="$2" url=""
  for _ in $(seq 1 200); do
    url="$(sed -n 's/^listening on \(http:\/\/127\.0\.0\.1:[0-9]*\)$/\1/p' "$log" | head -n 1)"
    if [ -n "$url" ]; then
      echo "$url"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$log" >&2
  return 1
}
