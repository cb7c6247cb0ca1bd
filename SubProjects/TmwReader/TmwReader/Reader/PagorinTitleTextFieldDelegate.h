#pragma once

// Told when the pointer enters or leaves the title text.
class PagorinTitleTextFieldDelegate
{
public:
    virtual ~PagorinTitleTextFieldDelegate() = default;
    virtual void mouseEnterTitle() = 0;
    virtual void mouseExitedTitle() = 0;
};
