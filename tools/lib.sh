# Sourced by the tools (`source "$(dirname "$0")/lib.sh"`), never run alone:
#   root    the project's root folder (the parent of tools/), as an absolute path
#   data    the published data: $SCAN_DATA, or data/ in the root
#   step    prints the heading of a step
#   install_packages
#           installs Debian packages with apt-get, saying which and why
#   start_job, note_job, finish_jobs
#           commands run side by side, each with a log of its own, reported in the order
#           they were started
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

# Jobs: commands run side by side, at most job_slots at once (default: the cores), each with
# its output in a log of its own; each ended job is reported, in the order the jobs were
# started, by the tool's function named in job_report, called as `$job_report ID LOG STATUS`.
# A job runs with no input, and with SIGINT and SIGQUIT at their defaults: bash ignores them in
# the commands it runs in the background, and the processes that the tests interrupt need them.
job_ids=() job_logs=() jobs_reported=0

# start_job ID LOG COMMAND...: starts COMMAND (a command or a function of the tool) once fewer
# than job_slots jobs run; its exit status goes to LOG.status when it ends.
start_job() {
  local id=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  rm -f "$log.status"
  while report_jobs; [ "$(jobs -pr | wc -l)" -ge "${job_slots:-$(nproc)}" ]; do wait -n; done
  { (trap - INT QUIT; "$@") </dev/null >"$log" 2>&1; echo $? >"$log.status"; } &
  job_ids+=("$id") job_logs+=("$log")
}

# note_job ID: an entry with no command, reported in its place among the jobs (STATUS 0, no LOG).
note_job() {
  job_ids+=("$1") job_logs+=("")
  report_jobs
}

# report_jobs: reports the ended jobs that follow those already reported.
report_jobs() {
  local log
  while [ "$jobs_reported" -lt ${#job_ids[@]} ]; do
    log=${job_logs[$jobs_reported]}
    if [ -z "$log" ]; then
      "$job_report" "${job_ids[$jobs_reported]}" "" 0
    elif [ -e "$log.status" ]; then
      "$job_report" "${job_ids[$jobs_reported]}" "$log" "$(cat "$log.status")"
    else
      return 0
    fi
    jobs_reported=$((jobs_reported + 1))
  done
}

# finish_jobs: waits for every job, reporting each in order. A job that ended without writing
# its status (killed) is reported with status 255.
finish_jobs() {
  local log
  report_jobs
  while [ "$jobs_reported" -lt ${#job_ids[@]} ]; do
    if ! wait -n && [ -z "$(jobs -p)" ]; then
      log=${job_logs[$jobs_reported]}
      [ -e "$log.status" ] || echo 255 >"$log.status"
    fi
    report_jobs
  done
}

# after_job LOG: waits, inside a job, until the job with LOG has ended; returns its status.
after_job() {
  until [ -e "$1.status" ]; do sleep 1; done
  return "$(cat "$1.status")"
}
