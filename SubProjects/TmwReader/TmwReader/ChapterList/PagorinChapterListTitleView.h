#pragma once

#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/PagorinTitleLabelView.h>

#include <QPointer>
#include <QPushButton>

// A chooser panel's title row: the centred title (25 px, wrapped by characters, the last
// line cut), an optional change-source button at the left and an optional refresh
// button at the right.
class PagorinChapterListTitleView : public PagorinTitleLabelView
{
    Q_OBJECT

public:
    static constexpr QRectF SourceButtonFrame {5, 23, 55, 20};
    static constexpr qreal RefreshButtonInset = 10;

    explicit PagorinChapterListTitleView(QWidget *parent = nullptr);
    ~PagorinChapterListTitleView() override;

    QPushButton *sourceButton() const { return m_sourceButton; }
    PagorinRefreshButton *refreshButton() const { return m_refreshButton; }

    // Each adds its button once and answers this row.
    PagorinChapterListTitleView *addSourcesButton();
    PagorinChapterListTitleView *addRefreshButton();

    void startLoading();
    void stopLoading();

    struct Frames
    {
        QRectF source;
        QRectF refresh;
        QRectF title;
    };
    // The row's frames for `size`: the buttons keep their sizes (an empty one is absent),
    // the title fills the space between them at its own height.
    static Frames calcFrames(const QSizeF &size, const QRectF &sourceButton,
                             const QSizeF &refreshButton, qreal titleHeight);

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;

private:
    QPointer<QPushButton> m_sourceButton;
    QPointer<PagorinRefreshButton> m_refreshButton;
};
