#pragma once

#include <TmwCore/QxViews/QxControlSize.h>
#include <TmwCore/QxViews/QxLayoutView.h>

#include <QPointer>

// Hosts one control and, on every size change, fits it within its QxControlSize per axis:
// it fills the host while the host's extent lies within the bounds, keeps the maximum
// centred when the host is larger, and the minimum at the leading edge when smaller.
// The host owns its control; a replaced one is taken out, as qxReplaceSubview() says.
class QxControlSizeView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit QxControlSizeView(QWidget *parent = nullptr);
    ~QxControlSizeView() override;

    // Takes effect at the next layout.
    QxControlSize controlSize() const { return m_controlSize; }
    void setControlSize(const QxControlSize &size) { m_controlSize = size; }

    // Writing lays the control out, then gives it the minimum size (kept until the next
    // layout). Writing nullptr takes the old control out and stops there.
    QWidget *controlView() const { return m_controlView; }
    void setControlView(QWidget *control);

    // The control's frame in a host of `size`.
    static QRectF controlFrame(const QxControlSize &controlSize, const QSizeF &size);

protected:
    void layoutSubviews(const QSizeF &size) override;

private:
    QxControlSize m_controlSize {QSizeF(800, 0)};
    QPointer<QWidget> m_controlView;
};
