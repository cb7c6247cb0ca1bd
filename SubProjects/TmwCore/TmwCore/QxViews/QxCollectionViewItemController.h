#pragma once

#include <TmwCore/Platform/ViewController.h>

#include <QPointer>
#include <QRectF>

class QxCollectionView;

// One cell of a QxCollectionView: its selection state, represented object and frame, with
// empty hooks that subclasses fill in (the view too comes from the subclass). Logs its
// destruction with a counter.
class QxCollectionViewItemController : public ViewController
{
    Q_OBJECT

public:
    QxCollectionViewItemController();
    ~QxCollectionViewItemController() override;

    // The number of item controllers destroyed so far.
    static qint64 deinitIndex();

    QxCollectionView *collectionView() const;
    void setCollectionView(QxCollectionView *view);

    bool selected() const { return m_selected; }
    // Stores the flag, then viewSelectedChanged() (every time).
    void setSelected(bool selected);

    // Stores the object, then representedObjectChanged() (every time).
    void setRepresentedObject(std::any object) override;

    QRectF frame();
    // Moves the view (over 0.5 s when the collection animates), then resetFrameSize().
    void setFrame(const QRectF &frame);

    // The view's frame.
    virtual QRectF viewSelection();

    // Hooks, empty here.
    virtual void viewSelectedChanged();
    virtual void representedObjectChanged();
    virtual void resetFrameSize(const QRectF &oldFrame, const QRectF &newFrame);
    // Double-clicked, or Return while selected.
    virtual void viewDoubleClicked();
    // Space while selected.
    virtual void viewItemInfo();

private:
    QPointer<QxCollectionView> m_collectionView;
    bool m_selected = false;
};
