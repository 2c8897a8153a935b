#!/usr/bin/env bash
# Two `darts --headless-duel` processes against a darts-sync-server on loopback
# play one match to its end, and both print the same result.
set -euo pipefail
darts="$1" server="$2"
work=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$server" --port 0 --dev-tls-dir "$work/tls" --rounds 2 > "$work/server.out" &
server_pid=$!
for _ in $(seq 100); do grep -q '^public key' "$work/server.out" 2>/dev/null && break; sleep 0.05; done
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")
key=$(sed -n 's/^public key //p' "$work/server.out")
run() { "$darts" --headless-duel --sync "127.0.0.1:$port" --match-id cli-duel --duel-seed "$1" \
          --sync-public-key "$key" --duel-seconds 60 > "$work/$1.jsonl"; }
run 1 & a=$!
run 2 & b=$!
wait "$a"; wait "$b"
ra=$(tail -n 1 "$work/1.jsonl" | sed 's/,"seat":[0-9]*//')
rb=$(tail -n 1 "$work/2.jsonl" | sed 's/,"seat":[0-9]*//')
echo "$ra"
[[ "$ra" == *'"event":"result","type":"Success"'* ]] || { echo "no result: $ra"; exit 1; }
[[ "$ra" == "$rb" ]] || { echo "the sides disagree: $rb"; exit 1; }
grep -q '"opcode":"GameOver"' "$work/1.jsonl"
grep -q '"dir":"sent","opcode":"PlayerUpdate"' "$work/2.jsonl"
