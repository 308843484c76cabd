// The OpenGL driver, loaded ahead of the first scene window. A process's
// first pixel-format call loads the driver, connects it to the display and
// lists its formats: some 100 ms, all of it before any scene can have a
// context. The saver program's entry point begins the load on a thread of
// its own once its command line asks for a scene, so the load runs while
// the saver's windows are made. The load's thread is the process's one:
// the first scene's context stage joins it, and the entry point joins it
// on the way out where no scene did.
#pragma once

// Starts the load on a thread of its own, unless one has been started and
// not yet awaited; where no thread can be started, the first scene's pixel
// format loads the driver as it always would.
void StartOpenGLDriverLoad();

// Waits for the load begun by StartOpenGLDriverLoad, if any, to end and
// closes its thread; at once when none was begun or it has been awaited.
// The scene's context stage calls it before its first pixel-format call, so
// only one thread is ever inside the driver's loading.
void AwaitOpenGLDriverLoad();
