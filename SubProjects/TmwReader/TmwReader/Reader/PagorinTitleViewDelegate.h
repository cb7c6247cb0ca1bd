#pragma once

// Told when the pointer enters or leaves the title bar.
class PagorinTitleViewDelegate
{
public:
    virtual ~PagorinTitleViewDelegate() = default;
    virtual void mouseEnterView() = 0;
    virtual void mouseExitedView() = 0;
};
