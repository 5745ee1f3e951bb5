/* Moves the X keyboard focus as a window manager does on clicks: into the game's window,
   then into its web page's window (the one that is transient for the game's), back into the
   game. Exits 0 once done, 1 when no page shows up within 60 s. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <unistd.h>

static Window game, page;

static void Scan(Display* x) {
    Window root = 0, parent = 0, *children = NULL;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        Window owner = 0;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable &&
            XGetTransientForHint(x, children[i], &owner) && owner && owner != root) {
            page = children[i];
            game = owner;
        }
    }
    if (children) XFree(children);
}

static void FocusOn(Display* x, Window w, const char* what, unsigned seconds) {
    printf("focus: %s\n", what);
    fflush(stdout);
    XSetInputFocus(x, w, RevertToParent, CurrentTime);
    XSync(x, False);
    sleep(seconds);
}

int main(void) {
    Display* x = XOpenDisplay(NULL);
    if (!x) return 1;
    for (int i = 0; i < 1200 && !page; ++i) {
        Scan(x);
        usleep(50000);
    }
    if (!page) {
        printf("no page window\n");
        return 1;
    }
    FocusOn(x, game, "game", 2);
    FocusOn(x, page, "page", 3);
    FocusOn(x, game, "game", 1);
    XCloseDisplay(x);
    return 0;
}
