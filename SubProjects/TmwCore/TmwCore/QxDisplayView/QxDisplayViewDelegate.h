#pragma once

#include <QtGlobal>

#include <memory>

class QxDisplayView;
class QxDisplayRowController;
class QxDisplayRowInfoController;
class QxDisplayItemController;

// What a screen supplies to a QxDisplayView: its items, one row controller per row and
// the info panel. The display view holds its delegate weakly.
class QxDisplayViewDelegate
{
public:
    virtual ~QxDisplayViewDelegate() = default;

    // The number of items that exist now.
    virtual qint64 numberOfItemsInDisplayView(QxDisplayView *displayView) = 0;
    // A new row controller for the row.
    virtual std::shared_ptr<QxDisplayRowController>
    displayViewRowControllerForRow(QxDisplayView *displayView, qint64 row) = 0;
    // The info panel; asked by a row the first time it shows the panel.
    virtual std::shared_ptr<QxDisplayRowInfoController>
    rowInfoControllerForDisplayView(QxDisplayView *displayView) = 0;
    // The item controller of the item.
    virtual std::shared_ptr<QxDisplayItemController>
    displayViewItemControllerAtIndex(QxDisplayView *displayView, qint64 index) = 0;
    // A double click, Return or Space on the item.
    virtual void displayViewDoubleClickedAtIndex(QxDisplayView *displayView, qint64 index) = 0;
};
