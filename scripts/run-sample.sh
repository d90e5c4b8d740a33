#!/usr/bin/env bash
# Sets up the machine, builds everything, makes the sample data and runs the main job on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

# Until the programs exist: the dataset layer's copy benchmark on generated data.
build/bench/bench_dataset_copy "${1:-200000}"
