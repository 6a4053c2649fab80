#!/usr/bin/env bash
# web/serve.py, the server of ./setup.sh web, on a small page of its own:
# gzip (the .gz beside a file) only where the browser takes it, the page
# never cached, a file named by its content cached for ever, nothing
# outside the folder.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e_lib.sh
. "$here/../e2e_lib.sh"
make_work_dir web-serve
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; remove_work_dir_unless_kept' EXIT
for tool in python3 curl gzip; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done

page=$work/page
mkdir -p "$page"
printf '<!doctype html><title>t</title>\n' > "$page/index.html"
head -c 5000 /dev/urandom > "$page/sports-disk.0123456789abcdef.wasm"
printf 'console.log(1)\n' > "$page/service-worker.js"
printf 'secret\n' > "$work/outside.txt"
for f in index.html sports-disk.0123456789abcdef.wasm; do gzip -9 -n -k "$page/$f"; done

python3 "$root/web/serve.py" "$page" 0 2> "$work/server.log" &
server=$!
fail_files="$work/server.log"
port=""
find_port() { port=$(sed -n 's|^serve.py: http://127.0.0.1:\([0-9]*\)/$|\1|p' "$work/server.log"); [ -n "$port" ]; }
wait_for 20 "the server's address" find_port

# name, gzip asked (1/0), the Content-Encoding wanted, the Cache-Control wanted
while IFS='|' read -r name gzip encoding cache; do
  fail_case="$name, gzip $gzip"
  url="http://127.0.0.1:$port/$name"
  headers=(-H "Accept-Encoding: identity")
  [ "$gzip" = 1 ] && headers=(-H "Accept-Encoding: gzip, deflate")
  curl -sS -D "$work/headers" -o "$work/body" "${headers[@]}" "$url" || fail "no answer"
  grep -qi "^Content-Encoding: $encoding" "$work/headers" || [ "$encoding" = none ] || fail "not $encoding: $(cat "$work/headers")"
  if [ "$encoding" = none ] && grep -qi '^Content-Encoding' "$work/headers"; then fail "encoded: $(cat "$work/headers")"; fi
  grep -qi "^Cache-Control: $cache" "$work/headers" || fail "not cached as $cache: $(cat "$work/headers")"
  grep -qi '^Vary: Accept-Encoding' "$work/headers" || fail "no Vary"
  file=$page/${name:-index.html}
  if [ "$encoding" = gzip ]; then gzip -dc "$work/body" > "$work/plain"; else cp "$work/body" "$work/plain"; fi
  cmp -s "$work/plain" "$file" || fail "the body is not $file"
done <<'CASES'
|1|gzip|no-cache
index.html|1|gzip|no-cache
index.html|0|none|no-cache
sports-disk.0123456789abcdef.wasm|1|gzip|public, max-age=31536000, immutable
sports-disk.0123456789abcdef.wasm|0|none|public, max-age=31536000, immutable
service-worker.js|1|none|no-cache
CASES
fail_case=""
for name in ../outside.txt %2e%2e/outside.txt missing.js .hidden; do
  code=$(curl -sS --path-as-is -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/$name")
  [ "$code" = 404 ] || fail "$name answered $code"
done
grep -q 'Content-Type: application/wasm' <(curl -sS -D - -o /dev/null "http://127.0.0.1:$port/sports-disk.0123456789abcdef.wasm") ||
  fail "the program is not sent as application/wasm"
echo "PASS"
