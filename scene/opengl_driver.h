// The OpenGL driver, loaded ahead of the first scene window. A process's
// first pixel-format call loads the driver, connects it to the display and
// lists its formats: some 100 ms, all of it before any scene can have a
// context. Begun on a thread of its own as the saver program starts, the
// load runs while the saver's windows are made.
#pragma once

// Starts the load on a thread of its own; where no thread can be started,
// the first scene's pixel format loads the driver as it always would.
void StartOpenGLDriverLoad();

// Waits for the load begun by StartOpenGLDriverLoad, if any, to end; at
// once when none was begun or it has been awaited. The scene's context
// stage calls it before its first pixel-format call, so only one thread is
// ever inside the driver's loading.
void AwaitOpenGLDriverLoad();
