#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

#include <QPointer>

// A chooser panel's frame: a title band of `titleHeight` along the top and the content
// (the panel's scrolling list) below it.
class PagorinTitleSourceChapterView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit PagorinTitleSourceChapterView(QWidget *parent = nullptr);
    ~PagorinTitleSourceChapterView() override;

    qreal titleHeight() const { return m_titleHeight; }
    void setTitleHeight(qreal height) { m_titleHeight = height; }
    QWidget *titleView() const { return m_titleView; }
    // Replaces the title view (the old one is taken out, as qxReplaceSubview() says); null
    // leaves the band empty. The content view is replaced the same way.
    void setTitleView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);

    struct Frames
    {
        QRectF title;
        QRectF content;
    };
    // Where the title and the content go for `size`; null rectangles for a zero size.
    static Frames calcFrames(const QSizeF &size, qreal titleHeight, bool hasTitle);

protected:
    void layoutSubviews(const QSizeF &size) override;

private:
    void replace(QPointer<QWidget> &slot, QWidget *view);

    qreal m_titleHeight = 45.0;
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_contentView;
};
