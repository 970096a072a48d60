#!/bin/sh
# Installs every Debian package that building, running and testing Tallwerk needs.
# Only missing packages are installed; a machine that has them all is left alone.
set -eu

PACKAGES="
cmake ninja-build g++ pkg-config ccache
qt6-base-dev libgl-dev qt6-translations-l10n
firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
zlib1g-dev libxml2-dev libssl-dev
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth poppler-utils
"
if [ "${1:-}" = "--server" ]; then
    PACKAGES="$PACKAGES firebird3.0-server"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installiere fehlende Pakete:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# The server package's service cannot start inside a container; its postinst may
# report that, which must not stop the set-up.
$SUDO apt-get install -y -q --no-install-recommends $missing || {
    $SUDO dpkg --configure -a || true
    for p in $missing; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
            echo "Paket $p konnte nicht installiert werden" >&2; exit 1; }
    done
}
