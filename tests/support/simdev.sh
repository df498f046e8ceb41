# Shell helper of the install and example tests (sourced with "."): starts
# BUILD_DIR/tools/kx_simdev on UDP with its output in WORK_DIR/sim.out, sets
# simulator (its process id) and address (127.0.0.1:PORT).
#
#   start_simdev BUILD_DIR WORK_DIR
start_simdev() {
  "$1/tools/kx_simdev" udp >"$2/sim.out" 2>&1 &
  simulator=$!
  waited=0
  until grep -q "127.0.0.1:" "$2/sim.out" 2>/dev/null; do
    waited=$((waited + 1)); [ $waited -lt 200 ] || { echo "kx_simdev did not start"; exit 1; }
    sleep 0.05
  done
  address=$(sed -n 's/.*udp \(127\.0\.0\.1:[0-9]*\).*/\1/p' "$2/sim.out" | head -n 1)
}
