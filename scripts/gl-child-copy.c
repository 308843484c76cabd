/* gl-child-copy PID: shows the OpenGL child windows of the Wine process PID
 * on the X screen, each where it lies, where Debian's Wine leaves them
 * black.
 *
 * Wine renders OpenGL for a child window without an X window of its own
 * into an off-screen X window (a child of Wine's 1x1 "dummy parent" window
 * at -1,-1) and copies each frame into the top-level window. Debian's wine
 * 8.0 package carries a patch (warnings/uninitialized-variables.patch) that
 * rewrites X11DRV_GetDC in dlls/winex11.drv/window.c: for such a child the
 * drawable becomes 0 instead of the top-level window's, so every frame's
 * copy fails with BadDrawable, on any display, with or without a window
 * manager or compositor. Upstream Wine 8.0 copies the frames.
 *
 * This helper does that copy: every 20 ms it copies each off-screen window
 * that the process PID made (the X server names the process of each window's
 * client) into the topmost mapped top-level window of the same process
 * (_NET_WM_PID) that is large enough to hold it. The saver puts a scene on
 * every monitor at the monitor's top-left corner, as wide as the monitor
 * and as high or (the primary, above its banner) less, so each frame goes
 * to the top-left corner of the monitor it fits: the monitors are the
 * X server's Xinerama heads, which Wine reads too; a frame that fits none,
 * or a display without heads, goes to the window's own top-left corner.
 * Frames of one size go to the monitors of that size in the order the
 * saver made them, the primary's first. It copies no other window and
 * draws into no window of another program. It ends when the process PID
 * ends or the X server goes away. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <time.h>

static int ignore_error(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }

/* The heads as libXinerama.so.1 describes them, read through dlopen so
 * that no development package is needed; its own copy of the layout. The
 * library stays loaded: it leaves a hook of its own on the display, which
 * XCloseDisplay calls. */
typedef struct {
  int screen_number;
  short x_org, y_org, width, height;
} Head;
#define MOST_HEADS 16
static Head heads[MOST_HEADS];
static int head_count;

static void read_heads(Display *d) {
  typedef Bool (*QueryExtension)(Display *, int *, int *);
  typedef Head *(*QueryScreens)(Display *, int *);
  void *lib = dlopen("libXinerama.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;
  QueryExtension query_extension = (QueryExtension)dlsym(lib, "XineramaQueryExtension");
  QueryScreens query_screens = (QueryScreens)dlsym(lib, "XineramaQueryScreens");
  int event, error, n = 0;
  if (query_extension && query_screens && query_extension(d, &event, &error)) {
    Head *found = query_screens(d, &n);
    for (int i = 0; found && i < n && head_count < MOST_HEADS; i++) heads[head_count++] = found[i];
    if (found) XFree(found);
  }
}

/* The head each of the n off-screen windows kids goes to, in head_of (-1:
 * none, its window's top-left corner). Frames of a head's size take the
 * first such head not yet taken, in the order the windows were made; then
 * a frame as wide as a head and less high (the primary's scene above its
 * banner) takes the first such head left, so that it cannot take another
 * monitor's head. */
#define MOST_FRAMES 64
static void place_frames(Display *d, const Window *kids, unsigned int n, int *head_of) {
  int taken[MOST_HEADS] = {0};
  for (int pass = 0; pass < 2; pass++)
    for (unsigned int k = 0; k < n; k++) {
      XWindowAttributes a;
      if (pass == 0) head_of[k] = -1;
      if (head_of[k] >= 0 || !XGetWindowAttributes(d, kids[k], &a) || a.map_state != IsViewable)
        continue;
      for (int h = 0; h < head_count && head_of[k] < 0; h++)
        if (!taken[h] && heads[h].width == a.width &&
            (pass == 0 ? heads[h].height == a.height : heads[h].height > a.height)) {
          taken[h] = 1;
          head_of[k] = h;
        }
    }
}

static int is_dummy_parent(const XWindowAttributes *a) {
  return a->map_state == IsViewable && a->x == -1 && a->y == -1 && a->width == 1 &&
         a->height == 1;
}

/* The process of the X client that made window w, or 0 when unknown. */
static pid_t client_pid(Display *d, Window w) {
  XResClientIdSpec query = {w, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue *ids = NULL;
  pid_t pid = 0;
  if (XResQueryClientIds(d, 1, &query, &count, &ids) != Success) return 0;
  for (long i = 0; i < count; i++)  /* -1 for an answer that is no process */
    if (XResGetClientPid(&ids[i]) > 0) pid = XResGetClientPid(&ids[i]);
  XResClientIdsDestroy(count, ids);
  return pid;
}

/* The process Wine gives a top-level window in _NET_WM_PID, or 0. */
static pid_t window_pid(Display *d, Window w, Atom net_wm_pid) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char *data = NULL;
  pid_t pid = 0;
  if (XGetWindowProperty(d, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                         &data) == Success && data && format == 32 && n == 1)
    pid = (pid_t)*(unsigned long *)data;
  if (data) XFree(data);
  return pid;
}

/* The topmost mapped window of process pid among w's children and, under a
 * window manager's frames, their children, that holds a frame of src. */
static Window find_target(Display *d, Window w, int depth, pid_t pid, Atom net_wm_pid,
                          const XWindowAttributes *src) {
  Window r, p, *kids = NULL, found = 0;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &r, &p, &kids, &n)) return 0;
  for (unsigned int i = n; i-- > 0 && !found;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable || is_dummy_parent(&a))
      continue;
    if (window_pid(d, kids[i], net_wm_pid) == pid) {
      if (a.width >= src->width && a.height >= src->height && a.depth == src->depth) found = kids[i];
    } else if (depth < 3) {
      found = find_target(d, kids[i], depth + 1, pid, net_wm_pid, src);
    }
  }
  if (kids) XFree(kids);
  return found;
}

