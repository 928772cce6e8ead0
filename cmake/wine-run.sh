#!/bin/sh
# Runs a Windows program under wine in the given prefix, quietly:
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# The .NET and HTML installers and the menu builder are kept out, so that a
# new prefix never asks for them.
WINEPREFIX="$1"
shift
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
exec wine "$@"
