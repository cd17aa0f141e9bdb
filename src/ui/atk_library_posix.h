// ATK, atk-bridge and GObject, loaded when the program first needs them: a
// player without a screen reader never maps them (about a megabyte of
// libraries, with their type system set up as they load).
//
// The bridge's code (ui/access_bridge_posix.cpp, ui/atk_objects_posix.cpp) calls
// their functions by their own names, as ATK's headers declare them; those
// names resolve to forwarders in this program that call the functions found in
// the libraries once loadAtkLibrary() has loaded them. The forwarders are not
// exported, so the libraries' calls among themselves stay their own.
#pragma once

// Loads libatk-bridge with ATK, GObject and libatspi the first time, on any
// thread; true once every function the bridge calls has been found. Safe to
// call again: the libraries stay loaded for the program's life.
bool loadAtkLibrary();
