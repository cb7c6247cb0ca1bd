#pragma once

#include <QString>

#include <memory>

class QSettings;

// The reader's page-layout settings in the user's preference store. A setting keeps
// its default until the store holds a value for its key; a stored value is read
// with the store's own conversions, so stored text that is no number reads as 0 or
// false rather than as the default. Used on the GUI thread.
class PagorinPreferences final
{
public:
    static PagorinPreferences &instance();

    // Over the user's store (organisation and application "Tomewick").
    PagorinPreferences();
    ~PagorinPreferences();
    PagorinPreferences(const PagorinPreferences &) = delete;
    PagorinPreferences &operator=(const PagorinPreferences &) = delete;

    QSettings &userDefault() const;

    // "autoLayoutPageSupported", default true: one or two pages chosen by width.
    bool autoLayoutPageSupported() const;
    void setAutoLayoutPageSupported(bool supported);
    // "singlePageMaxWidth", default 800: narrower views show one page.
    qint64 singlePageMaxWidth() const;
    void setSinglePageMaxWidth(qint64 width);
    // "pageSpaceWidth", default 50: the gap between two pages.
    qint64 pageSpaceWidth() const;
    void setPageSpaceWidth(qint64 width);

    // Writes pending changes to disk; the outcome is not reported.
    void synchronize();

private:
    bool boolValue(const QString &key, bool defaultValue = false) const;
    void setBoolValue(const QString &key, bool value);
    qint64 intValue(const QString &key, qint64 defaultValue = 0) const;
    void setIntValue(const QString &key, qint64 value);

    std::unique_ptr<QSettings> m_userDefault;
};
