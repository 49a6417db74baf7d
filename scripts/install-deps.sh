#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the program.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

cd "$(dirname "$0")/.."

# --test: also what the tests need (browser, fuzzing); --fuzz: only the fuzzing compiler.
need_browser=0
need_fuzz=0
case "${1:-}" in
  --test) need_browser=1 need_fuzz=1 ;;
  --fuzz) need_fuzz=1 ;;
esac

packages=(g++ make cmake libgtest-dev libgmock-dev libbenchmark-dev
          libboost1.81-dev libboost-json1.81-dev)
# The font lets screenshots show the page's Japanese texts.
[ "$need_browser" = 1 ] && packages+=(chromium fonts-ipafont-gothic)
# libFuzzer comes with clang's runtime libraries.
[ "$need_fuzz" = 1 ] && packages+=(clang-14 libclang-rt-14-dev)
# Node.js may come from another package than Debian's (its npm then ships inside it):
# ask for Debian's only when the commands are missing.
if [ "$need_browser" = 1 ] && ! { command -v node && command -v npm; } >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# Browser-test packages: reinstall only when the lockfile changed since the last install.
if [ "$need_browser" = 1 ] && [ -f tests/e2e/package-lock.json ]; then
  stamp=tests/e2e/node_modules/.lock-stamp
  if [ ! -f "$stamp" ] || ! cmp -s tests/e2e/package-lock.json "$stamp"; then
    (cd tests/e2e && npm ci --no-audit --no-fund >&2)
    cp tests/e2e/package-lock.json "$stamp"
  fi
fi
