#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwCore/QxViews/QxLayoutView.h>
#include <TmwCore/QxViews/QxWindowDrag.h>
#include <TmwReader/Reader/PagorinTitleControlView.h>
#include <TmwReader/Reader/PagorinTitleViewDelegate.h>

#include <QLabel>

#include <QPointer>

#include <memory>

// The reader's title bar: one centred line of text over the strip (PagorinTitleControlView)
// that fills the bar. The text takes the pointer only where no shown button of the strip
// lies under it (a hit area over the text leaves the buttons out): a click there reaches
// the button, and entering and leaving the rest reach the title field as its own enter
// and leave. Leaving the bar fades the strip out and the text to 0.4 over one
// second, entering fades both back (the controller decides when). Dragging the bar moves
// the window (QxWindowDrag). On entering a window the strip gets a new traffic-buttons
// view. The controller sets controlView, titleField and chapterField before use.
class PagorinTitleView : public QxLayoutView
{
    Q_OBJECT

public:
    static constexpr double FadeDuration = 1.0;
    static constexpr qreal HiddenTitleOpacity = 0.4;

    explicit PagorinTitleView(QWidget *parent = nullptr);
    ~PagorinTitleView() override;

    PagorinTitleViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<PagorinTitleViewDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    PagorinTitleControlView *controlView() const { return m_controlView; }
    // Takes the strip, behind the title field; a previous one is taken out with
    // qxReplaceSubview().
    void setControlView(std::unique_ptr<PagorinTitleControlView> view);
    QLabel *titleField() const { return m_titleField; }
    // Takes the title field, on top of the strip; a previous one is taken out with
    // qxReplaceSubview().
    void setTitleField(std::unique_ptr<QLabel> field);
    // A second field like the title field, never shown: held here without a parent
    // widget; a previous one is deleted.
    QLabel *chapterField() const { return m_chapterField.get(); }
    void setChapterField(std::unique_ptr<QLabel> field) { m_chapterField = std::move(field); }

    qreal minDraggedDistance() const { return m_drag.minDraggedDistance(); }
    void setMinDraggedDistance(qreal distance) { m_drag.setMinDraggedDistance(distance); }

    // Centres the title field, at its own size, in a rectangle of `size`.
    void layoutTitleTextField(const QSizeF &size);

    void showControlView();
    void hideControlView();

protected:
    void layoutSubviews(const QSizeF &size) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void viewDidMoveToWindow();
    void fade(qreal controlOpacity, qreal titleOpacity);
    // Puts the hit area over the title field, leaving out the strip's shown buttons.
    void updateTitleHitArea();

    WeakDelegate<PagorinTitleViewDelegate> m_delegate;
    QPointer<PagorinTitleControlView> m_controlView;
    QPointer<QLabel> m_titleField;
    QPointer<QWidget> m_titleHitArea; // on top; draws nothing
    std::unique_ptr<QLabel> m_chapterField;
    QPointer<QWidget> m_window; // the window the strip's traffic buttons were made for
    QxWindowDrag m_drag;
};
