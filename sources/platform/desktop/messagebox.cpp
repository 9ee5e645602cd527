#include "platform/desktop/messagebox.h"

#include "platform/desktop/display.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace
{
// The process whose box is up, else 0. SDL shows the box from a child process it forks; a
// program killed while its box waits (an abort's, say) would leave that child and its box
// behind, so the child is made to end with its parent.
std::atomic<pid_t> s_nBoxOwner{0};

// Runs in every child forked while a box is shown, before the child goes on.
void EndWithTheBoxOwner()
{
    const pid_t owner = s_nBoxOwner.load();
    if (owner == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The owner may have ended before the death signal was asked for.
    if (getppid() != owner)
        _exit(1);
}

Uint32 IconFlags(int kind)
{
    if (kind == MESSAGE_BOX_ERROR)
        return SDL_MESSAGEBOX_ERROR;
    if (kind == MESSAGE_BOX_WARNING)
        return SDL_MESSAGEBOX_WARNING;
    if (kind == MESSAGE_BOX_QUESTION || kind == MESSAGE_BOX_INFORMATION)
        return SDL_MESSAGEBOX_INFORMATION;
    return 0;
}

// The box drawn by us on the X server, for when SDL's cannot be shown: SDL's needs a core font
// a bare X server lacks (one with only its built-in "fixed" font, as a server started for one
// program has) and its other way, zenity, may not be installed. The font is the server's own
// "fixed", which every X server has. A connection of its own: the game's window keeps SDL's.
namespace serverbox
{
constexpr int MARGIN = 16;
constexpr int BUTTON_WIDTH = 80;
constexpr int BUTTON_HEIGHT = 26;
constexpr int MIN_WIDTH = 240;
// Room left around the box on the screen.
constexpr int SCREEN_ROOM = 40;
constexpr int TAB_COLUMNS = 8;

// The text's lines, tabs expanded.
std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* c = text; *c; ++c)
    {
        if (*c == '\n')
            lines.emplace_back();
        else if (*c == '\t')
            lines.back().append(TAB_COLUMNS - lines.back().size() % TAB_COLUMNS, ' ');
        else if (*c != '\r')
            lines.back() += *c;
    }
    return lines;
}

struct TBox
{
    Display* pDisplay;
    Window window;
    GC gc;
    XFontStruct* pFont;
    std::vector<std::string> aLine;
    int nWidth, nHeight;

    int ButtonLeft() const { return (nWidth - BUTTON_WIDTH) / 2; }
    int ButtonTop() const { return nHeight - MARGIN - BUTTON_HEIGHT; }
    bool OnButton(int x, int y) const
    {
        return x >= ButtonLeft() && x < ButtonLeft() + BUTTON_WIDTH && y >= ButtonTop() &&
               y < ButtonTop() + BUTTON_HEIGHT;
    }
    void Draw() const
    {
        const int lineHeight = pFont->ascent + pFont->descent;
        for (size_t i = 0; i < aLine.size(); ++i)
            XDrawString(pDisplay, window, gc, MARGIN, MARGIN + static_cast<int>(i) * lineHeight + pFont->ascent,
                        aLine[i].data(), static_cast<int>(aLine[i].size()));
        XDrawRectangle(pDisplay, window, gc, ButtonLeft(), ButtonTop(), BUTTON_WIDTH - 1, BUTTON_HEIGHT - 1);
        const int okWidth = XTextWidth(pFont, "OK", 2);
        XDrawString(pDisplay, window, gc, ButtonLeft() + (BUTTON_WIDTH - okWidth) / 2,
                    ButtonTop() + (BUTTON_HEIGHT + pFont->ascent - pFont->descent) / 2, "OK", 2);
    }
};

// Shows the box and waits until OK, Enter, Escape or the window's close box ends it; false when
// the display or its font cannot be had.
bool Show(const char* caption, const char* text)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (!font)
    {
        XCloseDisplay(display);
        return false;
    }
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    TBox box{display, 0, nullptr, font, Lines(text), 0, 0};
    const int lineHeight = font->ascent + font->descent;
    // What the screen cannot hold is left out.
    const int maxLines = std::max(1, (screenHeight - SCREEN_ROOM - 3 * MARGIN - BUTTON_HEIGHT) / lineHeight);
    if (static_cast<int>(box.aLine.size()) > maxLines)
        box.aLine.resize(static_cast<size_t>(maxLines));
    int textWidth = 0;
    for (const std::string& line : box.aLine)
        textWidth = std::max(textWidth, XTextWidth(font, line.data(), static_cast<int>(line.size())));
    box.nWidth = std::clamp(textWidth + 2 * MARGIN, MIN_WIDTH, std::max(MIN_WIDTH, screenWidth - SCREEN_ROOM));
    box.nHeight = static_cast<int>(box.aLine.size()) * lineHeight + 3 * MARGIN + BUTTON_HEIGHT;
    const unsigned long black = BlackPixel(display, screen);
    const unsigned long white = WhitePixel(display, screen);
    box.window = XCreateSimpleWindow(display, RootWindow(display, screen), (screenWidth - box.nWidth) / 2,
                                     std::max(0, (screenHeight - box.nHeight) / 2), static_cast<unsigned>(box.nWidth),
                                     static_cast<unsigned>(box.nHeight), 1, black, white);
    XStoreName(display, box.window, caption);
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, box.window, &close, 1);
    if (XSizeHints* hints = XAllocSizeHints())
    {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = box.nWidth;
        hints->min_height = hints->max_height = box.nHeight;
        XSetWMNormalHints(display, box.window, hints);
        XFree(hints);
    }
    XSelectInput(display, box.window, ExposureMask | KeyPressMask | ButtonReleaseMask | StructureNotifyMask);
    box.gc = XCreateGC(display, box.window, 0, nullptr);
    XSetFont(display, box.gc, font->fid);
    XSetForeground(display, box.gc, black);
    XMapRaised(display, box.window);
    for (bool open = true; open;)
    {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type)
        {
        case Expose:
            if (event.xexpose.count == 0)
                box.Draw();
            break;
        case MapNotify:
        {
            // Without a window manager nobody else gives the box the keyboard.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, box.window, &attributes) && attributes.map_state == IsViewable)
                XSetInputFocus(display, box.window, RevertToParent, CurrentTime);
            break;
        }
        case KeyPress:
        {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            open = key != XK_Return && key != XK_KP_Enter && key != XK_Escape && key != XK_space;
            break;
        }
        case ButtonRelease:
            open = !(event.xbutton.button == Button1 && box.OnButton(event.xbutton.x, event.xbutton.y));
            break;
        case ClientMessage:
            open = static_cast<Atom>(event.xclient.data.l[0]) != close;
            break;
        default:
            break;
        }
    }
    XFreeGC(display, box.gc);
    XDestroyWindow(display, box.window);
    XFreeFont(display, font);
    XCloseDisplay(display);
    return true;
}
} // namespace serverbox
} // namespace

int PlatformMessageBox(const char* caption, const char* text, int kind)
{
    if (PlatformHasDisplay())
    {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
             MESSAGE_BOX_BUTTON_OK, "OK"}};
        const SDL_MessageBoxData box = {IconFlags(kind), nullptr, caption, text, SDL_arraysize(buttons), buttons,
                                        nullptr};
        int pressed = -1;
        static const bool s_bForkHooked = pthread_atfork(nullptr, nullptr, EndWithTheBoxOwner) == 0;
        (void)s_bForkHooked;
        s_nBoxOwner.store(getpid());
        const int shown = SDL_ShowMessageBox(&box, &pressed);
        s_nBoxOwner.store(0);
        if (shown == 0)
            return pressed >= 0 ? pressed : MESSAGE_BOX_BUTTON_OK;
        if (serverbox::Show(caption, text))
            return MESSAGE_BOX_BUTTON_OK;
    }
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    std::fflush(stderr);
    return MESSAGE_BOX_BUTTON_OK;
}
