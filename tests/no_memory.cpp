// Preloaded into the game by the whole-program tests: a heap that has no
// memory left, so that the game meets a failing allocation as it would on
// a machine that has run out, without any switch in the game itself.
#include <cstddef>

// Replaces the C library's own.
extern "C" void* malloc(std::size_t /*size*/) { return nullptr; }
