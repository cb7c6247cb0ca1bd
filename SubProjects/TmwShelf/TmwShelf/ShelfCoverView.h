#pragma once

#include <QWidget>

class QxImageView;

// A book row's cover: sits over the whole row (the list places it there) and shows the
// cover image in the row's cover frame, loaded through the cover cache. Until the
// image is there, or when the book has none or it fails, nothing is drawn and the
// row's letter tile below shows through. Mouse events go to the list underneath.
class ShelfCoverView final : public QWidget
{
    Q_OBJECT
public:
    // `key`: the cache key (the book's id); `url`: the cover address, may be empty.
    ShelfCoverView(const QString &key, const QString &url, QWidget *parent = nullptr);
    ~ShelfCoverView() override;

    QxImageView *imageView() const { return m_imageView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QxImageView *m_imageView = nullptr; // a child
};
