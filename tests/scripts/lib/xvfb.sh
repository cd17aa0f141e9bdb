# Sourced by scripts that need an X server: start_xvfb DIR starts Xvfb on a display
# number it picks itself (free of races with other servers), keeps its framebuffer
# as an XWD file DIR/Xvfb_screen0, exports DISPLAY and sets XVFB_PID. The screen
# is 1280x800 unless XVFB_SCREEN names another size (such as 2560x1600x24).
start_xvfb() {
  local dir=$1
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp -fbdir "$dir" \
    3>"$dir/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(cat "$dir/display")
}
