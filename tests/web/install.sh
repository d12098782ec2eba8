#!/bin/sh
# Installs the browser tests' driver and Lighthouse into FOLDER with npm ci, at
# the versions its package-lock.json pins, unless the folder already holds what
# that same lock file named: a second run, or the install that
# scripts/test-web.sh starts while the page builds, is not done again.
#     tests/web/install.sh FOLDER
set -eu
cd "$1"
installed=node_modules/.installed-from-package-lock.json
if cmp -s package-lock.json "$installed"; then
  echo "already installed from this package-lock.json"
  exit 0
fi
npm ci --no-audit --no-fund
cp package-lock.json "$installed"
