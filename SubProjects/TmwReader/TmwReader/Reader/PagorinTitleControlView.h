#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>
#include <TmwCore/QxViews/QxTrafficButtonsView.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>

#include <QPointer>
#include <QToolButton>

// The strip behind the title text: the window's own buttons, the chapter-list button
// ("directory", a square of buttonHeightRate() x height, offsetX() right of the window
// buttons) and the refresh button (offsetX() further), on a grey gradient lighter at the
// top. Its buttons take no focus.
class PagorinTitleControlView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit PagorinTitleControlView(QWidget *parent = nullptr);
    ~PagorinTitleControlView() override;

    QToolButton *chapterListButton() const { return m_chapterListButton; }
    PagorinRefreshButton *refreshChapterButton() const { return m_refreshChapterButton; }
    QxTrafficButtonsView *trafficButtonsView() const { return m_trafficButtonsView; }
    // The strip's buttons that are shown: the window's buttons, the chapter-list button and
    // the refresh button (button or spinner).
    QList<QWidget *> visibleButtons() const;
    // Takes the new view (on top of the buttons); an earlier one is deleted.
    void setTrafficButtonsView(QxTrafficButtonsView *view);

    qreal offsetX() const { return m_offsetX; }
    qreal buttonHeightRate() const { return m_buttonHeightRate; }

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QToolButton> m_chapterListButton;
    QPointer<PagorinRefreshButton> m_refreshChapterButton;
    QPointer<QxTrafficButtonsView> m_trafficButtonsView;
    qreal m_offsetX = 20;
    qreal m_buttonHeightRate = 0.8;
};
