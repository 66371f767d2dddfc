#pragma once
// What the shell (app/) and the show (demo/) agree on: the show's three hooks,
// called by the shell's window cycle and frame loop, and the program-wide
// values that cross between them. Both sides include this; neither owns it.

// Sets up everything the show draws with in the current GL context; true when
// the show can run, false when it found none of its pictures. After a fullscreen toggle it only remakes the GL objects
// in the new context: the model's meshes, the clock and the music carry on.
bool InitDemo();
// Draws one frame of the show; ends the process at the module's last order.
void DrawFrame();
// A cycle end: on a fullscreen toggle (`running` still set) everything stays
// for the next cycle; otherwise the show finishes.
void CleanupDemo();

// The shell's window cycle runs while `running` is set; a quit clears it, a
// fullscreen toggle leaves it. The show reads it at a cycle end to tell the two.
inline int running = 0;
