/* Shows OpenGL child windows of Wine programs on the X screen.
 *
 * Wine renders OpenGL for a child window into an off-screen X window (a
 * child of Wine's 1x1 "dummy parent" window at -1,-1, redirected with the
 * Composite extension) and is meant to copy each frame into the top-level X
 * window. In Wine 8 that copy targets no X drawable when the top-level window
 * paints through a client-side surface, so the frames never reach the screen.
 * This helper does the copy instead: every few milliseconds it copies each such
 * off-screen window into the top-left corner of the topmost mapped top-level
 * window that is large enough to hold it (where the saver's scene child lies).
 * It ends when the X server goes away. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

static int ignore_error(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }

static int is_dummy_parent(Display *d, Window w, XWindowAttributes *a) {
  (void)d; (void)w;
  return a->map_state == IsViewable && a->x == -1 && a->y == -1 && a->width == 1 &&
         a->height == 1;
}

int main(void) {
  Display *d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(ignore_error);
  Window root = DefaultRootWindow(d);
  GC gc = XCreateGC(d, root, 0, NULL);
  struct timespec pause = {0, 20 * 1000 * 1000};
  for (;;) {
    Window r, p, *tops = NULL;
    unsigned int ntops = 0;
    if (!XQueryTree(d, root, &r, &p, &tops, &ntops)) break;
    for (unsigned int i = 0; i < ntops; i++) {
      XWindowAttributes da;
      if (!XGetWindowAttributes(d, tops[i], &da) || !is_dummy_parent(d, tops[i], &da)) continue;
      Window *kids = NULL;
      unsigned int nkids = 0;
      if (!XQueryTree(d, tops[i], &r, &p, &kids, &nkids)) continue;
      for (unsigned int k = 0; k < nkids; k++) {
        XWindowAttributes ga;
        if (!XGetWindowAttributes(d, kids[k], &ga) || ga.map_state != IsViewable ||
            ga.width < 2 || ga.height < 2)
          continue;
        /* the topmost mapped top-level window that can hold the frame */
        for (unsigned int t = ntops; t-- > 0;) {
          XWindowAttributes ta;
          if (t == i || !XGetWindowAttributes(d, tops[t], &ta)) continue;
          if (ta.map_state != IsViewable || is_dummy_parent(d, tops[t], &ta)) continue;
          if (ta.width < ga.width || ta.height < ga.height || ta.depth != ga.depth) continue;
          XCopyArea(d, kids[k], tops[t], gc, 0, 0, ga.width, ga.height, 0, 0);
          break;
        }
      }
      if (kids) XFree(kids);
    }
    if (tops) XFree(tops);
    XSync(d, False);
    nanosleep(&pause, NULL);
  }
  return 0;
}
