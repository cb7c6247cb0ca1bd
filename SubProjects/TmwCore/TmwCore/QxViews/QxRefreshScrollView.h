#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/QxViews/QxFloatingScrollView.h>
#include <TmwCore/QxViews/QxScrollEdge.h>

#include <memory>

class QxRefreshScrollView;
class Spinner;

class QxRefreshScrollViewDelegate
{
public:
    virtual ~QxRefreshScrollViewDelegate() = default;
    virtual void refreshScrollViewLoadAtEdge(QxRefreshScrollView *scrollView, QxScrollEdge edge)
        = 0;
};

// A floating scroll view that turns scrolling near the document's ends into load requests:
// pulled beyond the top, or within loadingOffset() of the bottom, it enters the loading
// state, shows a 40×40 spinner in its bottom-right corner and asks its delegate on a later
// turn of the main queue. One load at a time: the owner ends it with setLoading(false).
// Qt Widgets has no overscroll, so a wheel event moving past an end the document already
// sits at (up at its top, down at its bottom, either for a document shorter than the view)
// counts as the pull (the bounds taken as if moved by the delta).
class QxRefreshScrollView : public QxFloatingScrollView
{
    Q_OBJECT

public:
    explicit QxRefreshScrollView(QWidget *parent = nullptr);
    ~QxRefreshScrollView() override;

    QxRefreshScrollViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<QxRefreshScrollViewDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    // The spinner; the view owns it and deletes a replaced one. Writing nullptr leaves
    // loading without a spinner.
    Spinner *progressIndicator() const { return m_spinner; }
    void setProgressIndicator(Spinner *spinner);

    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    qint64 edge() const { return m_edge; }
    void setEdge(qint64 edge) { m_edge = edge; }
    qreal loadingOffset() const { return m_loadingOffset; }
    void setLoadingOffset(qreal offset) { m_loadingOffset = offset; }

    bool isTopScrollSupported() const { return (m_edge & qint64(QxScrollEdge::Top)) != 0; }
    bool isBottomScrollSupported() const { return (m_edge & qint64(QxScrollEdge::Bottom)) != 0; }

    // The visible part of the document, in document coordinates.
    QRectF clipBounds() const;

    // Runs on every scroll; callable directly.
    void boundsDidChange();

    // Where the spinner of `spinnerSize` goes in a view of `size`: 2 points inside the corner.
    static QPointF spinnerOrigin(const QSizeF &size, const QSizeF &spinnerSize);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void boundsChanged(const QRectF &bounds);
    void requestLoad(QxScrollEdge edge);

    WeakDelegate<QxRefreshScrollViewDelegate> m_delegate;
    Spinner *m_spinner = nullptr;
    bool m_loading = false;
    qint64 m_edge = 0;
    qreal m_loadingOffset = 20;
};
