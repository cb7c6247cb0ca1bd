#pragma once

#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxDelayLayoutView.h>

#include <QMarginsF>
#include <QPointer>

// The root view of the reader screen: the title bar along the top, the footer with the
// page numbers along the bottom, the content area between them (inset by edgeInsets()),
// and a 40x40 loading spinner centred in the whole view. It knows nothing of books.
class PagorinView : public QxDelayLayoutView
{
    Q_OBJECT

public:
    explicit PagorinView(QWidget *parent = nullptr);
    ~PagorinView() override;

    qreal titleViewHeight() const { return m_titleViewHeight; }
    qreal footerViewHeight() const { return m_footerViewHeight; }
    // top, left, bottom, right
    QMarginsF edgeInsets() const { return m_edgeInsets; }

    // Setting an area takes the old one out, as qxReplaceSubview() says, and adds the new
    // one on top; it is laid out at the next size change.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    QWidget *footerView() const { return m_footerView; }
    void setFooterView(QWidget *view);
    Spinner *progressIndicator() const { return m_progressIndicator; }

    // The frames for a view of `size` (top-left coordinates, extents clamped at 0).
    QRectF calcTitleViewFrame(const QSizeF &size) const;
    QRectF calcFooterViewFrame(const QSizeF &size) const;
    virtual QRectF calcContentViewFrame(const QSizeF &size) const;
    static QRectF calcSpinnerFrame(const QSizeF &size);

    // Shows the spinner on top and starts it; a second call does nothing.
    void startLoading();
    // Stops and hides it; nothing when it is not shown.
    void stopLoading();

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;

private:
    void replaceArea(QPointer<QWidget> &area, QWidget *view);

    qreal m_titleViewHeight = 40;
    qreal m_footerViewHeight = 30;
    QMarginsF m_edgeInsets {50, 20, 50, 20}; // left, top, right, bottom
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_footerView;
    QPointer<Spinner> m_progressIndicator;
};
