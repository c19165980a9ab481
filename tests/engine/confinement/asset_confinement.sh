#!/usr/bin/env bash
# Traces the asset loader's file system calls while it looks up hostile names, and fails
# when any call reaches outside the asset folder or a refused name reaches the disk at all.
#   asset_confinement.sh ASSET_PROBE
set -euo pipefail
probe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
assets="$work/assets"
outside="$work/outside"
mkdir -p "$assets/sprites" "$outside"
echo good > "$assets/ok.txt"
echo sprite > "$assets/sprites/s.txt"
echo secret > "$outside/secret.txt"
ln -s ok.txt "$assets/link_in.txt"
ln -s ../outside/secret.txt "$assets/link_out.txt"
ln -s "$outside/secret.txt" "$assets/abs_link.txt"
ln -s ../outside "$assets/dirlink"
ln -s sprites/../../outside/secret.txt "$assets/sneaky.txt"

hostile=(
  secret.txt
  ../outside/secret.txt
  "$outside/secret.txt"
  link_out.txt
  abs_link.txt
  sneaky.txt
  dirlink/secret.txt
  sprites/../../outside/secret.txt
  'sprites\..\..\outside\secret.txt'
  ./ok.txt
  sprites//s.txt
)
good=(sprites/s.txt s.txt link_in.txt)

# LeakSanitizer cannot run under a tracer; the sanitizer build checks leaks elsewhere.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=%file,read,readlink -o "$work/trace" "$probe" "$assets" ok.txt "${good[@]}" "${hostile[@]}" > "$work/out"

fail=0
# 1. No call takes a path in the outside folder (what readlink returns is the link's text,
#    and execve's are the probe's own arguments).
if grep -v ' execve(' "$work/trace" | grep -E "^[0-9]+ +[a-z_0-9]+\((AT_FDCWD, |[0-9]+, )?\"$outside"; then
  echo "FAIL: a call reached the outside folder"; fail=1
fi
# 2. Nothing called "secret" is ever opened.
if grep -E 'open(at)?\(.*secret' "$work/trace"; then
  echo "FAIL: a file outside was opened"; fail=1
fi
# 3. After the index is built, the only file calls are the opens of the good assets.
after="$(sed -n '/asset-lookups-begin/,$p' "$work/trace" | tail -n +2 | grep -E '^[0-9]+ +[a-z_0-9]+\("' || true)"
# (A sanitizer's own reads of /proc at exit are not the loader's.)
unexpected="$(printf '%s\n' "$after" | grep -v -E "open(at)?\((AT_FDCWD, )?\"$assets/(sprites/s|link_in)\.txt\"" |
  grep -v -E '"/proc/' | grep -v '^$' || true)"
if [ -n "$unexpected" ]; then
  echo "FAIL: lookups touched the disk beyond loading good assets:"; printf '%s\n' "$unexpected"; fail=1
fi
# 4. Every hostile name gets the same answer as a name that is nowhere.
for name in "${hostile[@]}"; do
  expected="$name -> no asset named \"$name\""
  if ! grep -aqxF -- "$expected" "$work/out"; then
    echo "FAIL: for $name expected: $expected"; grep -aF -- "$name ->" "$work/out" || true; fail=1
  fi
done
for name in "${good[@]}"; do
  grep -aq -- "^$name -> ok " "$work/out" || { echo "FAIL: $name did not load"; fail=1; }
done
nul_lines="$(grep -ac 'no asset named "ok.txt' "$work/out" || true)"
[ "$nul_lines" = 1 ] || { echo "FAIL: the name with a NUL was not refused"; cat "$work/out"; fail=1; }
[ $fail = 0 ] && echo "asset confinement holds ($(wc -l < "$work/trace") calls traced)"
exit $fail
