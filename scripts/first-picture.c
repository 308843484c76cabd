/* Times a program from its start to its first picture on the X screen.
 *
 *   first-picture [--follow HELPER] PERCENT TIMEOUT_MS COMMAND [ARG...]
 *
 * Clears the root window to black, starts COMMAND in a process group of its
 * own, and samples a grid of 64 x 48 points of the screen every 2 ms until
 * at least PERCENT of them are not black; prints the milliseconds from the
 * start to that sample (or -1 after TIMEOUT_MS), then ends the process group
 * it started and waits for the command. With --follow, HELPER starts beside
 * the command as "HELPER PID" with the command's own process id (the frame
 * copier follows the saver's Wine process so), and ends with it. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignore_error(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }

int main(int argc, char **argv) {
  const char *helper = NULL;
  if (argc > 2 && strcmp(argv[1], "--follow") == 0) {
    helper = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc < 4) {
    fprintf(stderr, "usage: first-picture [--follow HELPER] PERCENT TIMEOUT_MS COMMAND [ARG...]\n");
    return 2;
  }
  const double percent = atof(argv[1]), timeout = atof(argv[2]);
  Display *d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(ignore_error);
  Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  XGetWindowAttributes(d, root, &a);
  XSetWindowBackground(d, root, BlackPixel(d, DefaultScreen(d)));
  XClearWindow(d, root);
  XSync(d, False);

  const double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  setpgid(pid, pid);
  pid_t follower = -1;
  if (helper && pid > 0) {
    char pid_text[16];
    snprintf(pid_text, sizeof pid_text, "%d", (int)pid);
    follower = fork();
    if (follower == 0) {
      /* The helper's words stay out of the time this prints. */
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      execl(helper, helper, pid_text, (char *)NULL);
      _exit(127);
    }
  }
  double seen = -1;
  const struct timespec pause = {0, 2 * 1000 * 1000};
  while (now_ms() - start < timeout) {
    XImage *image = XGetImage(d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    const double at = now_ms();
    if (image) {
      int lit = 0;
      for (int gy = 0; gy < 48; gy++)
        for (int gx = 0; gx < 64; gx++) {
          unsigned long p = XGetPixel(image, (2 * gx + 1) * a.width / 128, (2 * gy + 1) * a.height / 96);
          /* Not black: some channel above a tenth. */
          if (((p >> 16) & 255) > 25 || ((p >> 8) & 255) > 25 || (p & 255) > 25) lit++;
        }
      XDestroyImage(image);
      if (lit * 100.0 >= percent * 64 * 48) {
        seen = at - start;
        break;
      }
    }
    nanosleep(&pause, NULL);
  }
  printf("%.1f\n", seen);
  fflush(stdout);
  kill(-pid, SIGTERM);
  waitpid(pid, NULL, 0);
  /* Whatever of the group outlives the command's own end. */
  kill(-pid, SIGKILL);
  if (follower > 0) {
    kill(follower, SIGTERM);
    waitpid(follower, NULL, 0);
  }
  return 0;
}
