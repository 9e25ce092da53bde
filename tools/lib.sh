# Sourced by the tools (`source "$(dirname "$0")/lib.sh"`), never run alone:
#   root    the project's root folder (the parent of tools/), as an absolute path
#   data    the published data: $SCAN_DATA, or data/ in the root
#   step    prints the heading of a step
#   install_packages
#           installs Debian packages with apt-get, saying which and why
# It changes no folder, option or trap of the tool that sources it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
data="${SCAN_DATA:-$root/data}"

step() { printf '\n==== %s ====\n' "$*"; }

# install_packages [--no-recommends] REASON PACKAGE...
# Installs those of the packages that are not installed with apt-get (refreshing the package
# lists once if the first try fails), after a line that names them and REASON, what they are
# for ("for ..."). Its messages go to stderr; apt-get's own output is shown only when it fails.
# Without root nothing runs, and it says what needed root and that it was not done.
# Returns non-zero unless every package is installed.
install_packages() {
  local options=(-y -qq) tool
  tool=$(basename "$0")
  if [ "${1:-}" = --no-recommends ]; then
    options+=(--no-install-recommends)
    shift
  fi
  local reason=$1 package missing=()
  shift
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  set -- "${missing[@]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "$tool: missing Debian packages: $* ($reason); installing them needs root," \
      "so apt-get did not run (as root: apt-get install $*)" >&2
    return 1
  fi
  echo "$tool: installing Debian packages: $* ($reason), with apt-get" >&2
  local log
  log=$(mktemp) || return 1
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 install "${options[@]}" "$@" >"$log" 2>&1 ||
    { apt-get -o DPkg::Lock::Timeout=900 update -qq >"$log" 2>&1 &&
      apt-get -o DPkg::Lock::Timeout=900 install "${options[@]}" "$@" >"$log" 2>&1; }
  local result=$?
  if [ "$result" -ne 0 ]; then
    tail -n 15 "$log" >&2
    echo "$tool: apt-get could not install $* (exit status $result)" >&2
  fi
  rm -f "$log"
  return $result
}
