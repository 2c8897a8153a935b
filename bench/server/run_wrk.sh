#!/usr/bin/env bash
# Load benchmark of the reference server on loopback, beside nginx answering a static JSON
# file on the same machine in the same run. Starts and stops everything itself.
#
#   bench/server/run_wrk.sh [path/to/darts-server]
#
# Environment: DURATION (seconds per run, default 8), CONNECTIONS (the connection counts to run,
# default "16 64"), WRK_THREADS (default 4), SERVER_THREADS (darts-server's workers, default: one
# per core), STORAGE (sqlite, the default: one server on SQLite; postgres: three instances on one
# PostgreSQL database behind haproxy, started by scripts/server-cluster). Needs wrk, nginx, curl,
# sqlite3, and for postgres haproxy and PostgreSQL (scripts/setup installs them). Not part of the
# tests.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SERVER=${1:-$ROOT/build/default/server/src/darts-server}
DURATION=${DURATION:-8}
CONNECTIONS=${CONNECTIONS:-16 64}
SERVER_THREADS=${SERVER_THREADS:-0}
WRK_THREADS=${WRK_THREADS:-4}
STORAGE=${STORAGE:-sqlite}
SERVER_PORT=${SERVER_PORT:-47901}
NGINX_PORT=${NGINX_PORT:-47902}
GAME_ID="hqqv4vQKUfRplnbwuiWomntXGZtBiPD19Kr5SLZupoM="

for tool in wrk nginx curl sqlite3; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "run_wrk: $tool is missing (run scripts/setup)" >&2; exit 1; }
done
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
if [ ! -x "$SERVER" ]; then
  echo "run_wrk: building darts-server in build/default" >&2
  cmake --preset default -S "$ROOT" >/dev/null
  cmake --build "$ROOT/build/default" --target darts-server -j6 >/dev/null
fi

WORK=$(mktemp -d /tmp/darts-wrk-XXXXXX)
chmod 755 "$WORK"  # nginx's workers run as another user
SERVER_PID=""
NGINX_PID=""
cleanup() {
  [ "$STORAGE" = postgres ] && "$ROOT/scripts/server-cluster" stop "$WORK/cluster" || true
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The server: plenty of money for the match-opening player, no bots.
cat >"$WORK/config.json" <<JSON
{"starting_sc": 1000000000, "bots": {"enabled": false}}
JSON
if [ "$STORAGE" = postgres ]; then
  CONFIG="$WORK/config.json" THREADS="$SERVER_THREADS" PORT="$SERVER_PORT" \
    "$ROOT/scripts/server-cluster" start "$WORK/cluster" "$SERVER" >"$WORK/server.out" 2>"$WORK/server.err" || true
else
  "$SERVER" --listen "127.0.0.1:$SERVER_PORT" --data "$WORK/data" --config "$WORK/config.json" \
    --threads "$SERVER_THREADS" --log-level warn >"$WORK/server.out" 2>"$WORK/server.err" &
  SERVER_PID=$!
  for _ in $(seq 100); do [ -s "$WORK/server.out" ] && break; sleep 0.05; done
fi
BASE=$(head -1 "$WORK/server.out")
[ -n "$BASE" ] || { echo "run_wrk: the server did not start" >&2; cat "$WORK/server.err" >&2; exit 1; }

post() { curl -sf -X POST "$BASE$1" -H 'Content-Type: application/json' -d "$2"; }
json_text() { sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p"; }
new_player() {
  local personal
  personal=$(post /register_anonymous "{\"game_id\":\"$GAME_ID\"}" | json_text personal_token)
  post /login_anonymous "{\"game_id\":\"$GAME_ID\",\"personal_token\":\"$personal\",\"version\":\"1.0.0\"}" |
    json_text api_token
}

# A player with a realistic history for /updates: three finished matches and one open.
HOME_TOKEN=$(new_player)
RIVAL_TOKEN=$(new_player)
for score in 900 1500 1100; do
  match=$(post /start_match "{\"game_id\":\"$GAME_ID\",\"api_token\":\"$RIVAL_TOKEN\",\"tournament_info_id\":1}" |
    sed -n 's/.*"match":{"id":\([0-9]*\).*/\1/p')
  post /start_match "{\"game_id\":\"$GAME_ID\",\"api_token\":\"$HOME_TOKEN\",\"tournament_info_id\":1}" >/dev/null
  post /submit_score "{\"game_id\":\"$GAME_ID\",\"api_token\":\"$RIVAL_TOKEN\",\"match_id\":$match,\"score\":1200}" >/dev/null
  post /submit_score "{\"game_id\":\"$GAME_ID\",\"api_token\":\"$HOME_TOKEN\",\"match_id\":$match,\"score\":$score}" >/dev/null
done
post /start_match "{\"game_id\":\"$GAME_ID\",\"api_token\":\"$HOME_TOKEN\",\"tournament_info_id\":2}" >/dev/null
UPDATES_BODY="{\"game_id\":\"$GAME_ID\",\"api_token\":\"$HOME_TOKEN\",\"locale\":\"en-US\"}"
post /updates "$UPDATES_BODY" >/dev/null  # the finished ones are now seen; later answers are steady

# nginx with a temporary config, answering the same /updates body as a static file.
mkdir -p "$WORK/www" "$WORK/nginx"
post /updates "$UPDATES_BODY" >"$WORK/www/updates.json"
cat >"$WORK/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $WORK/nginx/body;
  proxy_temp_path $WORK/nginx/proxy;
  fastcgi_temp_path $WORK/nginx/fastcgi;
  uwsgi_temp_path $WORK/nginx/uwsgi;
  scgi_temp_path $WORK/nginx/scgi;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    root $WORK/www;
    location / { default_type application/json; }
  }
}
CONF
"$NGINX" -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" -e "$WORK/nginx/error.log" &
NGINX_PID=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$NGINX_PORT/updates.json" >/dev/null && break; sleep 0.05; done

