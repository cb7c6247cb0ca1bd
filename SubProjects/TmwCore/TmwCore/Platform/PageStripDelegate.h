#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class PageStrip;
class ViewController;

// What a page strip asks of its owner, and tells it.
class PageStripDelegate
{
public:
    virtual ~PageStripDelegate() = default;

    // The identifier of an arranged object (the controllers are made per identifier).
    virtual QString identifierForObject(PageStrip &strip, const QVariant &object) = 0;
    // The controller whose view shows the object of that identifier; null shows nothing.
    virtual std::shared_ptr<ViewController> viewControllerForIdentifier(PageStrip &strip,
                                                                        const QString &identifier)
        = 0;
    // A change of the selected object has completed (plain or animated).
    virtual void didTransitionToObject(PageStrip &strip, const QVariant &object) = 0;
    // An animated slide has reached its end; completeTransition() finishes it (the
    // strip finishes it itself when the delegate does not).
    virtual void pageControllerDidEndLiveTransition(PageStrip &strip) = 0;
};
