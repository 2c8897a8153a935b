#!/usr/bin/env bash
# darts --headless-tournament against a separately started darts-server whose bots play at
# once and which takes matches played faster than real time: three matches entered, played,
# reported, and a result for each.
set -euo pipefail
darts="$1"; server="$2"
work=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$server" --print-default-config > "$work/config.json"
python3 - "$work/config.json" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))
c["bots"]["wait_seconds"] = 0
c["timings"]["fastest_match_seconds"] = 0  # the bot plays faster than real time
json.dump(c, open(sys.argv[1], "w"))
PY
"$server" --listen 127.0.0.1:0 --data "$work/server" --config "$work/config.json" > "$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  url=$(head -n1 "$work/server.out" 2>/dev/null | grep -o 'http://127.0.0.1:[0-9]*' || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "server did not start"; cat "$work/server.out"; exit 1; }

timeout 120 "$darts" --headless-tournament --matches 3 --seed 5 --backend "$url" --result-wait 30 \
  --data-dir "$work/game" > "$work/out.jsonl"
python3 - "$work/out.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
events = [l["event"] for l in lines]
assert events[0] == "sign_in" and lines[0]["login"] == "ANONYMOUS", lines[0]
starts = [l for l in lines if l["event"] == "match_start"]
reports = [l for l in lines if l["event"] == "report"]
results = [l for l in lines if l["event"] == "result"]
assert len(starts) == 3 and len({s["match"] for s in starts}) == 3, starts
assert all(s["fee"] > 0 and s["seed"] != 0 for s in starts), starts
assert [r["ok"] for r in reports] == [True] * 3, reports
assert len(results) == 3 and all(r["status"] in ("Won", "Lost", "Draw") for r in results), results
for s in starts:
    rounds = [l for l in lines if l["event"] == "round" and l["match"] == s["match"]]
    assert 1 <= len(rounds) <= 9, (s, rounds)
done = lines[-1]
assert done["event"] == "done" and done["results"] == 3, done
# Fees paid, prizes won: the wallet after is what the backend says it is.
paid = sum(s["fee"] for s in starts)
won = sum(r["me"]["scWon"] for r in results)
assert done["wallet"] >= 1000 - paid + won, (done, paid, won)
print("ok:", [r["status"] for r in results], "wallet", done["wallet"])
PY
