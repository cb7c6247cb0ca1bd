#pragma once

class QxPageController;

// Told when a slide or swipe has moved the page controller to a new page.
class QxPageControllerDelegate
{
public:
    virtual ~QxPageControllerDelegate() = default;
    virtual void pageController(QxPageController *controller, int didSelectIndex) = 0;
};