int main(int argc, char **argv) {
  pid_t pid = argc == 2 ? (pid_t)atol(argv[1]) : 0;
  if (pid <= 0) {
    fprintf(stderr, "usage: gl-child-copy PID\n");
    return 2;
  }
  Display *d = XOpenDisplay(NULL);
  int event, error;
  if (!d || !XResQueryExtension(d, &event, &error)) return 1;
  XSetErrorHandler(ignore_error);
  Window root = DefaultRootWindow(d);
  Atom net_wm_pid = XInternAtom(d, "_NET_WM_PID", False);
  GC gc = XCreateGC(d, root, 0, NULL);
  read_heads(d);
  struct timespec pause = {0, 20 * 1000 * 1000};
  Window target = 0;
  while (kill(pid, 0) == 0 || errno == EPERM) {
    Window r, p, *tops = NULL;
    unsigned int ntops = 0;
    if (!XQueryTree(d, root, &r, &p, &tops, &ntops)) break;
    for (unsigned int i = 0; i < ntops; i++) {
      XWindowAttributes da;
      if (!XGetWindowAttributes(d, tops[i], &da) || !is_dummy_parent(&da)) continue;
      if (client_pid(d, tops[i]) != pid) continue;
      Window *kids = NULL;
      unsigned int nkids = 0;
      if (!XQueryTree(d, tops[i], &r, &p, &kids, &nkids)) continue;
      int head_of[MOST_FRAMES];
      if (nkids > MOST_FRAMES) nkids = MOST_FRAMES;
      place_frames(d, kids, nkids, head_of);
      for (unsigned int k = 0; k < nkids; k++) {
        XWindowAttributes ga;
        if (!XGetWindowAttributes(d, kids[k], &ga) || ga.map_state != IsViewable ||
            ga.width < 2 || ga.height < 2)
          continue;
        /* The window found last time, while it still holds the frame:
         * searching a desktop's windows every 20 ms would cost more. */
        XWindowAttributes ta;
        if (!target || !XGetWindowAttributes(d, target, &ta) || ta.map_state != IsViewable ||
            ta.width < ga.width || ta.height < ga.height || ta.depth != ga.depth ||
            window_pid(d, target, net_wm_pid) != pid)
          target = find_target(d, root, 0, pid, net_wm_pid, &ga);
        if (!target) continue;
        int x = 0, y = 0;
        Window child;
        if (head_of[k] >= 0)
          XTranslateCoordinates(d, root, target, heads[head_of[k]].x_org, heads[head_of[k]].y_org,
                                &x, &y, &child);
        XCopyArea(d, kids[k], target, gc, 0, 0, ga.width, ga.height, x, y);
      }
      if (kids) XFree(kids);
    }
    if (tops) XFree(tops);
    XSync(d, False);
    nanosleep(&pause, NULL);
  }
  XCloseDisplay(d);
  return 0;
}
