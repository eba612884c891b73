#!/bin/sh
# Starts the desktop program when it is built, otherwise lists the default catalog.
set -eu
dir=$1
shift
if [ -x "$dir/src/app/kestrova" ]; then
  exec "$dir/src/app/kestrova" "$@"
fi
exec "$dir/src/cli/kestrova-cli" list "${1:-$dir/src/cli/kestrova-cli.pkb}"
