#!/usr/bin/env bash
# packaging/screenshots.sh [PROGRAM]: makes the software centre's screenshots with the automation
# driver (PROGRAM defaults to the built app) into packaging/screenshots/, the files
# the metadata names; they are published under the homepage's screenshots/ folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="${1:-$here/../build/default/app/shocker}"
out="$here/screenshots"
mkdir -p "$out"
data="$(mktemp -d /tmp/shocker-screenshots.XXXXXX)"
trap 'rm -rf "$data"' EXIT

"$program" --headless --seed 3 --data-dir "$data/menus" --script - >/dev/null <<END
wait 5.1
click Canvas/ContinuePanel/ContinueButton
until-scene ChoseRegularOrSkin
frames 2
click NativeInterstitial/CloseNative
frames 30
screenshot $out/menu.png
click Canvas/RegularButton
until-scene ChoseGun1
frames 30
screenshot $out/models.png
END

"$program" --headless --seed 3 --scene SampleScene --data-dir "$data/shocker" --script - >/dev/null <<END
prefs set PermisionForFirstTime int 1
frames 10
press World/Shockers/Shocker00/ShockButton
frames 24
screenshot $out/shocking.png
release World/Shockers/Shocker00/ShockButton
END
ls -l "$out" >&2
