#pragma once

#include <TmwCore/QxViews/QxFloatingScrollView.h>
#include <TmwCore/QxViews/QxLayoutView.h>

#include <QPointer>

// A header at the top above a floating scroll view taking the rest, laid out on every size
// change and whenever either is replaced. Subclasses may keep a left margin free. The view
// owns both; a replaced header or scroll view is taken out, as qxReplaceSubview() says.
class QxFloatingView : public QxLayoutView
{
    Q_OBJECT

public:
    struct Frames
    {
        QRectF header;
        QRectF scrollView;
    };

    explicit QxFloatingView(QWidget *parent = nullptr);
    ~QxFloatingView() override;

    QWidget *headerView() const { return m_headerView; }
    void setHeaderView(QWidget *header);
    QxFloatingScrollView *scrollView() const { return m_scrollView; }
    void setScrollView(QxFloatingScrollView *scrollView);

    virtual qreal leftMargin() const { return 0; }
    virtual bool topMatchLeftMargin() const { return false; }

    // The frames for `size`, a header of `headerHeight` (its own height, never changed).
    static Frames frames(const QSizeF &size, qreal headerHeight, qreal leftMargin,
                         bool topMatchLeftMargin);

protected:
    void layoutSubviews(const QSizeF &size) override;

private:
    QPointer<QWidget> m_headerView;
    QPointer<QxFloatingScrollView> m_scrollView;
};
