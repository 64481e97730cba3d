/* The time from a key press to its glyph on the screen, as another program sees it: the key is
 * sent through XTEST, and the X server's image of a band of the screen around the caret is read
 * until enough of its pixels changed (the glyph, and the rest of the line moved by one cell; a
 * blinking caret alone changes fewer). Built and run by bench/editor/typing.sh:
 *
 *   keyglyph X Y WIDTH HEIGHT KEYSYM COUNT   (a band of the root window, screen coordinates)
 *
 * Prints one line per key, the milliseconds from the press to the change, then the median.
 * Xlib and XTEST rather than xdotool and import: those start a process per step, which costs
 * more than what is measured. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_ms(double ms)
{
    struct timespec ts = {(time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
    nanosleep(&ts, NULL);
}

static int compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv)
{
    if (argc != 7) {
        fprintf(stderr, "usage: keyglyph X Y WIDTH HEIGHT KEYSYM COUNT\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const unsigned width = (unsigned)atoi(argv[3]), height = (unsigned)atoi(argv[4]);
    const int count = atoi(argv[6]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "keyglyph: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[5]));
    /* Enough pixels for a glyph and the line moving, more than a caret's blink. */
    const long threshold = 60;
    double* times = calloc((size_t)count, sizeof *times);
    int measured = 0;
    for (int i = 0; i < count; ++i) {
        sleep_ms(400); /* the window idle again, a blink of the caret apart */
        XImage* before = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
        const double start = now_ms();
        XTestFakeKeyEvent(display, key, True, 0);
        XFlush(display);
        double seen = -1;
        while (now_ms() - start < 3000) {
            XImage* after = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
            long changed = 0;
            for (unsigned row = 0; row < height; ++row)
                for (unsigned col = 0; col < width; ++col)
                    changed += XGetPixel(before, (int)col, (int)row) !=
                               XGetPixel(after, (int)col, (int)row);
            XDestroyImage(after);
            if (changed >= threshold) {
                seen = now_ms() - start;
                break;
            }
        }
        XTestFakeKeyEvent(display, key, False, 0);
        XFlush(display);
        XDestroyImage(before);
        if (seen < 0) {
            printf("key %d: no glyph within 3 s\n", i + 1);
            continue;
        }
        printf("key %d: %.2f ms\n", i + 1, seen);
        times[measured++] = seen;
    }
    if (measured == 0)
        return 1;
    qsort(times, (size_t)measured, sizeof *times, compare);
    printf("median %.2f ms\n", measured % 2 ? times[measured / 2]
                                            : (times[measured / 2 - 1] + times[measured / 2]) / 2);
    XCloseDisplay(display);
    free(times);
    return 0;
}
