#pragma once

#include <QImage>
#include <QWidget>

// Shows one image inside its bounds, scaled as its scaling asks; nothing without an image.
class QxImageView : public QWidget
{
    Q_OBJECT

public:
    enum class Scaling {
        ProportionallyDown = 0, // shrink to fit, keeping the aspect; never enlarge
        AxesIndependently = 1, // fill the bounds
        None = 2, // natural size, centred
        ProportionallyUpOrDown = 3, // fit the bounds, keeping the aspect
    };

    explicit QxImageView(QWidget *parent = nullptr);
    ~QxImageView() override;

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    Scaling scaling() const { return m_scaling; }
    void setScaling(Scaling scaling);

    // Where the image is drawn for the given bounds.
    static QRectF imageRect(const QSizeF &imageSize, const QRectF &bounds, Scaling scaling);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    Scaling m_scaling = Scaling::ProportionallyDown;
};
