#pragma once

#include <TmwCore/Models/ImageCover.h>

#include <QString>

#include <memory>

// The addresses of one cover or avatar image, derived from its full url: the
// image itself and its small version (url + "-avatars"). Owned by the model that
// shows the picture and refilled in place when that model parses.
class APIImageCover final : public ImageCover
{
public:
    APIImageCover() = default;
    explicit APIImageCover(const QString &url)
        : m_url(url)
    { }

    static std::shared_ptr<APIImageCover> create() { return std::make_shared<APIImageCover>(); }
    static std::shared_ptr<APIImageCover> create(const QString &url)
    {
        return std::make_shared<APIImageCover>(url);
    }

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    QString image() const override { return m_url; }
    QString smallImage() const override { return m_url + QStringLiteral("-avatars"); }

private:
    QString m_url;
};
