#pragma once
// The C library's heap set up for a frame loop. In the game's window the software renderer
// allocates and frees blocks of megabytes inside a frame's GL calls (copies it makes of what
// it is handed); by default the C library maps each such block anew, or trims its heap when
// one is freed and grows it again for the next: a page fault for every page, hundreds a frame.
namespace renovo::app {

// Blocks up to 16 MiB come from the heap, and the heap keeps up to 64 MiB it no longer
// uses. Call before the window opens.
void tuneHeapForFrames();

}  // namespace renovo::app
