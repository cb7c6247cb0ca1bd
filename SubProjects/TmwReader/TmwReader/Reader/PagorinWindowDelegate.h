#pragma once

// What the reader window tells the application: the window is about to close (the
// application then shows its shelf again). Held weakly by the window controller.
class PagorinWindowDelegate
{
public:
    virtual ~PagorinWindowDelegate() = default;

    virtual void readerWindowClosed() = 0;
};
