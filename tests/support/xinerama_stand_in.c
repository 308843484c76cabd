/* A stand-in for libXinerama.so.1 that describes the monitors the tests
 * ask for: ORVELL_MONITORS lists the heads as WIDTHxHEIGHT+X+Y, separated
 * by commas, the primary first ("1024x768+800+0,800x600+0+100"). Wine's X11
 * driver reads its monitors from Xinerama when its UseXRandR setting is N,
 * so one wide virtual X screen with this library first on LD_LIBRARY_PATH
 * gives Wine any layout of monitors; the frame copier reads the same heads
 * through the same calls. Built without the C library's headers, for i386
 * and x86-64 alike, so it declares its few types itself. */

typedef unsigned long stand_in_size;
typedef int Bool;

typedef struct {
  int screen_number;
  short x_org;
  short y_org;
  short width;
  short height;
} XineramaScreenInfo;

extern char *getenv(const char *name);
extern void *malloc(stand_in_size size);

#define MOST_HEADS 16

/* Reads one decimal number at *p; returns -1 when none is there. */
static int read_number(const char **p) {
  int value = 0, digits = 0;
  while (**p >= '0' && **p <= '9' && digits < 6) {
    value = value * 10 + (**p - '0');
    (*p)++;
    digits++;
  }
  return digits ? value : -1;
}

/* The heads ORVELL_MONITORS lists, at most MOST_HEADS; 0 when it is unset
 * or malformed. */
static int read_heads(XineramaScreenInfo *heads) {
  const char *p = getenv("ORVELL_MONITORS");
  int count = 0;
  if (!p || !*p) return 0;
  while (*p && count < MOST_HEADS) {
    int w = read_number(&p), h, x, y;
    if (w <= 0 || *p++ != 'x') return 0;
    h = read_number(&p);
    if (h <= 0 || *p++ != '+') return 0;
    x = read_number(&p);
    if (x < 0 || *p++ != '+') return 0;
    y = read_number(&p);
    if (y < 0) return 0;
    heads[count].screen_number = count;
    heads[count].x_org = (short)x;
    heads[count].y_org = (short)y;
    heads[count].width = (short)w;
    heads[count].height = (short)h;
    count++;
    if (*p == ',') p++;
    else if (*p) return 0;
  }
  return count;
}

Bool XineramaQueryExtension(void *display, int *event_base, int *error_base) {
  XineramaScreenInfo heads[MOST_HEADS];
  (void)display;
  *event_base = 0;
  *error_base = 0;
  return read_heads(heads) > 0;
}

Bool XineramaIsActive(void *display) {
  XineramaScreenInfo heads[MOST_HEADS];
  (void)display;
  return read_heads(heads) > 0;
}

/* A copy the caller frees with XFree, which is the C library's free. */
XineramaScreenInfo *XineramaQueryScreens(void *display, int *number) {
  XineramaScreenInfo heads[MOST_HEADS], *copy;
  int count = read_heads(heads), i;
  (void)display;
  *number = 0;
  if (count == 0) return 0;
  copy = (XineramaScreenInfo *)malloc(sizeof(XineramaScreenInfo) * (stand_in_size)count);
  if (!copy) return 0;
  for (i = 0; i < count; i++) copy[i] = heads[i];
  *number = count;
  return copy;
}
