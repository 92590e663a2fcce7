#!/bin/sh
# Installs the Debian packages named on the command line that are missing:
# with apt-get when run as root, otherwise prints the exact line to run and
# fails. Used by the build scripts, some of them at once (the tests run stages
# side by side): one installs at a time, and each looks again for what is
# missing once it is its turn.
set -eu
missing() {
    missing=""
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
}
missing "$@"
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    lock_dir=/run/lock
    [ -d "$lock_dir" ] || lock_dir=/tmp
    exec 9>"$lock_dir/need-packages.lock"
    flock -w 1800 9
    missing "$@"
    [ -z "$missing" ] && exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing. Install them, then run this again:"
    echo "  sudo apt-get update && sudo apt-get install -y$missing"
    exit 1
fi
echo "Installing:$missing"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
