// Preloaded into the window manager of a test desktop: holds it where a busy
// machine may, in the middle of the requests it works through. The file that
// R7_WM_HOLD names holds "<window id> <state atom>"; just before the window
// manager next writes that window's _NET_WM_STATE without that state, it
// removes the file and stops itself (SIGSTOP) until the test lets it go on
// (SIGCONT). Without the file it does what it always does.
//
// Built without the sanitizers: the window manager is not.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int (*ChangeProperty)(Display *, Window, Atom, Atom, int, int, const unsigned char *, int);
typedef int (*DeleteProperty)(Display *, Window, Atom);

// Stops the process when the write is the one the file names.
static void holdBefore(Display *display, Window window, Atom property, const long *states, int count)
{
    // The file first: without it the window manager makes no extra request.
    const char *path = getenv("R7_WM_HOLD");
    FILE *file = path ? fopen(path, "r") : NULL;
    if (!file)
        return;
    if (property != XInternAtom(display, "_NET_WM_STATE", False)) {
        fclose(file);
        return;
    }
    unsigned long held = 0;
    char name[128] = "";
    const int read = fscanf(file, "%lx %127s", &held, name);
    fclose(file);
    if (read != 2 || held != window)
        return;
    const Atom state = XInternAtom(display, name, False);
    for (int i = 0; i < count; ++i) {
        if ((Atom)states[i] == state)
            return;
    }
    unlink(path);
    raise(SIGSTOP);
}

int XChangeProperty(Display *display, Window window, Atom property, Atom type, int format, int mode,
                    const unsigned char *data, int count)
{
    static ChangeProperty next;
    if (!next)
        next = (ChangeProperty)dlsym(RTLD_NEXT, "XChangeProperty");
    // A window manager replaces the whole list; format 32 data are longs in Xlib.
    if (format == 32 && mode == PropModeReplace)
        holdBefore(display, window, property, (const long *)(const void *)data, count);
    return next(display, window, property, type, format, mode, data, count);
}

int XDeleteProperty(Display *display, Window window, Atom property)
{
    static DeleteProperty next;
    if (!next)
        next = (DeleteProperty)dlsym(RTLD_NEXT, "XDeleteProperty");
    holdBefore(display, window, property, NULL, 0);
    return next(display, window, property);
}
