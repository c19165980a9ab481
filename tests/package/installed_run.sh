#!/usr/bin/env bash
# tests/package/installed_run.sh [--system] PACKAGE.deb
# Installs the package and runs the installed program headless from another folder, as a person
# would after installing it: the program finds its installed assets (the loading scene, the
# main menu and a model list load and draw), and keeps its store and log under
# $XDG_DATA_HOME/shocker.
#   default    unpacks the package into a scratch root and runs ROOT/usr/bin/shocker
#   --system   installs it on this machine with apt-get (as root, with its dependencies), runs
#              /usr/bin/shocker, then purges it and checks that none of its files stay behind
set -euo pipefail
system=0
if [ "${1:-}" = "--system" ]; then system=1; shift; fi
deb="$(realpath "$1")"
scratch="$(mktemp -d /tmp/shocker-package-test.XXXXXX)"
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then apt-get purge -y -q -o DPkg::Lock::Timeout=300 shocker >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  if [ -s "$scratch/stderr.txt" ]; then tail -n 20 "$scratch/stderr.txt" >&2; fi
  echo "installed_run: $*" >&2
  exit 1
}

if [ "$system" = 1 ]; then
  [ "$(id -u)" -eq 0 ] || fail "--system installs with apt-get: run it as root"
  ! dpkg-query -W shocker >/dev/null 2>&1 || fail "a shocker package is installed already; not touching it"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=300 "$deb" >&2
  installed=1
  program=/usr/bin/shocker
else
  dpkg-deb -x "$deb" "$scratch/root"
  program="$scratch/root/usr/bin/shocker"
fi
[ -x "$program" ] || fail "$program is not there"
# A program that finds no installed assets falls back to the folders of the build it came
# from, which this machine may still have: the installed folder has to be there, and then
# it is the only one the program reads.
[ -d "$(dirname "$program")/../share/shocker/scenes" ] || fail "no share/shocker/scenes beside $program"

# Another folder, another user's data folder; nothing of the build tree on the way.
mkdir -p "$scratch/elsewhere" "$scratch/home"
cd "$scratch/elsewhere"
version="$(env -i PATH=/usr/bin:/bin HOME="$scratch/home" "$program" --version)"
[ "$version" = "shocker $(dpkg-deb -f "$deb" Version)" ] || fail "--version says \"$version\""

# The game's own log lines go to standard error: kept, and shown when the run fails.
out="$(env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
  "$program" --headless --seed 7 --script - 2>"$scratch/stderr.txt" <<'END'
wait 5.1
click Canvas/ContinuePanel/ContinueButton
until-scene ChoseRegularOrSkin
frames 2
click NativeInterstitial/CloseNative
frames 2
click Canvas/RegularButton
until-scene ChoseGun1
frames 2
screenshot list.png
log
END
)" || fail "the script failed: $out"
echo "$out" | grep -q '"scene": *"ChoseGun1"' || fail "the model list did not open: $out"
echo "$out" | grep -q '"level": *"error"' && fail "errors were logged: $out"
# A drawn list, not an empty frame: a PNG of the phone's screen, of some size.
[ "$(head -c 8 list.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "list.png is no PNG"
[ "$(stat -c %s list.png)" -gt 20000 ] || fail "list.png is nearly empty ($(stat -c %s list.png) bytes)"
for f in prefs.sqlite log.txt; do
  [ -s "$scratch/home/data/shocker/$f" ] || fail "no $f under \$XDG_DATA_HOME/shocker"
done
[ ! -e "$scratch/home/.local" ] || fail "wrote under ~/.local although XDG_DATA_HOME was set"
[ "$(ls "$scratch/elsewhere")" = list.png ] || fail "wrote into the folder it was started from: $(ls "$scratch/elsewhere")"

if [ "$system" = 1 ]; then
  files="$(dpkg-query -L shocker)"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 shocker >&2
  installed=0
  left=""
  while IFS= read -r f; do
    if [ -f "$f" ] || [ -L "$f" ]; then left+="$f "; fi
  done <<<"$files"
  [ -z "$left" ] || fail "left behind after purge: $left"
  [ ! -e /usr/share/shocker ] || fail "/usr/share/shocker is still there after purge"
fi
echo "installed_run: ok ($([ "$system" = 1 ] && echo "installed on this machine" || echo "scratch root"))" >&2
