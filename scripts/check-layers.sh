#!/usr/bin/env bash
# Fails when a source file includes from a folder above its own floor.
# Floors, bottom first; folders on one line share a floor and may include
# each other. A new folder under src/ must be placed here.
set -euo pipefail
cd "$(dirname "$0")/.."
floors=(
  "common"
  "graph"
  "items"
  "invariants problem"
  "operators optimizer"
  "analysis"
  "shell"
  "images"
)
declare -A floor
for i in "${!floors[@]}"; do
  for f in ${floors[$i]}; do floor[$f]=$i; done
done
status=0
for dir in src/*/; do
  name=$(basename "$dir")
  if [[ -z "${floor[$name]+x}" ]]; then
    echo "src/$name: a folder without a floor; place it in scripts/check-layers.sh"
    status=1
  fi
done
# One grep, then bash's own matching: a sed per line is slow on a busy machine.
re='^src/([^/]+)/[^:]*:([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z0-9_]+)/'
while IFS= read -r hit; do
  [[ $hit =~ $re ]] || continue
  own=${BASH_REMATCH[1]}
  line=${BASH_REMATCH[2]}
  target=${BASH_REMATCH[3]}
  [[ -n "${floor[$own]+x}" && -n "${floor[$target]+x}" ]] || continue
  if (( ${floor[$target]} > ${floor[$own]} )); then
    echo "${hit%%:*}:$line: $own includes from $target, a floor above"
    status=1
  fi
done < <(grep -rnIE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z0-9_]+/' src || true)
if (( status == 0 )); then
  echo "layers: every include points down or across"
fi
exit $status
