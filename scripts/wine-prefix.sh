# shellcheck shell=bash
# Sourced with win_build set: Wine's settings for the programs of that Windows
# build, and its prefix, made once in $win_build/wine.
export WINEPREFIX=$win_build/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.ready" ]; then
  start=$SECONDS
  rm -rf "$WINEPREFIX"
  wineboot -u
  # A desktop of Wine's own: without a window manager every window's close
  # otherwise waits two seconds for one.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  wineserver -w
  touch "$WINEPREFIX/.ready"
  echo "windows: Wine prefix made in $((SECONDS - start)) s" >&2
fi
# The size of a viewer's display today; a prefix made before keeps up.
if ! grep -q '"Default"="1920x1080"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1920x1080 /f >/dev/null
  wineserver -w
fi