# wrk scripts.
SUBMIT_LOGIN=$(post /login_anonymous "{\"game_id\":\"$GAME_ID\",\"personal_token\":\"$(post /register_anonymous "{\"game_id\":\"$GAME_ID\"}" | json_text personal_token)\",\"version\":\"1.0.0\"}")
SUBMIT_TOKEN=$(echo "$SUBMIT_LOGIN" | json_text api_token)
SUBMIT_USER=$(echo "$SUBMIT_LOGIN" | sed -n 's/.*"user":{[^}]*"id":\([0-9]*\).*/\1/p')
FIRST=1000000
COUNT=$((40000 * DURATION))
cat >"$WORK/post.lua" <<LUA
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) failures = 0 end
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '$UPDATES_BODY'
function response(status, headers, body)
  if not string.find(body, '"wallet"', 1, true) then failures = failures + 1 end
end
function done(summary, latency, requests)
  local bad = 0
  for _, t in ipairs(threads) do bad = bad + t:get("failures") end
  io.write(string.format("updates answers without a wallet: %d\n", bad))
end
LUA
cat >"$WORK/submit.lua" <<LUA
local threads = {}
local counter = 0
function setup(thread)
  counter = counter + 1
  thread:set("index", counter)
  table.insert(threads, thread)
end
function init(args)
  stride = tonumber(args[1]); nextId = tonumber(args[2]) + index - 1; failures = 0
end
function request()
  local id = nextId
  nextId = nextId + stride
  local body = string.format('{"game_id":"$GAME_ID","api_token":"$SUBMIT_TOKEN","match_id":%d,"score":%d}', id, id % 1500)
  return wrk.format("POST", "/submit_score", {["Content-Type"] = "application/json"}, body)
end
function response(status, headers, body)
  if not string.find(body, '"match"', 1, true) then failures = failures + 1 end
end
function done(summary, latency, requests)
  local bad = 0
  for _, t in ipairs(threads) do bad = bad + t:get("failures") end
  io.write(string.format("submit answers that were not a match: %d\n", bad))
end
LUA

run() {  # name, connections, then wrk arguments
  local name=$1 connections=$2; shift 2
  timeout $((DURATION + 30)) wrk -t"$WRK_THREADS" -c"$connections" -d"${DURATION}s" --latency "$@" >"$WORK/$name.txt"
  local rps p99
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$WORK/$name.txt")
  p99=$(awk '$1 == "99%" {print $2}' "$WORK/$name.txt")
  printf '%-34s %12s req/s   p99 %s\n' "$name" "$rps" "$p99"
  grep -E 'Non-2xx|Socket errors|not a match|without a wallet' "$WORK/$name.txt" || true
  eval "RPS_${name//[^a-zA-Z0-9]/_}=$rps"
}

# Every submit needs an open match of its own: the matches of all runs are written straight
# into the database beforehand (much faster than opening them one request at a time).
open_matches() {  # first id, count
  local now
  now=$(date +%s)
  if [ "$STORAGE" = postgres ]; then
    psql -q "$(cat "$WORK/cluster/database")" >/dev/null <<SQL
BEGIN;
INSERT INTO matches(id, tournament_id, seed, entry_fee, prize, status, waiting, created_at, expires_at)
  SELECT $1 + i, 1, ((random() * 2147483647)::bigint | 65537), 50, 90, 'open', 1, $now - 600, $now + 86400
  FROM generate_series(0, $2 - 1) AS i;
INSERT INTO participants(match_id, user_id, slot, state, fee_paid, joined_at)
  SELECT $1 + i, $SUBMIT_USER, 0, 'playing', 50, $now - 600 FROM generate_series(0, $2 - 1) AS i;
COMMIT;
ANALYZE;
SQL
    return
  fi
  sqlite3 "$WORK/data/darts-server.sqlite" >/dev/null <<SQL
PRAGMA busy_timeout = 5000;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $2)
INSERT INTO matches(id, tournament_id, seed, entry_fee, prize, status, waiting, created_at, expires_at)
  SELECT $1 + i, 1, (random() | 65537), 50, 90, 'open', 1, $now - 600, $now + 86400 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $2)
INSERT INTO participants(match_id, user_id, slot, state, fee_paid, joined_at)
  SELECT $1 + i, $SUBMIT_USER, 0, 'playing', 50, $now - 600 FROM n;
COMMIT;
SQL
}

echo "darts-server $BASE ($STORAGE), nginx 127.0.0.1:$NGINX_PORT; wrk -t$WRK_THREADS -d${DURATION}s on $(nproc) cores," \
  "load average $(cut -d' ' -f1 /proc/loadavg)"
SUMMARY=""
for c in $CONNECTIONS; do
  echo "-- $c connections"
  run "nginx_static_$c" "$c" "http://127.0.0.1:$NGINX_PORT/updates.json"
  run "server_updates_$c" "$c" -s "$WORK/post.lua" "$BASE/updates"
  open_matches "$FIRST" "$COUNT"
  run "server_submit_score_$c" "$c" -s "$WORK/submit.lua" "$BASE/submit_score" -- "$WRK_THREADS" "$FIRST"
  FIRST=$((FIRST + COUNT))
  eval "n=\$RPS_nginx_static_$c u=\$RPS_server_updates_$c s=\$RPS_server_submit_score_$c"
  SUMMARY+=$(awk -v c="$c" -v n="$n" -v u="$u" -v s="$s" 'BEGIN {
    printf "ratio to nginx at %d connections: /updates %.3f, /submit_score %.3f\\n", c, u / n, s / n }')
done
printf "$SUMMARY"
